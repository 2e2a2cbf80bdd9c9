/*
 * Drives the password recovery window from the login screen's link to its end, and compares what
 * the user sees with what the database and the log hold. The fixture seeds two accounts and clicks
 * the link, so each test starts at step 1 with the window open. Tests find widgets by object name,
 * type and click, then read the current step, the recorded message boxes and the stored password.
 * The second account shows that a reset changes one row and that one account's recovery word does
 * not serve another.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "session/accounts.h"
#include "session/passwords.h"
#include "support/db_check.h"
#include "support/seed_accounts.h"
#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "ui/forms/forgot_password_window.h"
#include "ui/forms/login_window.h"

using namespace bunkhold;
using test::BoxKind;

namespace {

class PasswordRecovery : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        test::seed_user("Carol", "oldpass1", "Manager", "sunflower");
        test::seed_user("Dave", "davepass1", "Staff", "pebble");
        host = std::make_unique<test::ScreenHost>();
        login = new ui::LoginWindow(host.get(), [](const QString&) {});
        host->put(login);
        QTest::mouseClick(login->findChild<QPushButton*>("forgotPasswordLink"), Qt::LeftButton);
        window = test::visible_window<ui::ForgotPasswordWindow>();
        ASSERT_NE(window, nullptr);
    }
    // The host goes before the base fixture is torn down, the reverse of SetUp. The raw pointers
    // login and window must not be used after this.
    void TearDown() override {
        host.reset();
        AppTest::TearDown();
    }
    QLineEdit* field(const char* name) { return window->findChild<QLineEdit*>(name); }
    void click(const char* name) { QTest::mouseClick(window->findChild<QPushButton*>(name), Qt::LeftButton); }
    // Clears first because keyClicks types into whatever is already there, and several tests fill
    // the same field more than once.
    void enter(const char* name, const QString& text) {
        field(name)->clear();
        QTest::keyClicks(field(name), text);
    }
    QString reset_hint() { return window->findChild<QLabel*>("resetHint")->text(); }
    // Opens the database anew on each call, so the value is what has been stored and not something
    // the window still holds. Callers pass it to verify_password instead of comparing text.
    std::string stored_password(const char* user) {
        auto db = test::open_main_db();
        return test::scalar(db, std::string("SELECT password FROM user WHERE username = '") + user + "'");
    }

    std::unique_ptr<test::ScreenHost> host;
    ui::LoginWindow* login = nullptr;
    ui::ForgotPasswordWindow* window = nullptr;
};

TEST_F(PasswordRecovery, ThreeStepsResetThePasswordAndClose) {
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->current_step(), 1);

    enter("recoveryUsername", "carol");
    click("recoveryNext1");
    EXPECT_EQ(dialogs.last().title, "Not Found");
    EXPECT_EQ(dialogs.last().text, "No account found for username:\n'carol'");
    EXPECT_EQ(window->current_step(), 1);

    // Surrounding blanks are dropped but case counts: "carol" was refused above, while "  Carol "
    // is accepted and shown as "Carol" in the hint.
    enter("recoveryUsername", "  Carol ");
    click("recoveryNext1");
    EXPECT_EQ(window->current_step(), 2);
    EXPECT_EQ(window->findChild<QLabel*>("recoveryHint")->text(),
              "Logged in as:  Carol\nEnter the recovery word set during registration.");

    // "tulip" is wrong outright and "Sunflower" differs from the seeded word only in case, so the
    // comparison is case-sensitive. These two tries are the two Step 2 failures counted at the
    // end.
    for (const char* wrong : {"tulip", "Sunflower"}) {
        enter("recoveryWord", wrong);
        click("recoveryNext2");
        EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
        EXPECT_EQ(dialogs.last().title, "Incorrect");
        EXPECT_EQ(field("recoveryWord")->text(), "");
        EXPECT_EQ(window->current_step(), 2);
    }
    enter("recoveryWord", " sunflower ");
    click("recoveryNext2");
    EXPECT_EQ(window->current_step(), 3);

    // Both entries match, so only the length rule can refuse them: five characters here, while
    // "abcdef" below has exactly the required six.
    enter("newPassword", "abcde");
    enter("confirmPassword", "abcde");
    click("resetPasswordButton");
    EXPECT_EQ(reset_hint(), "Password must be at least 6 characters.");

    enter("newPassword", "abcdef");
    enter("confirmPassword", "abcdeX");
    click("resetPasswordButton");
    EXPECT_EQ(reset_hint(), "Passwords do not match. Please try again.");
    EXPECT_EQ(field("newPassword")->text(), "abcdef");
    EXPECT_EQ(field("confirmPassword")->text(), "");

    // The mismatch emptied the confirmation field, so a second click without typing meets the
    // check for empty fields.
    click("resetPasswordButton");
    EXPECT_EQ(reset_hint(), "Both fields are required.");

    // Read before the reset and compared afterwards, so the test does not depend on the form in
    // which the recovery word is stored.
    const std::string recovery_before = [] {
        auto db = test::open_main_db();
        return test::scalar(db, "SELECT recovery_word FROM user WHERE username = 'Carol'");
    }();
    enter("confirmPassword", "abcdef");
    click("resetPasswordButton");
    EXPECT_EQ(dialogs.last().kind, BoxKind::Information);
    EXPECT_EQ(dialogs.last().title, "Success");
    EXPECT_FALSE(window->isVisible());

    EXPECT_TRUE(session::verify_password("abcdef", stored_password("Carol")));
    EXPECT_TRUE(session::verify_password("davepass1", stored_password("Dave")));
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar(db, "SELECT recovery_word FROM user WHERE username = 'Carol'"), recovery_before);

    int failed = 0;
    for (const auto& e : test::log_entries())
        if (e[1] == "Password Recovery - Step 2 Failed") ++failed;
    EXPECT_EQ(failed, 2);
    EXPECT_TRUE(test::has_log("Password Recovery - Step 1 Failed", "Username 'carol' not found"));
    EXPECT_TRUE(test::has_log("Password Reset", "Password successfully reset via recovery"));
}

TEST_F(PasswordRecovery, GoingBackAsksAgainAndAnotherAccountReplacesTheVerifiedOne) {
    enter("recoveryUsername", "Carol");
    click("recoveryNext1");
    enter("recoveryWord", "sunflower");
    click("recoveryNext2");
    ASSERT_EQ(window->current_step(), 3);
    // Left in the field on purpose: when step 3 is reached again for Dave, it must be empty.
    enter("newPassword", "typed1");

    click("recoveryBack3");
    EXPECT_EQ(window->current_step(), 2);
    EXPECT_EQ(field("recoveryWord")->text(), "");
    EXPECT_TRUE(window->findChild<QLabel*>("recoveryHint")->text().contains("Carol"));

    click("recoveryBack2");
    EXPECT_EQ(field("recoveryUsername")->text(), "Carol");
    enter("recoveryUsername", "Dave");
    click("recoveryNext1");
    EXPECT_EQ(window->verified_username(), "Dave");
    enter("recoveryWord", "sunflower");  // Carol's word does not open Dave's account
    click("recoveryNext2");
    EXPECT_EQ(window->current_step(), 2);
    enter("recoveryWord", "pebble");
    click("recoveryNext2");
    ASSERT_EQ(window->current_step(), 3);
    EXPECT_EQ(field("newPassword")->text(), "");
    enter("newPassword", "dave-new");
    enter("confirmPassword", "dave-new");
    click("resetPasswordButton");

    EXPECT_TRUE(session::verify_password("dave-new", stored_password("Dave")));
    EXPECT_TRUE(session::verify_password("oldpass1", stored_password("Carol")));
}

TEST_F(PasswordRecovery, EmptyFieldsWarnAndCancelWritesNothing) {
    click("recoveryNext1");
    EXPECT_EQ(dialogs.last().title, "Missing Field");
    EXPECT_EQ(dialogs.last().text, "Please enter your username.");
    enter("recoveryUsername", "Carol");
    click("recoveryNext1");
    // Three blanks count as an empty recovery word, so the user gets the missing-field text.
    enter("recoveryWord", "   ");
    click("recoveryNext2");
    EXPECT_EQ(dialogs.last().text, "Please enter your recovery word.");
    click("recoveryBack2");
    click("recoveryCancel");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(session::verify_password("oldpass1", stored_password("Carol")));
}

}  // namespace
