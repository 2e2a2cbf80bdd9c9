/*
 * Drives the settings page through its named widgets and compares what it shows with what it
 * stores. A test opens the page, types and clicks as a user would, then reads the recorded message
 * boxes, the rows of the main database and the log entries. The fixture seeds two accounts, logs
 * the admin one in and owns the page, so the helpers can look widgets up in whichever page was
 * opened last. Rows that a test wants the page to start from are written before it is opened, and
 * boxes are read straight after the click that caused them, because later ones take their place as
 * the last.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

#include "session/currency.h"
#include "session/passwords.h"
#include "session/state.h"
#include "support/db_check.h"
#include "support/seed_rows.h"
#include "support/temp_home.h"
#include "support/ui_input.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/user_dialogs.h"

using namespace bunkhold;
using test::child;
using test::click;
using test::type_into;

namespace {

// The `dialogs` recorder that the tests read comes from the base fixture; this one adds the
// accounts and the page.
class SettingsUi : public test::AppTest {
protected:
    void SetUp() override {
        test::AppTest::SetUp();
        // The ids are kept because the session needs the admin's, and the log text of a deletion
        // contains the other one.
        boss_id = test::seed_user("boss", "Admin");
        clerk_id = test::seed_user("clerk", "Staff");
        session::set_logged_in("boss", "Admin", boss_id);
    }
    // Replaces the page of an earlier call. It has no Qt parent, so the fixture's pointer is its
    // sole owner and the returned pointer is good only until the next call or the end of the test.
    ui::SettingsPage* open(int tab = 0) {
        page = std::make_unique<ui::SettingsPage>(nullptr, "boss");
        page->resize(1000, 800);
        page->show();
        // A page without tabs may have no notebook, as in the restricted view, so the tab is
        // chosen only if there is one.
        if (page->notebook()) page->notebook()->setCurrentIndex(tab);
        // Boxes shown while the page was being built are dropped, so `dialogs.last()` speaks of
        // the test's own clicks.
        dialogs.clear();
        return page.get();
    }
    QTableWidget* users() { return child<QTableWidget>(page.get(), "usersTable"); }
    // Finds the row by the user name in column 1. A name that is not listed leaves the selection
    // as it was and reports nothing, so a misspelt name shows up only in the checks that follow.
    void select_user(const QString& name) {
        auto* t = users();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 1)->text() == name) t->selectRow(r);
    }
    long long boss_id = 0, clerk_id = 0;
    // As a member of the derived fixture it is destroyed after TearDown but before the base
    // fixture's members.
    std::unique_ptr<ui::SettingsPage> page;
};

TEST_F(SettingsUi, OtherRolesSeeOnlyTheRestrictedViewAndOneDeniedEntry) {
    for (const char* role : {"Manager", "Staff"}) {
        session::set_logged_in("clerk", role, clerk_id);
        test::log_entries();  // flush what went before
        auto db = test::open_log_db();
        // Counted anew in each round, because the entry of the first role is still in the log when
        // the second role is tried.
        const long long before = test::scalar_int(db, "SELECT COUNT(*) FROM logs");
        ui::SettingsPage p(nullptr, "clerk");
        EXPECT_EQ(child<QLabel>(&p, "accessRestrictedLabel")->text(), "⛔ Access Restricted");
        // The tabs must not exist at all; hiding them would fail here.
        EXPECT_EQ(p.findChild<QTabWidget*>(), nullptr);
        auto entries = test::log_entries();
        // Exactly one more entry also proves that a refused opening writes none of the usual
        // opening entries.
        ASSERT_EQ(entries.size(), std::size_t(before + 1));
        EXPECT_EQ(entries.back(), (std::vector<std::string>{
                                      "clerk", "Access Denied",
                                      std::string("Attempted to open Settings with ") + role + " role"}));
    }
}

TEST_F(SettingsUi, OpeningWritesFiveEntriesInOrderAndBuildsFourTabs) {
    open();
    std::vector<std::string> actions;
    // An entry is user, action, detail, so index 1 is the action. The whole log is compared, which
    // means that seeding and logging in must not write entries of their own.
    for (const auto& e : test::log_entries()) actions.push_back(e[1]);
    EXPECT_EQ(actions, (std::vector<std::string>{"Open Setting Page", "Open General Settings",
                                                 "Open User Management Tab", "Open System Settings Tab",
                                                 "Open Backup Settings Tab"}));
    QStringList tabs;
    for (int i = 0; i < page->notebook()->count(); ++i) tabs << page->notebook()->tabText(i);
    // In a Qt tab label a single ampersand marks a shortcut key, so the text holds two of them to
    // draw one.
    EXPECT_EQ(tabs, (QStringList{"🏢 General Settings", "👥 User Management", "⚙️ System Settings",
                                 "💾 Backup && Restore"}));
}

TEST_F(SettingsUi, HostelFormRefusesMissingFieldsThenSavesAndSetsTheCurrency) {
    test::seed_hostel("Maple House", "Lahore");
    open();
    EXPECT_EQ(child<QLineEdit>(page.get(), "hostelNameEdit")->text(), "Maple House");
    // Blanks alone must count as a missing value, not as a phone number.
    type_into(page.get(), "phoneEdit", "   ");
    click(page.get(), "saveHostelButton");
    EXPECT_EQ(dialogs.last().title, "Validation Error");
    EXPECT_EQ(dialogs.last().text, "Please fill all required fields (*)");

    type_into(page.get(), "phoneEdit", "0311");
    // The phone number is valid by now, so the year is the one thing left to refuse.
    type_into(page.get(), "establishedYearEdit", "20x0");
    click(page.get(), "saveHostelButton");
    EXPECT_EQ(dialogs.last().text, "Established year must be numeric");

    type_into(page.get(), "establishedYearEdit", "2001");
    // The blanks around the name are there to be trimmed: the database, the user rows and the log
    // are all expected to hold "Oak Lodge".
    type_into(page.get(), "hostelNameEdit", " Oak Lodge ");
    auto* country = child<QComboBox>(page.get(), "countryCombo");
    country->setCurrentText("India");
    // The label follows the chosen country at once, before anything is saved.
    EXPECT_EQ(child<QLabel>(page.get(), "currencyLabel")->text(), "INR (₹)");
    click(page.get(), "saveHostelButton");
    EXPECT_EQ(dialogs.last().title, "Success");
    EXPECT_EQ(dialogs.last().text, "Hostel information saved successfully!\nCurrency set to: INR (₹)");

    auto db = test::open_main_db();
    EXPECT_EQ(test::rows(db, "SELECT hostel_name, phone_number, established_year FROM hostel"),
              (std::vector<std::vector<std::string>>{{"Oak Lodge", "0311", "2001"}}));
    // Saving also carries the new name into the user rows, checked here on an account other than
    // the one logged in.
    EXPECT_EQ(test::scalar(db, "SELECT hostel_name FROM user WHERE username = 'clerk'"), "Oak Lodge");
    // The session keeps the symbol alone, while the log entry below names the currency by its code
    // and the label shows both.
    EXPECT_EQ(session::get_currency(), "₹");
    EXPECT_TRUE(test::has_log("Update Hostel Settings", "Hostel info updated (Oak Lodge) | Currency: INR"));
}

TEST_F(SettingsUi, AFailedCurrencySaveIsShownAsAFailure) {
    test::seed_hostel();
    open();
    // Both triggers are made after the page is open, so it is the save that meets them. Updating
    // and inserting are both blocked, so the save fails whichever way it writes the setting.
    test::exec_main(
        "CREATE TRIGGER no_settings BEFORE UPDATE ON app_settings BEGIN SELECT RAISE(ABORT, 'locked'); END");
    test::exec_main(
        "CREATE TRIGGER no_new_settings BEFORE INSERT ON app_settings BEGIN SELECT RAISE(ABORT, 'locked'); "
        "END");
    click(page.get(), "saveHostelButton");
    EXPECT_EQ(dialogs.last().kind, test::BoxKind::Error);
    // Only the start is compared, because the reason of the failure follows on the next line of
    // the text.
    EXPECT_TRUE(dialogs.last().text.startsWith("Failed to save hostel settings:\n"))
        << dialogs.last().text.toStdString();
    // A failure may leave neither a success box nor an entry that claims the update.
    EXPECT_FALSE(dialogs.any(test::BoxKind::Information));
    EXPECT_FALSE(test::has_log("Update Hostel Settings"));
}

TEST_F(SettingsUi, OwnPasswordChangeReportsEachRefusalAndThenStoresTheHash) {
    open(1);
    // The rows also fix the order of the checks. The third has a wrong current password as well as
    // a weak new one and must be told of the weakness, so strength is checked before the current
    // password. "abcdefgh" has its 8 characters but no digit. The last row has blanks around each
    // value and succeeds, so the values are trimmed before they are compared.
    struct Case {
        const char *current, *next, *confirm, *title, *text;
    } cases[] = {
        {"", "abcdefg1", "abcdefg1", "Validation Error", "Please fill all password fields"},
        {"secret123", "abcdefg1", "abcdefg9", "Error", "New passwords do not match"},
        {"wrong", "abcdefgh", "abcdefgh", "Weak Password",
         "Password must be at least 8 characters with both letters and numbers"},
        {"wrong", "abcdefg1", "abcdefg1", "Error", "Current password is incorrect"},
        {" secret123 ", "abcdefg1 ", " abcdefg1", "Success", "Password changed successfully!"},
    };
    for (const auto& c : cases) {
        type_into(page.get(), "currentPasswordEdit", c.current);
        type_into(page.get(), "newPasswordEdit", c.next);
        type_into(page.get(), "confirmPasswordEdit", c.confirm);
        click(page.get(), "changePasswordButton");
        EXPECT_EQ(dialogs.last().title, c.title);
        EXPECT_EQ(dialogs.last().text, c.text);
    }
    EXPECT_EQ(child<QLineEdit>(page.get(), "currentPasswordEdit")->echoMode(), QLineEdit::Password);
    // The last round succeeded, and a success empties the field.
    EXPECT_TRUE(child<QLineEdit>(page.get(), "newPasswordEdit")->text().isEmpty());
    auto db = test::open_main_db();
    // The check uses the password without blanks: "abcdefg1 " was typed, and the hash must be that
    // of "abcdefg1".
    EXPECT_TRUE(session::verify_password(
        "abcdefg1", test::scalar(db, "SELECT password FROM user WHERE username = 'boss'")));
    EXPECT_TRUE(test::has_log("Password Changed", "User changed own password"));
}

TEST_F(SettingsUi, AddUserDialogMasksBothSecretsAndRefusesADuplicate) {
    open(1);
    click(page.get(), "addUserButton");
    // The dialog is a child of the page, which is how it is found here and how its absence is
    // checked later.
    auto* dialog = page->findChild<ui::AddUserDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(child<QLineEdit>(dialog, "addPasswordEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(dialog, "addRecoveryWordEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QComboBox>(dialog, "addRoleCombo")->currentText(), "Staff");

    type_into(dialog, "addUsernameEdit", "clerk");
    type_into(dialog, "addPasswordEdit", "p");
    type_into(dialog, "addEmailEdit", "c@x.y");
    type_into(dialog, "addRecoveryWordEdit", "tulip");
    click(dialog, "saveUserButton");
    EXPECT_EQ(dialogs.last().text, "Username already exists!");
    // After a refusal the dialog stays open with its fields, so the second attempt changes just
    // the name and the role.
    EXPECT_TRUE(dialog->isVisible());

    type_into(dialog, "addUsernameEdit", " manny ");
    child<QComboBox>(dialog, "addRoleCombo")->setCurrentText("Manager");
    click(dialog, "saveUserButton");
    EXPECT_EQ(dialogs.last().text, "User 'manny' created successfully!");
    // Pending events have to run before the closed dialog can be expected to be gone from the
    // page.
    test::settle();
    EXPECT_EQ(page->findChild<ui::AddUserDialog*>(), nullptr);
    // The two seeded accounts and the new one: the list is reloaded after the save.
    EXPECT_EQ(users()->rowCount(), 3);

    auto db = test::open_main_db();
    auto row = test::rows(db, "SELECT role, recovery_word FROM user WHERE username = 'manny'");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], "Manager");
    // The recovery word is stored as a hash, like a password, so it is verified and not compared
    // as text.
    EXPECT_TRUE(session::verify_password("tulip", row[0][1]));
    EXPECT_TRUE(test::has_log("Add User", "Added user: manny (Manager)"));
    // Index 2 is the detail text; the recovery word must not turn up in it in any entry.
    for (const auto& e : test::log_entries()) EXPECT_EQ(e[2].find("tulip"), std::string::npos);
}

TEST_F(SettingsUi, EditUserChangesEmailAndRoleButTheLastAdminKeepsTheRole) {
    open(1);
    // Nothing is selected yet, so no dialog may open.
    click(page.get(), "editUserButton");
    EXPECT_EQ(dialogs.last().text, "Please select a user to edit.");

    select_user("clerk");
    click(page.get(), "editUserButton");
    auto* dialog = page->findChild<ui::EditUserDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(child<QComboBox>(dialog, "editRoleCombo")->currentText(), "Staff");
    type_into(dialog, "editEmailEdit", "new@x.y");
    child<QComboBox>(dialog, "editRoleCombo")->setCurrentText("Manager");
    click(dialog, "saveChangesButton");
    EXPECT_EQ(dialogs.last().text, "User updated successfully!");
    // Lets the closed dialog go first; otherwise the search for the second dialog below could find
    // this one.
    test::settle();
    auto db = test::open_main_db();
    EXPECT_EQ(test::rows(db, "SELECT email, role FROM user WHERE username = 'clerk'")[0],
              (std::vector<std::string>{"new@x.y", "Manager"}));

    select_user("boss");
    click(page.get(), "editUserButton");
    dialog = page->findChild<ui::EditUserDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The other account has just become a Manager, so this is the only Admin left and the change
    // would leave none.
    child<QComboBox>(dialog, "editRoleCombo")->setCurrentText("Staff");
    click(dialog, "saveChangesButton");
    EXPECT_EQ(dialogs.last().kind, test::BoxKind::Error);
    EXPECT_TRUE(dialogs.last().text.contains("last account with the role Admin"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(test::scalar(db, "SELECT role FROM user WHERE username = 'boss'"), "Admin");
}

TEST_F(SettingsUi, DeleteRefusesTheOwnAccountAsksAndDeletesAnother) {
    open(1);
    click(page.get(), "deleteUserButton");
    EXPECT_EQ(dialogs.last().text, "Please select a user to delete.");

    select_user("boss");
    click(page.get(), "deleteUserButton");
    EXPECT_EQ(dialogs.last().text, "You cannot delete your own account!");

    select_user("clerk");
    // The answer is set before the click, because the question is asked and answered within it.
    dialogs.next_answer(test::Answer::No);
    click(page.get(), "deleteUserButton");
    EXPECT_EQ(dialogs.last().text, "Delete user 'clerk'?\nThis cannot be undone.");
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM user"), 2);

    // The row is still selected after the refusal. No answer is set this time and the deletion
    // goes through, so the scripted dialogs agree by default.
    click(page.get(), "deleteUserButton");
    EXPECT_EQ(dialogs.last().title, "Deleted");
    EXPECT_EQ(dialogs.last().text, "User 'clerk' deleted successfully.");
    // The account chosen went, the own one stayed, in the database and in the list.
    EXPECT_EQ(test::rows(db, "SELECT username FROM user"), (std::vector<std::vector<std::string>>{{"boss"}}));
    ASSERT_EQ(users()->rowCount(), 1);
    EXPECT_EQ(users()->findItems("boss", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(test::log_entries().back(),
              (std::vector<std::string>{"boss", "Delete User",
                                        "Deleted user: clerk (ID: " + std::to_string(clerk_id) + ")"}));
}

TEST_F(SettingsUi, AStoredNonAdminRoleHidesTheAccountsSection) {
    test::exec_main("UPDATE user SET role = 'Staff' WHERE username = 'boss'");
    open(1);  // current_role still reads "Admin"
    // The page itself opens by the role in the session, but the accounts section goes by the role
    // stored in the database, so a role taken away there counts even while the session still has
    // the old one.
    EXPECT_NE(page->notebook(), nullptr);
    EXPECT_EQ(page->findChild<QTableWidget*>("usersTable"), nullptr);
}

}  // namespace
