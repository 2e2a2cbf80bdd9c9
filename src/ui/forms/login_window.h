#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace bunkhold::ui {

// The login screen.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    LoginWindow(QWidget* parent, std::function<void(const QString&)> on_login_success);

    // How long after a successful login the main window takes over.
    static constexpr int HANDOVER_MS = 1000;
    static constexpr int TOAST_MS = 1500;

    void login();
    // Whether a successful login is waiting for its hand-over.
    bool handover_pending() const { return handover_pending_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build_ui();
    void bind_keys();
    // The screen's application-wide keys act only while it is the active window and idle.
    bool keys_active() const;
    void proceed(const QString& username, const QString& role);
    void open_forgot_password();

    std::function<void(const QString&)> on_login_success_;
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* login_button_ = nullptr;
    bool handover_pending_ = false;
};

}  // namespace bunkhold::ui
