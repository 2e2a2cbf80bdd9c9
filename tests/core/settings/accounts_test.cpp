/*
 * Exercises the user administration behind the settings page: adding, editing and deleting
 * accounts, changing one's own password and the admin check. Calls go through the settings
 * functions, and the stored rows are then read over a separate connection. Bad input is reported
 * by distinct exception types, except in change_own_password, which returns a result value for the
 * mistakes a user can make. A refused call must leave the table as it was.
 */
#include <gtest/gtest.h>

#include "session/passwords.h"
#include "settings/accounts.h"
#include "support/db_check.h"
#include "support/seed_rows.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;

namespace {

class UserAccounts : public test::AppTest {};

TEST_F(UserAccounts, AddUserStoresOnlyHashesTrimmedAndRefusesDuplicatesAndBlanks) {
    // Fixes the time so that created_date can be compared exactly.
    util::ScopedFixedClock clock("2026-03-05 10:00:00");
    settings::add_user("  clerk ", " x ", " c@d.e ", "Staff", " river ");
    auto db = test::open_main_db();
    auto row = test::rows(db,
                          "SELECT username, password, role, email, recovery_word, created_date, "
                          "policy_accepted FROM user")[0];
    EXPECT_EQ(row[0], "clerk");
    EXPECT_TRUE(session::verify_password("x", row[1]));  // a one-character password is accepted here
    EXPECT_EQ(row[2], "Staff");
    EXPECT_EQ(row[3], "c@d.e");
    EXPECT_NE(row[4], "river");
    EXPECT_TRUE(session::verify_password("river", row[4]));
    EXPECT_EQ(row[5], "2026-03-05 10:00:00");  // UTC; the tests run with TZ=UTC
    EXPECT_EQ(row[6], "0");

    // The name is already taken by the trimmed one stored above, although that was typed with
    // blanks around it.
    EXPECT_THROW(settings::add_user("clerk", "y", "e@f.g", "Admin", "w"), settings::DuplicateUsername);
    // Two blanks are empty after trimming, so they count as a missing password.
    EXPECT_THROW(settings::add_user("other", "  ", "e@f.g", "Admin", "w"), settings::ValidationError);
    EXPECT_THROW(settings::add_user("other", "p", "e@f.g", "Admin", ""), settings::ValidationError);
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM user"), 1);
}

TEST_F(UserAccounts, TheLastAdminCanNeitherBeDeletedNorLoseTheRole) {
    long long boss = test::seed_user("boss", "Admin");
    long long clerk = test::seed_user("clerk", "Staff");

    // The first argument is the account to remove, the second the name of the user who asks for
    // it.
    EXPECT_THROW(settings::delete_user(boss, "clerk"), settings::Refused);
    // Demoting the only administrator would lock everyone out of administration just as deleting
    // it would, so edit_user needs the same guard. The empty last argument means no new password.
    EXPECT_THROW(settings::edit_user(boss, "b@x.y", "Manager", ""), settings::Refused);
    EXPECT_THROW(settings::delete_user(clerk, "clerk"), settings::Refused);  // own account
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar(db, "SELECT role FROM user WHERE username = 'boss'"), "Admin");

    // With a second administrator either one may go.
    long long second = test::seed_user("second", "Admin");
    settings::edit_user(boss, "new@x.y", "Manager", "");
    EXPECT_EQ(test::rows(db, "SELECT email, role FROM user WHERE username = 'boss'")[0],
              (std::vector<std::string>{"new@x.y", "Manager"}));
    // Boss became a Manager above, so second is the only administrator left.
    EXPECT_THROW(settings::delete_user(second, "boss"), settings::Refused);  // now the last one
    // Removing a user who is not an administrator is allowed; clerk and second remain, which makes
    // the 2 below.
    settings::delete_user(boss, "second");
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM user"), 2);
}

TEST_F(UserAccounts, DeletingAUserKeepsItsExpenses) {
    test::seed_user("boss", "Admin");
    long long other = test::seed_user("other", "Admin");
    // An expense that points at the user about to go. With foreign keys enforced, deleting the
    // user would take this row along, so the deletion must avoid that cascade.
    test::exec_main("INSERT INTO expenses (user_id, expense_type, expense_category, price) VALUES (" +
                    std::to_string(other) + ", 'Repair', 'Maintenance', 10)");
    settings::delete_user(other, "boss");
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM expenses"), 1);
}

TEST_F(UserAccounts, EditKeepsTheHashWithoutANewPasswordAndReplacesItWithOne) {
    long long id = test::seed_user("boss", "Admin");
    auto db = test::open_main_db();
    const std::string before = test::scalar(db, "SELECT password FROM user");
    // Blanks alone count as no new password. If they were hashed, the user would be locked out by
    // an edit of the email.
    settings::edit_user(id, "e@x.y", "Admin", "   ");
    EXPECT_EQ(test::scalar(db, "SELECT password FROM user"), before);
    settings::edit_user(id, "e@x.y", "Admin", " n3w ");
    EXPECT_TRUE(session::verify_password("n3w", test::scalar(db, "SELECT password FROM user")));
    EXPECT_THROW(settings::edit_user(id, "  ", "Admin", ""), settings::ValidationError);
    // No user has this id, so the edit must fail and not pass as an update of zero rows.
    EXPECT_THROW(settings::edit_user(id + 10, "e@x.y", "Admin", ""), Error);
}

TEST_F(UserAccounts, OwnPasswordChecksRunInOrder) {
    test::seed_user("boss", "Admin");
    using R = settings::PasswordChange;
    // The checks run from missing fields through mismatch and weakness to the wrong current
    // password. The weak samples fail for different reasons: abcdefgh has no digit, abc1234 has
    // only seven characters and 12345678 has no letter.
    struct Case {
        const char *current, *next, *confirm;
        R expected;
    } cases[] = {
        {"", "abcdefg1", "abcdefg1", R::MissingFields},
        {"secret123", "abcdefg1", "abcdefg2", R::Mismatch},
        {"wrong", "abcdefgh", "abcdefgh", R::Weak},  // weak is reported before a wrong current password
        {"secret123", "abc1234", "abc1234", R::Weak},
        {"secret123", "12345678", "12345678", R::Weak},
        {"wrong", "abcdefg1", "abcdefg1", R::WrongCurrent},
    };
    auto db = test::open_main_db();
    const std::string stored = test::scalar(db, "SELECT password FROM user");
    for (const auto& c : cases) {
        EXPECT_EQ(settings::change_own_password("boss", c.current, c.next, c.confirm), c.expected) << c.next;
        // Checked after each case, so a change that slipped through is reported next to the input
        // that caused it.
        EXPECT_EQ(test::scalar(db, "SELECT password FROM user"), stored);
    }
    EXPECT_EQ(settings::change_own_password("boss", " secret123 ", " abcdefg1 ", "abcdefg1"), R::Changed);
    EXPECT_TRUE(session::verify_password("abcdefg1", test::scalar(db, "SELECT password FROM user")));
    // An unknown user is thrown as an error, since none of the result values describes it.
    EXPECT_THROW(settings::change_own_password("ghost", "secret123", "abcdefg1", "abcdefg1"), Error);
}

TEST_F(UserAccounts, IsAdminReadsTheStoredRoleInAnyCase) {
    // Stored in lower case on purpose, unlike the Admin used in the other tests.
    test::seed_user("a", "admin");
    test::seed_user("b", "Manager");
    EXPECT_TRUE(settings::is_admin("a"));
    EXPECT_FALSE(settings::is_admin("b"));
    EXPECT_FALSE(settings::is_admin("nobody"));
}

}  // namespace
