/*
 * Builds the charges page: it checks the session's role, logs the visit, then fills a notebook
 * with four tabs. Each tab receives a pointer to the page, through which one tab can reach
 * another, as the charge types tab does to refresh the student charges.
 */
#include "ui/charges/charges_page.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/role_menus.h"
#include "session/state.h"
#include "ui/charges/charge_payments_tab.h"
#include "ui/charges/charge_types_tab.h"
#include "ui/charges/charges_style.h"
#include "ui/charges/generate_bills_tab.h"
#include "ui/charges/student_charges_tab.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/access_restricted.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

using namespace charges_ui;

// An empty username falls back to the session's user. The role comes from the session in either
// case, so passing a name does not change what is permitted.
ChargesPage::ChargesPage(QWidget* parent, const QString& username)
    : QFrame(parent),
      username_(username.isEmpty() ? qs(session::current_user()) : username),
      role_(session::current_role()) {
    setObjectName("chargesPage");
    use_background(this);
    auto* layout = new QVBoxLayout(this);

    // A refused role gets only the notice. The early return comes before the notebook and the tabs
    // are created, so none of their constructors run.
    if (!session::may_handle_charges(role_)) {
        activity::log_action(ss(username_), "Access Denied", "Attempted to access Charges page");
        auto* denied = access_restricted_label(this);
        layout->addSpacing(50);
        layout->addWidget(denied);
        layout->addStretch();
        return;
    }

    activity::log_action(ss(username_), "Open Charges", "Charges page opened");

    layout->setContentsMargins(15, 10, 15, 10);
    layout->addWidget(page_header(this, QStringLiteral("💼  Additional Charges"), "chargesTitle", "").widget);
    auto* line =
        new QLabel(QStringLiteral("Manage extra fees like WiFi, Electricity, Cooler or Pick & Drop — "
                                  "assign per student, generate monthly bills, and collect payments."),
                   this);
    line->setObjectName("chargesSubtitle");
    line->setFont(platform::font("Arial", 10));
    line->setStyleSheet((QString("color: ") + theme::HINT_TEXT + ";"));
    line->setWordWrap(true);
    layout->addWidget(line);

    notebook_ = new QTabWidget(this);
    notebook_->setObjectName("chargesNotebook");
    layout->addWidget(notebook_, 1);
    // The tabs are created in display order, and this one loads its rows while the later tabs do
    // not exist yet, so code reaching them through the page tests the pointer first.
    tab_types_ = new ChargeTypesTab(notebook_, this);
    notebook_->addTab(tab_types_, "1. Charge Types");
    tab_assign_ = new StudentChargesTab(notebook_, this);
    notebook_->addTab(tab_assign_, "2. Student Charges");
    tab_gen_ = new GenerateBillsTab(notebook_, this);
    notebook_->addTab(tab_gen_, "3. Generate Bills");
    tab_pay_ = new ChargePaymentsTab(notebook_, this);
    notebook_->addTab(tab_pay_, "4. Payments");
    notebook_->setCurrentIndex(0);
}

}  // namespace bunkhold::ui
