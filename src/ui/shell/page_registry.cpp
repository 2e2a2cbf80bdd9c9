/*
 * Maps a sidebar label to a function that constructs the matching page. The page template makes
 * one such function per page class, a table holds them by label, and page_factory hands out a
 * copy, so no page exists until the caller runs it. build_page does the lookup and the
 * construction in one step.
 */
#include "ui/shell/page_registry.h"

#include <QMap>

#include <type_traits>

#include "ui/activity/logs_page.h"
#include "ui/allocation/allocations_navigation_page.h"
#include "ui/bookings/booking_management_page.h"
#include "ui/catalogue/meal_page.h"
#include "ui/catalogue/rooms_navigation_page.h"
#include "ui/charges/charges_page.h"
#include "ui/checkout/checkout_navigation_page.h"
#include "ui/dashboard/dashboard_ui.h"
#include "ui/expenses/expenses_management_page.h"
#include "ui/help/about_page.h"
#include "ui/help/help_page.h"
#include "ui/help/policies_page.h"
#include "ui/payments/invoices_page.h"
#include "ui/payments/payment_page.h"
#include "ui/reports/reports_navigation_page.h"
#include "ui/settings/settings_page.h"
#include "ui/students/student_management_page.h"
#include "util/error.h"

namespace bunkhold::ui {

namespace {
// A page that asks the main window for something takes the navigator as its third argument.
template <class Page>
PageFactory page() {
    // The constructor is chosen at compile time. The branch not taken is discarded, so a page with
    // only the two-argument form still compiles, and the navigator is then ignored.
    return [](QWidget* parent, const QString& username, Navigator* navigator) -> QWidget* {
        if constexpr (std::is_constructible_v<Page, QWidget*, const QString&, Navigator*>)
            return new Page(parent, username, navigator);
        else
            return new Page(parent, username);
    };
}

// Built once, on first use. Keys are matched exactly, including case and spaces; "Logout" has none
// because it opens no page.
const QMap<QString, PageFactory>& registry() {
    static const QMap<QString, PageFactory> table = {
        {"Dashboard", page<DashboardUI>()},
        {"Students", page<StudentManagementPage>()},
        {"Rooms", page<RoomsNavigationPage>()},
        {"Meal Plans", page<MealPage>()},
        {"Allocations", page<AllocationsNavigationPage>()},
        {"Bookings", page<BookingManagementPage>()},
        {"Payments", page<PaymentPage>()},
        {"Charges", page<ChargesPage>()},
        {"Invoices", page<InvoicesPage>()},
        {"Checkout", page<CheckoutNavigationPage>()},
        {"Expenses", page<ExpensesManagementPage>()},
        {"Reports", page<ReportsNavigationPage>()},
        {"Settings", page<SettingsPage>()},
        {"Help", page<HelpPage>()},
        {"About", page<AboutPage>()},
        {"Policies", page<PoliciesPage>()},
        {"Logs", page<LogsPage>()},
    };
    return table;
}
}  // namespace

PageFactory page_factory(const QString& entry) {
    // value() returns a default-constructed factory for an unknown label and adds nothing to the
    // table.
    return registry().value(entry);
}

QWidget* build_page(const QString& entry, QWidget* parent, const QString& username) {
    PageFactory factory = page_factory(entry);
    if (!factory) throw Error("No page for \"" + entry.toStdString() + "\".");
    // A page that takes a navigator gets null here, so it has to check before using it.
    return factory(parent, username, nullptr);
}

}  // namespace bunkhold::ui
