#include "ui/forms/login_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bunkhold::ui {

LoginWindow::LoginWindow(QWidget* parent, std::function<void(const QString&)> on_login_success)
    : QWidget(parent), on_login_success_(std::move(on_login_success)) {
    setObjectName("loginWindow");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Login", this));
}

}  // namespace bunkhold::ui
