/*
 * Puts the two report pages behind a pair of tabs and opens on the analytics page. Each tab button
 * runs one of the open methods, which changes the page and then marks the button that belongs to
 * it. A role other than admin gets a notice instead, and the attempt is logged.
 */
#include "ui/reports/reports_navigation_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/state.h"
#include "ui/reports/report_page.h"
#include "ui/reports/reports_page.h"
#include "ui/widgets/access_restricted.h"

namespace bunkhold::ui {

ReportsNavigationPage::ReportsNavigationPage(QWidget* parent, const QString& username)
    : SectionPage(parent, username) {
    setObjectName("reportsNavigationPage");
    if (session::current_role() != session::ROLE_ADMIN) {
        const std::string& user = session::current_user();
        activity::log_action(user.empty() ? "Unknown" : user, "Access Denied",
                             "Attempted to open Reports Management");
        if (auto* bar = findChild<QWidget*>("tabBar")) bar->hide();
        auto* layout = qobject_cast<QVBoxLayout*>(content_frame()->layout());
        layout->addWidget(access_restricted_label(content_frame()), 0, Qt::AlignHCenter | Qt::AlignTop);
        layout->addStretch(1);
        // Returning here skips add_tab, so both button pointers stay null and the open methods
        // would have no button to mark.
        return;
    }
    // "&&" shows one "&" on a button (a single one marks a shortcut key).
    analysis_button_ = add_tab("Report && Analysis", "analysisTab", [this] { open_allocation(); });
    generate_button_ = add_tab("Generate Report", "generateTab", [this] { open_allocation_detail(); });
    open_allocation();
}

void ReportsNavigationPage::open_allocation() {
    change_page(page_class<ReportPage>());
    mark_tab(analysis_button_);
}

void ReportsNavigationPage::open_allocation_detail() {
    change_page(page_class<ReportsPage>());
    mark_tab(generate_button_);
}

}  // namespace bunkhold::ui
