#include "ui/shell/dashboard_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bunkhold::ui {

DashboardWindow::DashboardWindow(QWidget* parent, const QString& username) : QWidget(parent), username_(username) {
    setObjectName("dashboardWindow");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Welcome " + username, this));
}

}  // namespace bunkhold::ui
