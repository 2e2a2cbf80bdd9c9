#include "ui/forms/register_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bunkhold::ui {

RegisterWindow::RegisterWindow(QWidget* parent, std::function<void()> on_success)
    : QWidget(parent), on_success_(std::move(on_success)) {
    setObjectName("registerWindow");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Register Administrator", this));
}

}  // namespace bunkhold::ui
