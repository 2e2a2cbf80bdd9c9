/*
 * Checks that a password or recovery word longer than bcrypt's 72 bytes is refused, not silently
 * cut. The first test asks the hashing function directly; the second passes the same over-long
 * constants to registration, the settings accounts and password recovery. Some of these report by
 * throwing SecretTooLong and others by a result value, so both forms are expected. The user row is
 * read again after the refusals to show that none of them wrote anything.
 */
#include <gtest/gtest.h>

#include <string>

#include "session/accounts.h"
#include "session/passwords.h"
#include "session/recovery.h"
#include "settings/accounts.h"
#include "support/db_check.h"
#include "support/seed_rows.h"
#include "support/temp_home.h"

using namespace bunkhold;

namespace {

// bcrypt reads 72 bytes; these two differ only after them and would otherwise be the same password.
const std::string FITS = std::string(71, 'a') + "1";
// FITS is 71 + 1 = 72 bytes and sits exactly on the limit; this one is 73 bytes, the smallest
// length that must be refused.
const std::string TOO_LONG = std::string(72, 'a') + "1";
// Only 38 characters but 74 bytes, so a limit that counted characters would wrongly let it
// through.
const std::string TOO_LONG_UNICODE = "a1" + [] {
    std::string s;
    for (int i = 0; i < 36; ++i) s += "é";  // 72 bytes in 36 letters, 74 with the two before
    return s;
}();

class LongSecrets : public test::AppTest {};

TEST_F(LongSecrets, HashingRefusesWhatBcryptWouldCutShort) {
    EXPECT_TRUE(session::verify_password(FITS, session::hash_password(FITS)));
    EXPECT_THROW(session::hash_password(TOO_LONG), session::SecretTooLong);
    EXPECT_THROW(session::hash_password(TOO_LONG_UNICODE), session::SecretTooLong);
}

TEST_F(LongSecrets, EveryPlaceThatSetsAPasswordRefusesOneTooLong) {
    // Registration, before the policy dialog and before anything is stored.
    session::AdminAccount admin{"alice", TOO_LONG, "a@b.c", "river"};
    EXPECT_THROW(session::check_registration_fields(admin), session::SecretTooLong);
    session::AdminAccount word{"alice", "pw", "a@b.c", TOO_LONG};
    EXPECT_THROW(session::check_registration_fields(word), session::SecretTooLong);
    EXPECT_TRUE(test::has_log("Register Failed", "longer than 72 bytes"));

    // The settings page's accounts.
    const long long boss = test::seed_user("boss", "Admin");
    // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
    try {
        settings::add_user("clerk", TOO_LONG, "c@d.e", "Staff", "river");
        ADD_FAILURE() << "a too long password was taken";
    } catch (const session::SecretTooLong& e) {
        EXPECT_NE(std::string(e.what()).find("at most 72 bytes"), std::string::npos) << e.what();
    }
    EXPECT_THROW(settings::add_user("clerk", "pw", "c@d.e", "Staff", TOO_LONG), session::SecretTooLong);
    auto db = test::open_main_db();
    // The one row is the seeded boss: neither refused clerk was stored.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM user"), 1);
    const std::string stored = test::scalar(db, "SELECT password FROM user");
    EXPECT_THROW(settings::edit_user(boss, "e@f.g", "Admin", TOO_LONG), session::SecretTooLong);
    EXPECT_EQ(settings::change_own_password("boss", test::seeded_password(), TOO_LONG, TOO_LONG),
              settings::PasswordChange::TooLong);
    EXPECT_EQ(test::scalar(db, "SELECT password FROM user"), stored);
    EXPECT_EQ(test::scalar(db, "SELECT email FROM user"), "a@b.c");

    // Password recovery.
    EXPECT_EQ(session::check_new_password(TOO_LONG, TOO_LONG), session::NewPasswordProblem::TooLong);
    EXPECT_EQ(session::check_new_password(TOO_LONG_UNICODE, TOO_LONG_UNICODE),
              session::NewPasswordProblem::TooLong);
    EXPECT_EQ(session::check_new_password(FITS, FITS), session::NewPasswordProblem::None);
}

}  // namespace
