/*
 * Drives the whole application window through mouse and keyboard events and checks which screen
 * stands in it after each step. The fixture owns one app object; the tests create it with start()
 * and then ask screen() for the current page. What the database holds before start() decides the
 * first page: registration when it is empty, login when users and a hostel were seeded.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "session/state.h"
#include "support/db_check.h"
#include "support/seed_accounts.h"
#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "ui/forms/add_hostel_page.h"
#include "ui/forms/login_window.h"
#include "ui/forms/policy_dialog.h"
#include "ui/forms/register_window.h"
#include "ui/shell/bunkhold_app.h"
#include "ui/shell/dashboard_window.h"

using namespace bunkhold;

namespace {

class FirstRun : public test::AppTest {
protected:
    void TearDown() override {
        // The window must go before the base class tears down its surroundings; left to the
        // member's own destructor it would outlive AppTest::TearDown().
        app.reset();
        AppTest::TearDown();
    }
    void start() {
        // Set before the app is constructed, so the pause is already zero whenever the app reads
        // it.
        ui::BunkholdApp::exit_pause_ms() = 0;
        app = std::make_unique<ui::BunkholdApp>();
        app->show();
        ASSERT_TRUE(test::wait_active(app.get()));
    }
    template <class Screen>
    Screen* screen() {
        // Runs pending deletions before the current page is read. The cast gives null for a page
        // of another type, so callers can poll this until the page they expect arrives.
        test::process_deletes();
        return qobject_cast<Screen*>(app->current_screen());
    }
    // Keys go to whatever holds the focus, not to a named field, so a wrong focus order puts text
    // in the wrong place and the test fails.
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    // Log rows already written to the file, without flushing the queue first.
    static long long stored_log_rows(const std::string& action) {
        auto db = test::open_log_db();
        SQLite::Statement q(db, "SELECT COUNT(*) FROM logs WHERE action = ?");
        q.bind(1, action);
        q.executeStep();
        return q.getColumn(0).getInt64();
    }

    std::unique_ptr<ui::BunkholdApp> app;
};

TEST_F(FirstRun, TheKeyboardAloneLeadsFromTheFirstAdminToTheMainWindow) {
    start();
    ASSERT_NE(screen<ui::RegisterWindow>(), nullptr);
    type("admin");
    key(Qt::Key_Return);
    type("secret1");
    key(Qt::Key_Return);
    type("admin@example.org");
    key(Qt::Key_Return);
    type("lantern");
    key(Qt::Key_Return);
    key(Qt::Key_Return);  // on the button

    auto* policy = test::visible_window<ui::PolicyDialog>();
    ASSERT_NE(policy, nullptr);
    ASSERT_TRUE(test::wait_active(policy));
    key(Qt::Key_Space);  // tick
    key(Qt::Key_Tab);
    key(Qt::Key_Space);  // accept
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen<ui::AddHostelPage>() != nullptr; }, 2000));
    ASSERT_TRUE(test::wait_active(app.get()));

    // Twelve texts, each followed by Return to move on. An empty text types nothing, so that field
    // is left as it is; the thirteenth Return falls on the button.
    for (const char* text :
         {"Maple House", "", "Sara", "0300", "m@example.org", "", "", "", "Street 1", "Lahore", "", ""}) {
        type(text);
        key(Qt::Key_Return);
    }
    key(Qt::Key_Return);  // "Add Hostel"
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen<ui::LoginWindow>() != nullptr; }, 2000));
    EXPECT_TRUE(dialogs.shown().empty());

    type("admin");
    // The password typed next goes to the focused widget, so login succeeds only if Alt+P has
    // moved the focus to the password field.
    key(Qt::Key_P, Qt::AltModifier);
    type("secret1");
    key(Qt::Key_Return);
    EXPECT_EQ(test::visible_window<ui::PolicyDialog>(), nullptr);  // accepted at registration
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen<ui::DashboardWindow>() != nullptr; }, 5000));
    auto* main = screen<ui::DashboardWindow>();
    EXPECT_EQ(main->menu_buttons().size(), 18);
    EXPECT_EQ(session::current_role(), "Admin");

    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar(db, "SELECT username || '|' || hostel_name FROM user"), "admin|Maple House");

    // Logout writes the queue at once and shows a fresh login screen.
    QTest::mouseClick(main->menu_buttons().last().button, Qt::LeftButton);
    // Read straight from the file, so the count is 1 only if logout itself has written the row.
    EXPECT_EQ(stored_log_rows("Logout"), 1);
    EXPECT_EQ(session::current_user(), "");
    EXPECT_EQ(session::current_role(), "");
    ASSERT_NE(screen<ui::LoginWindow>(), nullptr);
    // The login page has been loaded twice by now: logout stored the first entry, and only the
    // second is still queued.
    EXPECT_EQ(stored_log_rows("Login Page"), 1);  // the new screen's entry waits in the queue
    EXPECT_EQ(test::log_entries().back()[1], "Login Page");
}

// Both logins happen in one app object, so anything kept from the Admin session, such as its 18
// menu buttons, would show up where Staff must have 11.
TEST_F(FirstRun, AnotherUserAfterLogoutSeesTheirOwnHeaderAndSidebar) {
    test::seed_user("boss", "pw111111", "Admin");
    test::seed_user("sam", "pw222222", "Staff");
    test::seed_hostel();
    start();
    auto login_as = [&](const QString& user, const QString& pass) {
        auto* login = screen<ui::LoginWindow>();
        ASSERT_NE(login, nullptr);
        QTest::keyClicks(login->findChild<QLineEdit*>("loginUsername"), user);
        QTest::keyClicks(login->findChild<QLineEdit*>("loginPassword"), pass);
        QTest::mouseClick(login->findChild<QPushButton*>("loginButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen<ui::DashboardWindow>() != nullptr; }, 5000));
    };
    login_as("boss", "pw111111");
    EXPECT_EQ(screen<ui::DashboardWindow>()->menu_buttons().size(), 18);
    screen<ui::DashboardWindow>()->logout();
    login_as("sam", "pw222222");
    auto* main = screen<ui::DashboardWindow>();
    EXPECT_EQ(main->menu_buttons().size(), 11);
    EXPECT_EQ(main->findChild<QLabel*>("userLabel")->text(), QStringLiteral("👤 sam - Staff"));
}

}  // namespace
