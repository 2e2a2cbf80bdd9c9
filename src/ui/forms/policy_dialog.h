#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QPushButton;

namespace bunkhold::ui {

class TextView;

// The policy agreement: modal; the only way on is to tick the box and accept, the only other way out is
// closing the program (a close request on the dialog is passed to the program's window).
class PolicyDialog : public QDialog {
    Q_OBJECT
public:
    PolicyDialog(QWidget* parent, const QString& username, std::function<void()> on_accept);
    ~PolicyDialog() override;

    TextView* text_area() const { return text_; }

public slots:
    void reject() override;  // Escape does nothing

protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_tick(bool ticked);
    void accept_policy();

    QString username_;
    std::function<void()> on_accept_;
    TextView* text_ = nullptr;
    QCheckBox* agree_ = nullptr;
    QPushButton* accept_ = nullptr;
    bool accepted_ = false;
    int wheel_remainder_ = 0;
};

}  // namespace bunkhold::ui
