/*
 * Builds a page of three tabs over one database connection and keeps their lists current. The
 * constructor lays out the header and the tab widget, then opens the connection, and only then
 * makes the tabs, since each is handed a reference to it. If the connection fails, the page stays
 * up with its header and no tabs, and the tab pointers stay null. A change in the walk-in tab
 * comes back through _refresh_all, which reloads both lists.
 */
#include "ui/bookings/booking_management_page.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/bookings/booking_settings_tab.h"
#include "ui/bookings/booking_style.h"
#include "ui/bookings/quick_bookings_tab.h"
#include "ui/bookings/student_bookings_tab.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/acting_user.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

BookingManagementPage::BookingManagementPage(QWidget* parent, const QString& username,
                                             std::optional<std::int64_t> focus_student_id)
    : QFrame(parent), username_(acting_user(username)) {
    setObjectName("bookingManagementPage");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString("#bookingManagementPage { background: %1; }").arg(theme::BACKGROUND));
    activity::log_action(session::current_user(), "Booking Management Page",
                         "Booking management page loaded");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page_header(this, QStringLiteral("📚 Booking Management"), "pageTitle", "").widget);
    notebook_ = new QTabWidget(this);
    notebook_->setObjectName("bookingTabs");
    layout->addWidget(notebook_, 1);

    if (!guarded(this, "Error", [this] { db_.emplace(store::connect_direct()); })) return;
    quick_ = new QuickBookingsTab(notebook_, *db_, username_);
    settings_ = new BookingSettingsTab(notebook_, *db_, username_);
    students_ = new StudentBookingsTab(notebook_, *db_, username_, focus_student_id);
    quick_->on_changed = [this] { _refresh_all(); };
    add_tab("quick", QStringLiteral("📌 Bookings"), quick_);
    add_tab("settings", QStringLiteral("⚙ Settings"), settings_);
    add_tab("students", QStringLiteral("🎓 Student Bookings"), students_);
    // The two first loads are guarded separately, so a failure in the student list does not keep
    // the tokens from loading.
    guarded(this, "Error", [this] { students_->load_bookings(); });
    load_quick_bookings();
}

// Members are destroyed before QWidget deletes its children, so without this delete the tabs would
// outlive db_ and hold a dangling reference.
BookingManagementPage::~BookingManagementPage() {
    // The tabs use the page's connection; they go first.
    delete notebook_;
}

void BookingManagementPage::add_tab(const QString& key, const QString& title, QWidget* widget) {
    tabs_.insert(key, widget);
    notebook_->addTab(widget, title);
}

// An unknown key gives a null widget from the map and leaves the current tab as it is.
void BookingManagementPage::show_tab(const QString& key) {
    if (QWidget* w = tabs_.value(key)) notebook_->setCurrentWidget(w);
}

void BookingManagementPage::load_quick_bookings() {
    if (quick_) guarded(this, "Error", [this] { quick_->load_quick_bookings(); });
}

void BookingManagementPage::_refresh_all() {
    if (students_) guarded(this, "Error", [this] { students_->load_bookings(); });
    load_quick_bookings();
}

}  // namespace bunkhold::ui
