#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace bunkhold::ui {

// The login screen.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    LoginWindow(QWidget* parent, std::function<void(const QString&)> on_login_success);

private:
    std::function<void(const QString&)> on_login_success_;
};

}  // namespace bunkhold::ui
