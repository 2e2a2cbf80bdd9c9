/*
 * Exercises the login screen through key presses and mouse clicks: refused logins, a successful
 * one, the policy question and the keyboard shortcuts. A successful login sets the session user at
 * once, then asks for the policy if it is still open, and only after that starts the timer that
 * calls the hand-over callback. The fixture's callback collects the names it receives, so a test
 * can tell a login that is pending from one that has been handed over. Accounts are seeded by each
 * test, because the policy flag differs between them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "session/accounts.h"
#include "session/state.h"
#include "support/db_check.h"
#include "support/seed_accounts.h"
#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "ui/forms/forgot_password_window.h"
#include "ui/forms/login_window.h"
#include "ui/forms/policy_dialog.h"

using namespace bunkhold;
using test::BoxKind;

namespace {

class LoginScreen : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        host = std::make_unique<test::ScreenHost>();
        // The callback writes into this fixture, so the host is reset in TearDown while
        // handed_over still exists.
        login = new ui::LoginWindow(host.get(), [this](const QString& u) { handed_over << u; });
        host->put(login);
        username = login->findChild<QLineEdit*>("loginUsername");
        password = login->findChild<QLineEdit*>("loginPassword");
        button = login->findChild<QPushButton*>("loginButton");
    }
    void TearDown() override {
        host.reset();
        AppTest::TearDown();
    }
    // Empties both fields first, since the refused-login loop reuses one screen that keeps the
    // text of the previous case.
    void type(const QString& user, const QString& pass) {
        username->clear();
        password->clear();
        QTest::keyClicks(username, user);
        QTest::keyClicks(password, pass);
    }
    // Counts entries whose action is exactly "Login". "Login Page" and "Login Failed" entries are
    // left out, so the result is the number of successful logins.
    int login_entries() {
        int n = 0;
        for (const auto& e : test::log_entries())
            if (e[1] == "Login") ++n;
        return n;
    }

    std::unique_ptr<test::ScreenHost> host;
    ui::LoginWindow* login = nullptr;
    QLineEdit* username = nullptr;
    QLineEdit* password = nullptr;
    QPushButton* button = nullptr;
    QStringList handed_over;
};

TEST_F(LoginScreen, RefusedLoginsShowTheirBoxAndKeepTheText) {
    test::seed_user("Bob", "pass123", "Staff");
    struct Case {
        const char* user;
        const char* pass;
        BoxKind kind;
        const char* title;
        const char* text;
    };
    // Blanks alone count as an empty username. An unknown name, a name in the wrong case and a
    // wrong password all give the same box, so the message does not tell which part was wrong.
    const Case cases[] = {
        {"  ", "pass123", BoxKind::Warning, "Warning", "Please enter both username and password."},
        {"Bob", "", BoxKind::Warning, "Warning", "Please enter both username and password."},
        {"ghost", "pass123", BoxKind::Error, "Login Failed", "Invalid username or password."},
        {"BOB", "pass123", BoxKind::Error, "Login Failed", "Invalid username or password."},
        {"Bob", "wrong", BoxKind::Error, "Login Failed", "Invalid username or password."},
    };
    for (const Case& c : cases) {
        // Forgets the boxes of the previous case, so that the size check below means one box for
        // this case alone.
        dialogs.clear();
        type(c.user, c.pass);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1u) << c.user;
        EXPECT_EQ(dialogs.last().kind, c.kind);
        EXPECT_EQ(dialogs.last().title, c.title);
        EXPECT_EQ(dialogs.last().text, c.text);
        // The text stays exactly as typed, including the two blanks of the first case: trimming
        // applies to the values checked, not to the fields.
        EXPECT_EQ(username->text(), c.user);
        EXPECT_EQ(password->text(), c.pass);
    }
    EXPECT_EQ(session::current_user(), "");
    EXPECT_FALSE(login->handover_pending());
    EXPECT_TRUE(handed_over.isEmpty());
    EXPECT_TRUE(test::has_log("Login Page", "Login page loaded"));
    EXPECT_TRUE(test::has_log("Login Failed", "Incorrect password"));
}

TEST_F(LoginScreen, ALoginWelcomesAndHandsOverOneSecondLater) {
    test::seed_user("Bob", "pass123", "Staff");
    // Both values are trimmed before the check: the account is "Bob" with "pass123", and the
    // session name below has no blanks.
    type(" Bob ", " pass123 ");
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(session::current_user(), "Bob");
    EXPECT_EQ(session::current_role(), "Staff");
    EXPECT_TRUE(test::visible_toasts().contains("Login Successful! Welcome Bob (Staff)"));
    EXPECT_TRUE(login->handover_pending());
    EXPECT_TRUE(handed_over.isEmpty());  // not before the timer
    // qWaitFor keeps the event loop running so that the timer can fire. 5000 ms is an upper limit
    // for slow machines, and the wait ends as soon as a name arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !handed_over.isEmpty(); }, 5000));
    EXPECT_EQ(handed_over, QStringList{"Bob"});
    EXPECT_EQ(login_entries(), 1);
}

TEST_F(LoginScreen, APolicyNotYetAcceptedMustBeAcceptedFirst) {
    // The last argument, 0, seeds the account with the policy not yet accepted, which makes the
    // login stop at the dialog.
    test::seed_user("Bob", "pass123", "Staff", "blue", 0);
    type("Bob", "pass123");
    QTest::mouseClick(button, Qt::LeftButton);

    auto* dialog = test::visible_window<ui::PolicyDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(session::current_user(), "Bob");  // set before the question
    EXPECT_FALSE(login->handover_pending());

    // Closing or escaping does not get past it.
    EXPECT_FALSE(dialog->close());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    auto* accept = dialog->findChild<QPushButton*>("policyAccept");
    auto* agree = dialog->findChild<QCheckBox*>("policyAgree");
    EXPECT_FALSE(accept->isEnabled());
    // A click on a disabled button has no effect, so the dialog must still be open afterwards.
    QTest::mouseClick(accept, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    // Ticks, unticks and ticks again, to show that the button follows the box both ways and does
    // not stay enabled after the first tick.
    agree->click();
    EXPECT_TRUE(accept->isEnabled());
    agree->click();
    EXPECT_FALSE(accept->isEnabled());
    agree->click();
    QTest::mouseClick(accept, Qt::LeftButton);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(session::is_policy_accepted("Bob"));
    EXPECT_TRUE(test::has_log("Policy Accepted", "User accepted policy during registration"));
    EXPECT_TRUE(login->handover_pending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !handed_over.isEmpty(); }, 5000));
}

TEST_F(LoginScreen, KeysActOnlyOnTheActiveIdleScreen) {
    test::seed_user("Bob", "pass123", "Staff");
    // Alt+P and Alt+U jump to the password and the username, while Up and Down move between the
    // two fields. The focus is checked after each key, as the text typed next relies on it.
    QTest::keyClick(username, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), password);
    QTest::keyClick(password, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), username);
    QTest::keyClicks(username, "Bob");
    QTest::keyClick(username, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), password);
    QTest::keyClicks(password, "pass123");
    QTest::keyClick(password, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), username);

    // Return inside the recovery window does not log in behind it.
    QTest::mouseClick(login->findChild<QPushButton*>("forgotPasswordLink"), Qt::LeftButton);
    auto* recovery = test::visible_window<ui::ForgotPasswordWindow>();
    ASSERT_NE(recovery, nullptr);
    QTest::keyClick(recovery->findChild<QLineEdit*>("recoveryUsername"), Qt::Key_Return);
    EXPECT_EQ(session::current_user(), "");
    recovery->close();
    // The login screen ignores keys while another window is active, so the Return below would be
    // lost if it were sent before the host is active again.
    ASSERT_TRUE(test::wait_active(host.get()));

    QTest::keyClick(username, Qt::Key_Return);
    EXPECT_EQ(session::current_user(), "Bob");
    EXPECT_TRUE(login->handover_pending());
    // A second Return during the hand-over starts no second login.
    QTest::keyClick(password, Qt::Key_Return);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(login_entries(), 1);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(LoginScreen, ReturnWhileAnotherWindowIsActiveIsIgnored) {
    test::seed_user("Bob", "pass123", "Staff");
    // Valid credentials are filled in, so a Return that did reach the login screen would log Bob
    // in and the checks below would notice.
    type("Bob", "pass123");
    QWidget other;
    other.show();
    ASSERT_TRUE(test::wait_active(&other));
    QTest::keyClick(&other, Qt::Key_Return);
    EXPECT_EQ(session::current_user(), "");
    EXPECT_EQ(login_entries(), 0);
}

}  // namespace
