/*
 * Declares a dialog that holds its steps as pages of one stacked widget and lets outside code read
 * the current step and the verified username.
 */
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace bunkhold::ui {

// Password recovery in three steps: username, recovery word, new password.
class ForgotPasswordWindow : public QDialog {
    Q_OBJECT
public:
    explicit ForgotPasswordWindow(QWidget* parent);

    int current_step() const { return step_; }
    const QString& verified_username() const { return verified_username_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void _show_step(int step);
    void _check_username();
    void _check_recovery();
    void _reset_password();

    QWidget* build_step(int step, const QString& title);

    QStackedWidget* steps_ = nullptr;
    // One label for each of the three steps, at indexes 0 to 2.
    QLabel* dots_[3] = {};
    QLineEdit* username_ = nullptr;
    QLineEdit* recovery_ = nullptr;
    QLineEdit* new_password_ = nullptr;
    QLineEdit* confirm_ = nullptr;
    QLabel* recovery_hint_ = nullptr;
    QLabel* reset_hint_ = nullptr;
    QString verified_username_;
    // The first step is 1, not 0, so it can't be used directly as an index into dots_.
    int step_ = 1;
};

}  // namespace bunkhold::ui
