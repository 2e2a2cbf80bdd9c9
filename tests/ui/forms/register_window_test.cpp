/*
 * Covers the form that registers the admin account, from the first key press to the stored row.
 * Pressing the button validates the fields first, then opens the policy dialog, and the account is
 * written only once the policy has been accepted. A refused form therefore must leave three things
 * untouched: no dialog, no row in the user table and no call of the success callback. The fixture
 * offers a row count and a callback counter to check the last two.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "session/passwords.h"
#include "session/state.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "ui/forms/policy_dialog.h"
#include "ui/forms/register_window.h"

using namespace bunkhold;
using test::BoxKind;

namespace {

class RegisterScreen : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        host = std::make_unique<test::ScreenHost>();
        form = new ui::RegisterWindow(host.get(), [this] { ++successes; });
        host->put(form);
    }
    // Destroys the screen before the base fixture is torn down; its success callback refers to
    // this object.
    void TearDown() override {
        host.reset();
        AppTest::TearDown();
    }
    QLineEdit* field(const char* name) { return form->findChild<QLineEdit*>(name); }
    // Opens the database for each count, so a test can compare the number of rows before and after
    // a step.
    long long users() {
        auto db = test::open_main_db();
        return test::scalar_int(db, "SELECT COUNT(*) FROM user");
    }

    std::unique_ptr<test::ScreenHost> host;
    ui::RegisterWindow* form = nullptr;
    // A count instead of a flag, so that a callback called twice would fail the test too.
    int successes = 0;
};

// The test inserts nothing itself: the nine meals and four room types must be there as a result of
// the setup that shows the form.
TEST_F(RegisterScreen, TheDefaultCatalogueExistsOnceTheFormIsShown) {
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM meal"), 9);
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room_type"), 4);
}

// Types into whatever widget has the focus instead of looking fields up by name, so a wrong step
// in the focus order puts text in the wrong field and fails the checks below.
TEST_F(RegisterScreen, KeyboardWalkRegistersAfterThePolicyIsAccepted) {
    // Return moves from field to field and, on the button, registers.
    QTest::keyClicks(QApplication::focusWidget(), " admin ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The outer blanks are trimmed on registration and the inner one is kept: the field still
    // holds " pw 1 ", but the stored password verifies as "pw 1".
    QTest::keyClicks(QApplication::focusWidget(), " pw 1 ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClicks(QApplication::focusWidget(), "admin@example.org");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "lantern");
    EXPECT_EQ(field("registerRecoveryWord")->text(), "lantern");
    EXPECT_EQ(field("registerPassword")->text(), " pw 1 ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->findChild<QPushButton*>("registerButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    auto* dialog = test::visible_window<ui::PolicyDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(users(), 0);  // nothing stored before the acceptance
    EXPECT_FALSE(dialog->close());
    // The focus widget belongs to the active window, so the Space below reaches the tick box only
    // after the dialog has become active.
    ASSERT_TRUE(test::wait_active(dialog));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // the tick box has the focus
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("policyAgree")->isChecked());
    QTest::mouseClick(dialog->findChild<QPushButton*>("policyAccept"), Qt::LeftButton);

    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(test::visible_toasts().contains("Admin user registered successfully!"));
    auto db = test::open_main_db();
    auto row = test::rows(db, "SELECT username, email, role, policy_accepted, password FROM user");
    // Stops the test here if the row is missing, because the lines below index into it.
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], "admin");
    EXPECT_EQ(row[0][1], "admin@example.org");
    EXPECT_EQ(row[0][2], "Admin");
    EXPECT_EQ(row[0][3], "1");
    EXPECT_TRUE(session::verify_password("pw 1", row[0][4]));
    EXPECT_EQ(session::current_user(), "admin");
    // The dialog logs before the account exists.
    EXPECT_EQ(test::log_entries()[0], (std::vector<std::string>{"Unknown", "Policy Accepted",
                                                                "User accepted policy during registration"}));
    EXPECT_TRUE(test::has_log("Admin Registered", "Admin account 'admin' created successfully"));
}

TEST_F(RegisterScreen, AnEmptyFieldStoresNothingAndAsksNothing) {
    QTest::keyClicks(field("registerUsername"), "admin");
    QTest::keyClicks(field("registerPassword"), "pw");
    // Only the email is unusable, and it holds blanks instead of nothing, so the check must look
    // at trimmed text.
    QTest::keyClicks(field("registerEmail"), "   ");
    QTest::keyClicks(field("registerRecoveryWord"), "lantern");
    QTest::mouseClick(form->findChild<QPushButton*>("registerButton"), Qt::LeftButton);

    EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
    EXPECT_EQ(dialogs.last().title, "Error");
    EXPECT_EQ(dialogs.last().text, "All fields are required!");
    EXPECT_EQ(test::visible_window<ui::PolicyDialog>(), nullptr);
    EXPECT_EQ(users(), 0);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(field("registerUsername")->text(), "admin");
    EXPECT_TRUE(test::has_log("Register Failed", "Attempted admin registration with missing fields"));
}

TEST_F(RegisterScreen, APasswordLongerThanBcryptReadsIsRefusedBeforeThePolicyDialog) {
    QTest::keyClicks(field("registerUsername"), "admin");
    // 73 ASCII letters are 73 bytes in UTF-8, one more than the 72 that bcrypt takes in. The other
    // fields are valid, so the length alone causes the refusal.
    QTest::keyClicks(field("registerPassword"), QString(73, 'p'));
    QTest::keyClicks(field("registerEmail"), "admin@example.org");
    QTest::keyClicks(field("registerRecoveryWord"), "lantern");
    QTest::mouseClick(form->findChild<QPushButton*>("registerButton"), Qt::LeftButton);

    EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
    EXPECT_TRUE(dialogs.last().text.startsWith("The password is too long: at most 72 bytes"))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(test::visible_window<ui::PolicyDialog>(), nullptr);
    EXPECT_EQ(users(), 0);
    EXPECT_EQ(successes, 0);
}

TEST_F(RegisterScreen, ScreenReadersNameEachFieldByItsLabel) {
    const std::pair<const char*, const char*> fields[] = {{"registerUsername", "Username"},
                                                          {"registerPassword", "Password"},
                                                          {"registerEmail", "Email"},
                                                          {"registerRecoveryWord", "Recovery Word"}};
    // The field name is added to the failure message, since all four checks share this line.
    for (const auto& [name, label] : fields) EXPECT_EQ(test::accessible_name(field(name)), label) << name;
}

}  // namespace
