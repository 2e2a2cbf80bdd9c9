/*
 * Opens the main window for a given user and role and works its sidebar, checking which page
 * stands in the content area, what was logged and which boxes appeared. The session is set before
 * the window is built, because the sidebar entries depend on the role. Each entry replaces the
 * current page, and the old page may live on until deferred deletes run, so tests process those
 * before they count pages or expect one to be gone. Further tests walk through pages, tabs and
 * forms to find fields without an accessible name, and the last one replaces a page while its own
 * message box is still open.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "session/state.h"
#include "store/db.h"
#include "support/dashboard_seed.h"
#include "support/db_check.h"
#include "support/long_texts.h"
#include "support/seed.h"
#include "support/seed_accounts.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "support/ui_input.h"
#include "ui/bookings/booking_management_page.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/catalogue/meal_page.h"
#include "ui/dashboard/dashboard_ui.h"
#include "ui/help/about_page.h"
#include "ui/help/policies_page.h"
#include "ui/reports/reports_navigation_page.h"
#include "ui/shell/dashboard_window.h"
#include "util/clock.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;

namespace {

// A host widget stands in for the program's main window and owns the window under test. A test may
// open it several times; each opening discards the one before.
class MainWindow : public test::AppTest {
protected:
    // The session is set first because the window takes the role from there; only the user name is
    // passed to it. The session's user id is 1 whatever the name.
    ui::DashboardWindow* open_as(const std::string& user, const std::string& role) {
        session::set_logged_in(user, role, 1);
        host = std::make_unique<test::ScreenHost>();
        window = new ui::DashboardWindow(host.get(), QString::fromStdString(user));
        host->put(window);
        return window;
    }
    // The window goes before the base fixture clears up, so it cannot outlive what that takes
    // away.
    void TearDown() override {
        host.reset();
        AppTest::TearDown();
    }
    QStringList sidebar_labels() {
        QStringList out;
        for (const auto& b : window->menu_buttons()) out << b.label;
        return out;
    }
    // For tests that need the button itself, for instance to press it by code where a mouse click
    // would be blocked. A missing label is recorded as a failure and gives null.
    QPushButton* entry(const QString& label) {
        for (const auto& b : window->menu_buttons())
            if (b.label == label) return b.button;
        ADD_FAILURE() << "no sidebar entry " << label.toStdString();
        return nullptr;
    }
    // Sends a real mouse click, so a blocked or hidden button would not react as it does to
    // `click()`. It returns straight after the click, without going on through the loop.
    void click_entry(const QString& label) {
        for (const auto& b : window->menu_buttons())
            if (b.label == label) return QTest::mouseClick(b.button, Qt::LeftButton);
        ADD_FAILURE() << "no sidebar entry " << label.toStdString();
    }
    // Counts entries by action alone, over the whole log and all users.
    int log_count(const std::string& action) {
        int n = 0;
        for (const auto& e : test::log_entries())
            if (e[1] == action) ++n;
        return n;
    }

    // An admin with an account of their own, on a hostel with one of every thing, at 1366x768.
    void open_seeded_hostel() {
        {
            // The inner block closes this connection before the account is seeded and the window
            // opens its own.
            SQLite::Database db = store::connect_db();
            test::seed_dashboard_hostel(db);
        }
        test::seed_user("sam", "pw");
        open_as("sam", "Admin");
        host->resize(1366, 768);
    }

    // The unnamed fields the scope shows, and those of every tab of its tab widgets opened in turn, each
    // after where it was found.
    static QStringList unnamed_on_every_tab(QWidget* scope, const QString& where) {
        // Works recursively: tab widgets inside a tab are reached when that tab is searched. The
        // path grows on the way, so a field on a tab of the settings page is reported as "Settings
        // / 🏢 General Settings: " and the field.
        QStringList out;
        for (const QString& f : test::unnamed_fields(scope)) out << where + ": " + f;
        for (QTabWidget* tabs : test::outer_tab_widgets(scope)) {
            for (int i = 0; i < tabs->count(); ++i) {
                // The tab must be the current one before it is searched, because only fields that
                // are shown are looked at.
                tabs->setCurrentIndex(i);
                out << unnamed_on_every_tab(tabs->widget(i), where + " / " + tabs->tabText(i));
            }
        }
        return out;
    }

    std::unique_ptr<test::ScreenHost> host;
    // Owned by the host, so it is valid only while that host lives; each opening sets it anew.
    ui::DashboardWindow* window = nullptr;
};

TEST_F(MainWindow, TheSidebarShowsTheRolesEntriesInOrder) {
    // The order counts as well as the content, as the lists are compared whole.
    const QStringList all = {"Dashboard", "Students", "Rooms",    "Meal Plans", "Allocations", "Bookings",
                             "Payments",  "Charges",  "Invoices", "Checkout",   "Expenses",    "Reports",
                             "Settings",  "Help",     "About",    "Policies",   "Logs",        "Logout"};
    struct Case {
        const char* role;
        QStringList labels;
    };
    // An unknown role and an empty one are given no entries at all, not even the one for logging
    // out.
    const Case cases[] = {
        {"Admin", all},
        {"Manager",
         {"Dashboard", "Students", "Rooms", "Meal Plans", "Allocations", "Bookings", "Payments", "Charges",
          "Invoices", "Checkout", "Expenses", "About", "Policies", "Logout"}},
        {"Staff",
         {"Dashboard", "Students", "Rooms", "Meal Plans", "Allocations", "Bookings", "Payments", "Invoices",
          "Checkout", "About", "Logout"}},
        {"Guest", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Opening again replaces the host, so each role gets a window of its own.
        open_as("sam", c.role);
        EXPECT_EQ(sidebar_labels(), c.labels) << c.role;
        EXPECT_EQ(window->findChild<QLabel*>("userLabel")->text(), QStringLiteral("👤 sam - %1").arg(c.role));
        // The home dashboard is shown even without a single entry.
        EXPECT_NE(qobject_cast<ui::DashboardUI*>(window->current_page()), nullptr) << c.role;
    }
    open_as("sam", "Admin");
    const auto buttons = window->menu_buttons();
    // The positions count from zero in the admin list: 12 is Settings, 13 Help and 15 Policies.
    // The blanks after the icon differ between these entries and are compared too.
    EXPECT_EQ(buttons[12].button->text(), QStringLiteral("⚙️   Settings"));
    EXPECT_EQ(buttons[13].button->text(), QStringLiteral("💡    Help"));
    EXPECT_EQ(buttons[15].button->text(), QStringLiteral(" P   Policies"));
}

TEST_F(MainWindow, EntriesReplaceThePageAndReopeningBuildsItAgain) {
    open_as("sam", "Admin");
    // Opening the window already shows the dashboard, which accounts for one entry of each kind;
    // the click further down makes it two.
    EXPECT_EQ(log_count("View Dashboard"), 1);
    EXPECT_EQ(log_count("Dashboard Metrics Loaded"), 1);
    EXPECT_EQ(log_count("Dashboard Activities Loaded"), 1);

    click_entry("Reports");
    EXPECT_NE(qobject_cast<ui::ReportsNavigationPage*>(window->current_page()), nullptr);
    // Only direct children are counted: the new page has to take the old one's place and not be
    // stacked on top of it.
    EXPECT_EQ(window->content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);

    click_entry("About");
    auto* about = qobject_cast<ui::AboutPage*>(window->current_page());
    ASSERT_NE(about, nullptr);
    click_entry("About");
    // Clicking the entry of the page that is already open builds a new page. The old pointer is
    // only compared here, never followed, as its page is on the way out.
    EXPECT_NE(window->current_page(), about);
    test::process_deletes();
    // Counted after the deletes have run, since the replaced page may exist until then.
    EXPECT_EQ(window->content()->findChildren<ui::AboutPage*>().size(), 1);
    EXPECT_EQ(log_count("About Page"), 2);

    click_entry("Policies");
    EXPECT_NE(qobject_cast<ui::PoliciesPage*>(window->current_page()), nullptr);
    click_entry("Dashboard");
    EXPECT_EQ(log_count("View Dashboard"), 2);
    for (const auto& e : test::log_entries()) {
        if (e[1] == "About Page" || e[1] == "View Dashboard") {
            EXPECT_EQ(e[0], "sam");
        }
    }

    // Other parts of the program open pages by name.
    window->open_bookings();
    EXPECT_NE(qobject_cast<ui::BookingManagementPage*>(window->current_page()), nullptr);
}

TEST_F(MainWindow, APageThatFailsToBuildIsReportedAndTheSidebarStaysUsable) {
    open_as("sam", "Staff");
    // The page is made by a function handed to the window. This one throws, as a page would whose
    // query fails.
    window->change_page([](QWidget*, const QString&, ui::Navigator*) -> QWidget* {
        throw std::runtime_error("no such table: x");
    });
    EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
    EXPECT_EQ(dialogs.last().title, "Open Page");
    EXPECT_EQ(dialogs.last().text, "Unable to open page:\nno such table: x");
    // The failed page leaves the content empty; the previous page does not come back.
    EXPECT_EQ(window->current_page(), nullptr);

    click_entry("About");
    EXPECT_NE(qobject_cast<ui::AboutPage*>(window->current_page()), nullptr);
}

TEST_F(MainWindow, CollapsingAndExpandingTheSidebar) {
    open_as("sam", "Staff");
    auto* toggle = window->findChild<QPushButton*>("toggleSidebar");
    // A copy, but its button pointer still refers to the live button, so the texts below are read
    // from the sidebar itself.
    const auto first = window->menu_buttons().first();
    // The spacing is 9 as opened, and 12 once the sidebar has been collapsed and expanded again.
    EXPECT_EQ(first.button->property("sideSpace").toInt(), 9);
    // The second round shows that a full cycle returns to the same widths and texts and can be
    // repeated.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_FALSE(window->sidebar_expanded());
        EXPECT_EQ(window->sidebar()->width(), 60);
        EXPECT_EQ(toggle->text(), QStringLiteral("☰"));
        EXPECT_EQ(first.button->text(), QStringLiteral("🏠"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_TRUE(window->sidebar_expanded());
        EXPECT_EQ(window->sidebar()->width(), 135);
        EXPECT_EQ(toggle->text(), QStringLiteral("☰ Main Menu"));
        EXPECT_EQ(first.button->text(), QStringLiteral("🏠   Dashboard"));
        EXPECT_EQ(first.button->property("sideSpace").toInt(), 12);
    }
}

// A user name of any length and script never widens the main window: on a laptop and on a wide screen the
// header's user label ends inside the header, right of the product name, with what it draws inside it and
// the role in view; a name given way shows whole in the tooltip.
TEST_F(MainWindow, AnyUserNameStaysInsideTheHeader) {
    for (const QString& name : test::long_texts()) {
        open_as(name.toStdString(), "Manager");
        const QString full = QStringLiteral("👤 %1 - Manager").arg(name);
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(name.left(20).toStdString() + " at " + std::to_string(screen.width()));
            host->resize(screen);
            test::settle();
            EXPECT_LE(host->width(), screen.width());
            auto* header = window->findChild<QWidget*>("header");
            auto* brand = window->findChild<QLabel*>("brandLabel");
            auto* user = window->findChild<QLabel*>("userLabel");
            ASSERT_TRUE(header && brand && user);
            // In Qt `right()` is the last column that belongs to the widget, so a greater x means
            // that the two labels share no column.
            EXPECT_GT(user->x(), brand->geometry().right());
            // Columns count from zero: in a header 1000 wide the last one is 999, hence the minus
            // 1.
            EXPECT_LE(user->geometry().right(), header->width() - 1);
            // A label can lie inside the header and still cut its text off, so the width of the
            // text is measured as well.
            EXPECT_LE(user->fontMetrics().horizontalAdvance(user->text()), user->contentsRect().width());
            // When space is short the name is cut and the role is kept.
            EXPECT_TRUE(user->text().endsWith(" - Manager")) << user->text().toStdString();
            if (user->text() != full) {
                // The tooltip is required only when the label does not show the full text.
                EXPECT_EQ(user->toolTip(), full);
            }
        }
    }
}

TEST_F(MainWindow, AnsweringNoToLogoutKeepsEverything) {
    open_as("sam", "Staff");
    // Queued before the click, because the question is answered while the click is being handled.
    dialogs.next_answer(test::Answer::No);
    click_entry("Logout");
    EXPECT_EQ(dialogs.last().title, "Logout");
    EXPECT_EQ(dialogs.last().text, "Are you sure you want to logout?");
    EXPECT_EQ(session::current_user(), "sam");
    EXPECT_TRUE(window->isVisible());
    // Declining is logged too, so the log shows that a logout was begun.
    EXPECT_TRUE(test::has_log("Logout Cancelled", "User cancelled logout confirmation"));
}

}  // namespace

namespace {

// Every entry of the widest sidebar opens its page without an error box.
TEST_F(MainWindow, EveryAdminEntryOpensItsPage) {
    open_as("sam", "Admin");
    for (const auto& b : window->menu_buttons()) {
        // Left out because it is no page: it asks a question and ends the session.
        if (b.label == "Logout") continue;
        // Cleared for each entry, so an error box is blamed on the entry that raised it.
        dialogs.clear();
        click_entry(b.label);
        test::process_deletes();
        EXPECT_NE(window->current_page(), nullptr) << b.label.toStdString();
        EXPECT_FALSE(dialogs.any(BoxKind::Error)) << b.label.toStdString() << ": "
                                                  << (dialogs.shown().empty() ? "" : dialogs.last().text.toStdString());
    }
}

// Every field, list and table a page shows, on every tab of it, is named for screen readers.
TEST_F(MainWindow, EveryFieldListAndTableOfEveryPageHasAName) {
    // Holds the date at the one the seeded rows are made for, until the end of the test.
    util::ScopedFixedClock clock(test::DASHBOARD_TODAY);
    open_seeded_hostel();
    QStringList unnamed;
    const auto visit = [&](QWidget* scope, const QString& where) {
        unnamed << unnamed_on_every_tab(scope, where);
    };
    for (const auto& b : window->menu_buttons()) {
        if (b.label == "Logout") continue;
        click_entry(b.label);
        test::process_deletes();
        // The page is searched as it opens, before any of its own tabs is pressed.
        visit(window->current_page(), b.label);
        // A section with a bar of tabs: each of its tabs in turn.
        if (auto* bar = window->current_page()->findChild<QWidget*>("tabBar")) {
            // This bar is made of plain buttons, not a tab widget, so the recursive search does
            // not open its tabs and they are pressed here. The page is asked for again after each
            // press.
            for (QPushButton* tab : bar->findChildren<QPushButton*>()) {
                QTest::mouseClick(tab, Qt::LeftButton);
                test::process_deletes();
                visit(window->current_page(), b.label + " / " + tab->text());
            }
        }
    }
    // The same field can be found more than once under one path; naming it once is enough.
    unnamed.removeDuplicates();
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("\n").toStdString();
}

// The forms and windows that the pages' add buttons open name their fields too.
TEST_F(MainWindow, EveryFieldOfThePagesFormsHasAName) {
    util::ScopedFixedClock clock(test::DASHBOARD_TODAY);
    open_seeded_hostel();
    struct Case {
        const char* entry;
        const char* tab;  // a tab of the section's bar, or none
        const char* button;
        // The default lets most rows leave this out.
        const char* list = nullptr;  // a list whose first row is picked first
    };
    // Entries that have several forms appear once for each form, and each row starts by opening
    // its page afresh.
    const Case cases[] = {
        {"Students", nullptr, "addStudentButton"},
        {"Rooms", "roomsTab", "addButton"},
        {"Rooms", "roomTypesTab", "addButton"},
        {"Rooms", "visualizationTab", "addStudentButton"},
        {"Meal Plans", nullptr, "addButton"},
        {"Expenses", nullptr, "addButton"},
        {"Bookings", nullptr, "newBookingButton"},
        {"Charges", nullptr, "addTypeButton"},
        {"Charges", nullptr, "addChargeButton"},
        {"Settings", nullptr, "addUserButton"},
        {"Students", nullptr, "viewProfileButton", "tree"},
    };
    QStringList unnamed;
    for (const Case& c : cases) {
        const QString where = QString("%1 / %2").arg(c.entry, c.button);
        click_entry(c.entry);
        test::process_deletes();
        if (c.tab) test::click(window->current_page(), c.tab);
        test::process_deletes();
        auto* button = window->current_page()->findChild<QPushButton*>(c.button);
        // A missing button fails the test, but the loop goes on so the other forms are still
        // examined.
        if (!button) {
            ADD_FAILURE() << "no button " << where.toStdString();
            continue;
        }
        // The profile is that of a chosen student, so the first row is made current before the
        // button is pressed.
        if (c.list) {
            auto* list = test::child<QAbstractItemView>(window->current_page(), c.list);
            list->setCurrentIndex(list->model()->index(0, 0));
        }
        // Remembers which windows existed, so that those opened by the click can be told apart
        // from the rest.
        const QWidgetList before = QApplication::topLevelWidgets();
        button->click();
        // The main window is searched as well, because a form may open inside it and not as a
        // window of its own.
        unnamed << unnamed_on_every_tab(window, where);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (before.contains(top) || !top->isVisible()) continue;
            unnamed << unnamed_on_every_tab(top, where);
            // Closed so that it is not still standing when the next form is examined.
            top->close();
        }
        dialogs.clear();
    }
    unnamed.removeDuplicates();
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("\n").toStdString();
}

// The list pages' search fields are named by the label beside them, their lists after the page.
TEST_F(MainWindow, TheListPagesSearchFieldsAndListsAreNamedByTheirLabels) {
    open_as("sam", "Admin");
    struct Case {
        const char* entry;
        const char* list;
        const char* search_name;
        const char* list_name;
    };
    // The search names match the label text exactly, colon included; the list names are page
    // titles, which need not equal the sidebar entry, as with "Rooms" and "Room Management".
    const Case cases[] = {{"Students", "tree", "Search:", "Students"},
                          {"Rooms", "table", "Search Rooms:", "Room Management"},
                          {"Meal Plans", "table", "Search Meals:", "Meal Management"},
                          {"Expenses", "table", "Search Expenses:", "Expenses Management"}};
    for (const Case& c : cases) {
        click_entry(c.entry);
        test::process_deletes();
        QWidget* page = window->current_page();
        EXPECT_EQ(test::accessible_name(test::child<QLineEdit>(page, "searchEntry")), c.search_name)
            << c.entry;
        EXPECT_EQ(test::accessible_name(test::child<QAbstractItemView>(page, c.list)), c.list_name)
            << c.entry;
    }
}

// A modal box blocks the mouse, not assistive technology: through it a sidebar entry is activated while a
// page's box is open, inside the box's own event loop. The code under the box goes on with its page or
// window once the box returns; both must still be there then, and go once that code is done.
TEST_F(MainWindow, APageReplacedWhileItsBoxIsOpenFinishesItsWorkFirst) {
    util::ScopedFixedClock clock("2026-03-10 10:00:00");
    {
        auto db = store::connect_db();
        const auto g = test::insert_ground(db, {}, {.meal_type = "Lunch", .price = 150}, 1);
        const std::string bed = std::to_string(g.first_bed_id);
        // The bed has to agree with the active booking inserted next, which holds this same bed.
        db.exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + bed);
        db.exec(
            "INSERT INTO quick_booking (token_number, guest_name, guest_cnic, guest_phone, bed_ids, "
            "bed_count, advance_amount, status, created_date, booked_date) VALUES ('482913', 'Guest One', "
            "'35202-1', '0300-1', '" +
            bed + "', 1, 0, 'Active', '2026-03-01', '2026-03-01')");
        // A second meal, picked below by its id "2". Deleting it must leave "Lunch" as the only
        // meal, which the query at the end confirms.
        db.exec("INSERT INTO meal (meal_type, price) VALUES ('Tea', 5)");
    }
    struct Case {
        const char* page;
        // Has to lead to the box named in the next field; if it does not, the switch to another
        // page never happens and the test stops at the check of `box_open`.
        std::function<void(QWidget* page)> act;  // ends in the box
        const char* box;
        const char* next_entry;
        const char* next_page;  // its class
        const char* logged;     // by the code under the box
        const char* stored;     // a query of what that code wrote, and its answer
        const char* stored_value;
    };
    const Case cases[] = {
        // The fulfilment window, a child of the bookings page, after its save.
        {"Bookings",
         [](QWidget* page) {
             test::click(page, "fulfillTokenButton");
             auto* fulfil = test::visible_window<ui::FulfillBookingWindow>();
             // Inside the lambda a failed assertion leaves only the lambda, not the test.
             ASSERT_NE(fulfil, nullptr);
             test::type_into(fulfil, "tokenEntry", "482913");
             test::click(fulfil, "loadButton");
             test::click(fulfil, "confirmButton");
         },
         "Allocated", "Students", "bunkhold::ui::StudentManagementPage", "Fulfill Token Confirmed",
         "SELECT status FROM quick_booking", "Allocated"},
        // The page's own question, after which it deletes the meal and reloads its list.
        {"Meal Plans",
         [](QWidget* page) {
             test::select_row(page->findChild<QTreeWidget*>("table"), "2");
             test::click(page, "deleteButton");
         },
         "Confirm Delete", "About", "bunkhold::ui::AboutPage", "Delete Meal",
         "SELECT group_concat(meal_type) FROM meal", "Lunch"},
    };
    open_as("sam", "Admin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        click_entry(c.page);
        // Becomes null by itself when the page is destroyed, which is how its end is observed
        // without touching freed memory.
        QPointer<QWidget> page = window->current_page();
        bool box_open = false;
        // Registered before the action, because the action does not return until its box has been
        // closed. The callback runs inside the box's event loop and changes the page from there.
        dialogs.while_box_open(c.box, [&] {
            box_open = true;
            // As assistive technology presses a button: past the modal box.
            entry(c.next_entry)->click();
        });
        c.act(page);
        // Without this the case would pass even if the box had never opened and nothing had been
        // replaced beneath it.
        ASSERT_TRUE(box_open);
        // Checked before the deletes are processed: the code under the box must have finished its
        // log entry and its database change although its page had already been replaced.
        EXPECT_TRUE(test::has_log(c.logged));
        EXPECT_EQ(test::main_scalar(c.stored), c.stored_value);
        test::process_deletes();
        // Surviving the box is not enough; the old page must also really go once its work is done.
        EXPECT_TRUE(page.isNull());
        ASSERT_NE(window->current_page(), nullptr);
        // The class name from Qt's meta-object includes the namespace, so the table spells it out
        // in full.
        EXPECT_STREQ(window->current_page()->metaObject()->className(), c.next_page);
        EXPECT_EQ(window->content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
        // The fulfilment window is a child of the replaced page and has to disappear with it.
        EXPECT_EQ(test::visible_window<ui::FulfillBookingWindow>(), nullptr);
    }
}

}  // namespace
