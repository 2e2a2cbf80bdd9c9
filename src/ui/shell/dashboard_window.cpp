/*
 * Lays out a fixed header, a sidebar and a content frame once, then swaps one page at a time
 * inside the content frame. The sidebar comes from a static table filtered by the role's labels,
 * and a click calls a member function through a pointer. Page entries pass a label to open_entry,
 * which looks up a factory and gives it to change_page; that empties the frame before it builds,
 * so a page left behind keeps no state here. Logout goes its own way: confirm, log, clear the
 * session, then hand over to the application window.
 */
#include "ui/shell/dashboard_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/role_menus.h"
#include "session/state.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/shell/bunkhold_app.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/theme.h"
#include "util/error.h"

namespace bunkhold::ui {

// The label does several jobs: it is the button's text, the key checked against the role's set and
// the source of the button's object name. The open_ methods repeat it as a literal to find their
// page, so a renamed entry has to change in all of these places and in the page registry.
const QList<DashboardWindow::MenuEntry>& DashboardWindow::menu_entries() {
    static const QList<MenuEntry> entries = {
        {QStringLiteral("🏠"), "Dashboard", &DashboardWindow::refresh_dashboard},
        {QStringLiteral("🧍"), "Students", &DashboardWindow::open_students},
        {QStringLiteral("🛏"), "Rooms", &DashboardWindow::open_rooms},
        {QStringLiteral("🍽"), "Meal Plans", &DashboardWindow::open_meals},
        {QStringLiteral("📋"), "Allocations", &DashboardWindow::open_allocations},
        {QStringLiteral("📚"), "Bookings", &DashboardWindow::open_bookings},
        {QStringLiteral("💰"), "Payments", &DashboardWindow::open_payments},
        {QStringLiteral("💼"), "Charges", &DashboardWindow::open_charges},
        {QStringLiteral("📄"), "Invoices", &DashboardWindow::open_invoices},
        {QStringLiteral("📦"), "Checkout", &DashboardWindow::open_checkout},
        {QStringLiteral("💸"), "Expenses", &DashboardWindow::open_expenses},
        {QStringLiteral("📊"), "Reports", &DashboardWindow::open_reports},
        {QStringLiteral("⚙️"), "Settings", &DashboardWindow::open_settings},
        {QStringLiteral("💡 "), "Help", &DashboardWindow::open_help},
        {QStringLiteral("👤"), "About", &DashboardWindow::open_about},
        {QStringLiteral(" P"), "Policies", &DashboardWindow::open_policies},
        {QStringLiteral("📜"), "Logs", &DashboardWindow::open_logs},
        {QStringLiteral("⬅️"), "Logout", &DashboardWindow::logout},
    };
    return entries;
}

DashboardWindow::DashboardWindow(QWidget* parent, const QString& username)
    : QWidget(parent), username_(username) {
    setObjectName("dashboardWindow");
    build_ui();
}

void DashboardWindow::build_ui() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName("header");
    header->setFixedHeight(60);
    // The #header selector keeps the background on this frame. A style sheet without a selector
    // would reach the child labels as well.
    header->setStyleSheet((QString("#header { background: ") + theme::TITLE_TEXT + "; }"));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(20, 0, 20, 0);
    auto* brand = new QLabel(QStringLiteral("🏠 Bunkhold"), header);
    brand->setObjectName("brandLabel");
    brand->setFont(platform::font("Arial", 16, true));
    set_text_role(brand, TextRole::OnFill);
    // Read while the window is being built, as is the sidebar's filter below. A role that changed
    // later would show only in a new window.
    const QString role = QString::fromStdString(session::current_role());
    // The user's name and role as stored, so any length: the label takes the header's room beside the
    // product name and gives way in the middle of the name, keeping the role in view.
    auto* user = new ElidedLabel(QStringLiteral("👤 %1 - %2").arg(username_, role), header);
    user->set_elide_mode(Qt::ElideMiddle);
    user->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    user->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    user->setObjectName("userLabel");
    user->setFont(platform::font("Arial", 12));
    user->setStyleSheet((QString("color: ") + theme::BORDER + ";"));
    h->addWidget(brand);
    h->addWidget(user, 1);
    outer->addWidget(header);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The stretch of 1 gives the body all the height the 60-pixel header leaves.
    outer->addLayout(body, 1);

    sidebar_ = new QFrame(this);
    sidebar_->setObjectName("sidebar");
    sidebar_->setFixedWidth(sidebar_width);
    sidebar_->setStyleSheet((QString("#sidebar { background: ") + theme::SECONDARY_TEXT + "; }"));
    auto* side = new QVBoxLayout(sidebar_);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);

    toggle_btn_ = new QPushButton(QStringLiteral("☰ Main Menu"), sidebar_);
    toggle_btn_->setObjectName("toggleSidebar");
    toggle_btn_->setFont(platform::font("Arial", 15));
    toggle_btn_->setStyleSheet(
        (QString("#toggleSidebar { background: ") + theme::SECONDARY_TEXT + "; color: " + theme::ON_FILL +
         "; border: none; padding: 10px 8px; }#toggleSidebar:focus { background: " + theme::SIDEBAR_FOCUS +
         "; }"));
    side->addWidget(toggle_btn_);
    connect(toggle_btn_, &QPushButton::clicked, this, &DashboardWindow::toggle_sidebar);

    const auto& allowed = session::menu_labels(session::current_role());
    for (const MenuEntry& entry : menu_entries()) {
        // The match is exact, so an entry whose label is missing from the role's set gets no
        // button at all. The order on screen is that of the table, whatever the order of the set.
        if (!allowed.count(entry.label.toStdString())) continue;
        auto* button = new QPushButton(sidebar_);
        // style_entry uses this name as a style sheet selector, where a space would end it, so
        // "Meal Plans" becomes "menu_MealPlans". It has to be set before style_entry runs, which
        // reads it back from the button.
        button->setObjectName("menu_" + QString(entry.label).remove(' '));
        button->setFont(platform::font("Arial", 12));
        MenuButton mb{button, entry.icon, entry.label};
        style_entry(mb, true, 9);
        side->addWidget(button);
        // The icon and label are kept beside the button because folding the sidebar drops the
        // label from the button's text, and unfolding has to put it back. The pointer does not own
        // the button; sidebar_ does, as its parent.
        menu_buttons_.append(mb);
        // The member pointer is copied so that the lambda holds no reference to the loop variable.
        // Passing this as the context object ends the connection when the window is destroyed.
        auto open = entry.open;
        connect(button, &QPushButton::clicked, this, [this, open] { (this->*open)(); });
    }
    side->addStretch(1);
    body->addWidget(sidebar_);

    content_ = new QFrame(this);
    content_->setObjectName("content");
    content_->setStyleSheet((QString("#content { background: ") + theme::CONTENT_BG + "; }"));
    auto* c = new QVBoxLayout(content_);
    c->setContentsMargins(0, 0, 0, 0);
    body->addWidget(content_, 1);

    // Has to come last: change_page uses content_ and its layout without checking them. The first
    // page is therefore built, and given this window as its navigator, while the constructor is
    // still running.
    build_dashboard();
}

// Replaces both text and style sheet, so a button can go from either look to the other without a
// reset. The selector is made from the object name, which must already be set.
void DashboardWindow::style_entry(const MenuButton& entry, bool expanded, int side_space) {
    QPushButton* b = entry.button;
    const QString name = b->objectName();
    if (expanded) {
        b->setText(entry.icon + "   " + entry.label);
        // The first arg() fills both places marked %1 and the second fills %2: for "menu_Rooms"
        // and 9 the rules apply to #menu_Rooms, with a padding of 5px 9px.
        b->setStyleSheet((QString("#%1 { background: ") + theme::SECONDARY_TEXT +
                          "; color: " + theme::ON_FILL +
                          "; border: none; text-align: left; padding: 5px %2px; } #%1:focus { background: " +
                          theme::SIDEBAR_FOCUS + "; }")
                             .arg(name)
                             .arg(side_space));
    } else {
        b->setText(entry.icon);
        b->setStyleSheet((QString("#%1 { background: ") + theme::SECONDARY_TEXT +
                          "; color: " + theme::ON_FILL +
                          "; border: none; text-align: center; padding: 5px 0px; } #%1:focus { "
                          "background: " +
                          theme::SIDEBAR_FOCUS + "; }")
                             .arg(name));
    }
    // Records the side padding in use, so it can be read without parsing the style sheet. It is 0
    // when folded, whatever side_space was passed.
    b->setProperty("sideSpace", expanded ? side_space : 0);
}

// Looking at the first item is enough because change_page empties the layout before it adds a
// single page. The result is null after a page failed to build or a factory returned null.
QWidget* DashboardWindow::current_page() const {
    auto* layout = content_->layout();
    return layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
}

void DashboardWindow::change_page(const PageFactory& page) {
    auto* layout = content_->layout();
    // takeAt gives up the layout item but not the widget in it, so the two are disposed of
    // separately: the item at once, the widget through deleteLater.
    while (auto* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deleted later: the page being left may be the one whose slot asked for the switch.
            w->hide();
            // Detaching now, ahead of the deletion, keeps the old page out of the child search
            // below and out of the frame while its successor is built.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // A page may also have put widgets into the content frame outside the layout.
    for (QWidget* w : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    // Everything is caught here because Qt does not support exceptions leaving a slot, and most
    // calls arrive from a button click.
    try {
        QWidget* next = page(content_, username_, this);
        // A factory may decline by returning null; the frame then stays empty and no message is
        // shown.
        if (!next) return;
        layout->addWidget(next);
        next->show();
    } catch (const std::exception& e) {
        platform::show_error(this, "Open Page", QStringLiteral("Unable to open page:\n%1").arg(e.what()));
    } catch (...) {
        platform::show_error(this, "Open Page", QStringLiteral("Unable to open page:\nUnexpected error"));
    }
}

// The label must match a key of the page registry exactly, as no button or role is consulted here.
void DashboardWindow::open_entry(const QString& label) {
    change_page(page_factory(label));
}

// Takes the same path as a sidebar entry, for a page that has no label to look up.
void DashboardWindow::show_page(const PageFactory& page) {
    change_page(page);
}

// False tells the caller that no application window was found from here and nothing was done.
bool DashboardWindow::return_to_first_screen() {
    BunkholdApp* app = find_app(this);
    if (!app) return false;
    app->check_flow();
    return true;
}

void DashboardWindow::build_dashboard() {
    open_entry("Dashboard");
}
// Builds a new dashboard page rather than updating the one on screen.
void DashboardWindow::refresh_dashboard() {
    build_dashboard();
}
void DashboardWindow::open_students() {
    open_entry("Students");
}
void DashboardWindow::open_rooms() {
    open_entry("Rooms");
}
void DashboardWindow::open_meals() {
    open_entry("Meal Plans");
}
void DashboardWindow::open_allocations() {
    open_entry("Allocations");
}
void DashboardWindow::open_bookings() {
    open_entry("Bookings");
}
void DashboardWindow::open_payments() {
    open_entry("Payments");
}
void DashboardWindow::open_charges() {
    open_entry("Charges");
}
void DashboardWindow::open_invoices() {
    open_entry("Invoices");
}
void DashboardWindow::open_checkout() {
    open_entry("Checkout");
}
void DashboardWindow::open_expenses() {
    open_entry("Expenses");
}
void DashboardWindow::open_reports() {
    open_entry("Reports");
}
void DashboardWindow::open_settings() {
    open_entry("Settings");
}
void DashboardWindow::open_help() {
    open_entry("Help");
}
void DashboardWindow::open_about() {
    open_entry("About");
}
void DashboardWindow::open_policies() {
    open_entry("Policies");
}
void DashboardWindow::open_logs() {
    open_entry("Logs");
}

// The branches test the state before it is flipped at the end. It starts as expanded, so the first
// click narrows the sidebar from 135 to 60 pixels and cuts each entry to its icon.
void DashboardWindow::toggle_sidebar() {
    if (sidebar_expanded_) {
        sidebar_->setFixedWidth(sidebar_collapsed_width);
        toggle_btn_->setText(QStringLiteral("☰"));
        for (const MenuButton& b : menu_buttons_) style_entry(b, false, 0);
    } else {
        sidebar_->setFixedWidth(sidebar_width);
        toggle_btn_->setText(QStringLiteral("☰ Main Menu"));
        for (const MenuButton& b : menu_buttons_) style_entry(b, true, 12);
    }
    sidebar_expanded_ = !sidebar_expanded_;
}

void DashboardWindow::logout() {
    // Copied before the confirmation box opens and before clear_login, so the log entries name the
    // user who asked to leave.
    const std::string user = session::current_user();
    const std::string role = session::current_role();
    try {
        if (!platform::ask_yes_no(this, "Logout", "Are you sure you want to logout?")) {
            activity::log_action(user, "Logout Cancelled", "User cancelled logout confirmation");
            return;
        }
        // The order matters: the entry is logged and flushed while the session still stands, and
        // only then is the login cleared and the application window called.
        activity::log_action(user, "Logout", "User logged out (role: " + role + ")");
        activity::flush_remaining_logs();
        session::clear_login();
        BunkholdApp* app = find_app(this);
        if (!app) throw Error("The main window is not inside the application window.");
        // Nothing touches this object after the call on this path, which matters if the
        // application window drops its current screen in response.
        app->logout();
    } catch (const std::exception& e) {
        activity::log_action("SYSTEM", "Logout Error", e.what());
        platform::show_error(this, "Logout Error", QString::fromStdString(e.what()));
    }
}

}  // namespace bunkhold::ui
