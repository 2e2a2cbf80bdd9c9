/*
 * Declares a form widget that takes a callback to run after the account is stored; calling
 * register_admin() directly does the same as clicking the button.
 */
#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace bunkhold::ui {

// First-administrator registration.
class RegisterWindow : public QWidget {
    Q_OBJECT
public:
    RegisterWindow(QWidget* parent, std::function<void()> on_success);

    static constexpr int TOAST_MS = 3000;

    void register_admin();

private:
    std::function<void()> on_success_;
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* recovery_word_ = nullptr;
    QPushButton* register_button_ = nullptr;
};

}  // namespace bunkhold::ui
