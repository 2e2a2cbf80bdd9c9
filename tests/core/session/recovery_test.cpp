/*
 * Walks the recovery steps in the order a user meets them: find the account, check the recovery
 * word, set a new password. Each step is judged by its return value and by the log entry it
 * leaves, and the reset is confirmed by logging in. The other tests cover the rules for a new
 * password and a reset whose account has gone in the meantime.
 */
#include <gtest/gtest.h>

#include "session/accounts.h"
#include "session/passwords.h"
#include "session/recovery.h"
#include "support/db_check.h"
#include "support/seed_accounts.h"
#include "support/temp_home.h"
#include "util/error.h"

using namespace bunkhold;
using session::NewPasswordProblem;

namespace {

class Recovery : public test::AppTest {};

TEST_F(Recovery, StepsFindTheAccountCheckTheWordAndResetOnlyThePassword) {
    test::seed_user("Carol", "oldpass1", "Manager", "sunflower");

    // Blanks around the name are dropped and the stored spelling comes back, but letter case
    // counts: carol does not find Carol.
    EXPECT_EQ(session::recovery_find_user("  Carol "), "Carol");
    EXPECT_EQ(session::recovery_find_user("carol"), std::nullopt);
    EXPECT_TRUE(test::has_log("Password Recovery - Step 1 Failed", "Username 'carol' not found"));
    EXPECT_TRUE(test::has_log("Password Recovery - Step 1 Passed", "Username verified"));

    EXPECT_FALSE(session::recovery_check_word("Carol", "tulip"));
    // The recovery word is case-sensitive as well, while the blanks in the next call are forgiven.
    EXPECT_FALSE(session::recovery_check_word("Carol", "Sunflower"));
    EXPECT_TRUE(session::recovery_check_word("Carol", " sunflower "));
    int failed = 0;
    // has_log only tells whether an entry exists, so the entries are counted here: tulip and
    // Sunflower must have left one failure each under the account's name.
    for (const auto& e : test::log_entries())
        if (e[1] == "Password Recovery - Step 2 Failed" && e[0] == "Carol") ++failed;
    EXPECT_EQ(failed, 2);
    EXPECT_TRUE(test::has_log("Password Recovery - Step 2 Passed", "Recovery word verified"));

    auto db = test::open_main_db();
    // Kept as the stored text, so the comparison below would notice the word being hashed again as
    // well as being changed.
    const std::string recovery_before = test::scalar(db, "SELECT recovery_word FROM user");
    session::recovery_reset_password("Carol", " newpw1 ");
    EXPECT_EQ(session::attempt_login("Carol", "oldpass1").status, session::LoginStatus::WrongPassword);
    EXPECT_EQ(session::attempt_login("Carol", "newpw1").status, session::LoginStatus::LoggedIn);
    EXPECT_EQ(test::scalar(db, "SELECT recovery_word FROM user"), recovery_before);
    EXPECT_TRUE(test::has_log("Password Reset", "Password successfully reset via recovery"));
}

TEST_F(Recovery, NewPasswordRules) {
    struct Case {
        const char* password;
        const char* confirm;
        NewPasswordProblem expected;
    };
    // Both fields are trimmed before they are judged: six blanks and an x are seven characters as
    // typed but count as one, which is too short.
    const Case cases[] = {
        {"", "abcdef", NewPasswordProblem::Missing},
        {"abcdef", "  ", NewPasswordProblem::Missing},
        {"abcde", "abcde", NewPasswordProblem::TooShort},
        {"  abcde  ", "abcde", NewPasswordProblem::TooShort},  // blanks do not count
        {"äöü", "äöü", NewPasswordProblem::TooShort},          // six bytes, three characters
        {"abcdef", "abcdeg", NewPasswordProblem::Mismatch},
        {"abcdef", " abcdef ", NewPasswordProblem::None},
        {"ääääää", "ääääää", NewPasswordProblem::None},
        {"      x", "x", NewPasswordProblem::TooShort},
    };
    for (const Case& c : cases)
        EXPECT_EQ(session::check_new_password(c.password, c.confirm), c.expected)
            << c.password << "/" << c.confirm;
}

TEST_F(Recovery, ResetOfAVanishedAccountIsAnErrorNotASuccess) {
    test::seed_user("Carol", "oldpass1");
    // Removes the account behind the back of the recovery steps, so the update in the reset finds
    // no row to change.
    test::exec_main("DELETE FROM user");
    EXPECT_THROW(session::recovery_reset_password("Carol", "newpw1"), Error);
    EXPECT_FALSE(test::has_log("Password Reset"));
}

}  // namespace
