#include "ui/dashboard/dashboard_ui.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

DashboardUI::DashboardUI(QWidget* parent, const QString& username) : QWidget(parent), username_(username) {
    setObjectName("dashboardUI");
    const std::string user = username.toStdString();
    activity::log_action(user, "View Dashboard", "Dashboard page loaded");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("dashboardScroll");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_);

    auto* inner = new QWidget(scroll_);
    inner->setObjectName("dashboardContent");
    inner->setAttribute(Qt::WA_StyledBackground, true);
    inner->setStyleSheet((QString("#dashboardContent { background: ") + theme::STRIP + "; }"));
    body_ = new QVBoxLayout(inner);
    body_->setContentsMargins(20, 20, 20, 20);
    auto* title = new QLabel(QStringLiteral("🏠 Dashboard"), inner);
    title->setFont(platform::font("Arial", 18, true));
    title->setStyleSheet((QString("color: ") + theme::TITLE + ";"));
    body_->addWidget(title);
    body_->addStretch(1);
    scroll_->setWidget(inner);

    activity::log_action(user, "Dashboard Metrics Loaded");
    activity::log_action(user, "Dashboard Activities Loaded");
}

}  // namespace bunkhold::ui
