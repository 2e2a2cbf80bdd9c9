/*
 * Checks admin registration, login and policy acceptance by three traces they leave: the user row,
 * the session state and the log. Registration fields are checked first, which also trims them in
 * place, and the account is then stored with hashed secrets. Registering sets only the current
 * name, while a login also fills in the role and user id. The tests tell failures apart by the
 * returned status and by the newest log entry.
 */
#include <gtest/gtest.h>

#include "session/accounts.h"
#include "session/passwords.h"
#include "session/state.h"
#include "support/db_check.h"
#include "support/seed_accounts.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using session::LoginStatus;

namespace {

class Accounts : public test::AppTest {};

TEST_F(Accounts, RegisteringTheFirstAdminStoresTrimmedHashedFields) {
    // Pins the time so that created_date can be compared exactly below.
    util::ScopedFixedClock clock("2026-03-05 10:00:00");
    session::AdminAccount account{"  alice ", " s3cret  ", " a@example.org ", " river "};
    // Must come before register_admin: it takes the account by reference, and the stored values
    // are expected without their outer blanks.
    ASSERT_TRUE(session::check_registration_fields(account));
    EXPECT_EQ(session::register_admin(account), session::RegisterResult::Registered);

    auto db = test::open_main_db();
    auto row =
        test::rows(db,
                   "SELECT username, role, email, policy_accepted, created_date, hostel_name, password, "
                   "recovery_word FROM user");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], "alice");
    EXPECT_EQ(row[0][1], "Admin");
    EXPECT_EQ(row[0][2], "a@example.org");
    EXPECT_EQ(row[0][3], "1");
    EXPECT_EQ(row[0][4], "2026-03-05 10:00:00");  // UTC under the tests' TZ
    EXPECT_EQ(row[0][5], "<null>");
    // A hash cannot be compared as text, so the stored value is checked by verifying candidates.
    // The trimmed password passes and the padded one fails, which shows that trimming came before
    // hashing.
    EXPECT_TRUE(session::verify_password("s3cret", row[0][6]));
    EXPECT_FALSE(session::verify_password(" s3cret  ", row[0][6]));
    EXPECT_TRUE(session::verify_password("river", row[0][7]));

    // Only the name is set until the first login.
    EXPECT_EQ(session::current_user(), "alice");
    EXPECT_EQ(session::current_role(), "");
    EXPECT_FALSE(session::login_state().current_user_id.has_value());
    EXPECT_TRUE(test::has_log("Admin Registered", "Admin account 'alice' created successfully"));
}

TEST_F(Accounts, RegistrationRefusesAnyBlankFieldAndDuplicateNames) {
    const session::AdminAccount full{"alice", "pw", "a@example.org", "river"};
    for (int blank = 0; blank < 4; ++blank) {
        session::AdminAccount a = full;
        // The pointers aim into this round's copy, so both are made anew each time; one field is
        // blanked per round and the other three stay valid.
        std::string* fields[] = {&a.username, &a.password, &a.email, &a.recovery_word};
        *fields[blank] = "   ";
        EXPECT_FALSE(session::check_registration_fields(a)) << "field " << blank;
    }
    int refused = 0;
    for (const auto& e : test::log_entries())
        if (e[1] == "Register Failed" && e[2] == "Attempted admin registration with missing fields")
            ++refused;
    // One entry for each of the four blanked fields.
    EXPECT_EQ(refused, 4);

    EXPECT_EQ(session::register_admin(full), session::RegisterResult::Registered);
    // The same account again: the second call must report the name as taken and leave the single
    // row alone.
    EXPECT_EQ(session::register_admin(full), session::RegisterResult::DuplicateUsername);
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM user"), 1);
    EXPECT_TRUE(test::has_log("Register Failed", "Duplicate username attempt: alice"));
}

TEST_F(Accounts, LoginOutcomesAreToldApartInTheLog) {
    test::seed_user("Bob", "pass123", "Staff", "blue", 0);
    struct Case {
        std::string user, password;
        LoginStatus expected;
        std::string log_user, log_details;
    };
    // Names are matched with their case, so "bob" is unknown although "Bob" exists. The log names
    // the account only when it was found: a wrong password is logged under "Bob", an unknown name
    // under "Unknown" and missing input under "SYSTEM".
    const Case cases[] = {
        {"", "pass123", LoginStatus::MissingFields, "SYSTEM",
         "Login attempted with missing username or password"},
        {"Bob", "   ", LoginStatus::MissingFields, "SYSTEM",
         "Login attempted with missing username or password"},
        {"bob", "pass123", LoginStatus::UnknownUser, "Unknown",
         "Invalid username or password: unknown username tried"},
        // A password typed into the username box never reaches the log.
        {"S3cret!pw", "S3cret!pw", LoginStatus::UnknownUser, "Unknown",
         "Invalid username or password: unknown username tried"},
        {"Bob", "pass1234", LoginStatus::WrongPassword, "Bob", "Incorrect password"},
    };
    for (const Case& c : cases) {
        auto r = session::attempt_login(c.user, c.password);
        EXPECT_EQ(r.status, c.expected) << c.user << "/" << c.password;
        // The newest entry is the last one, so this reads what the attempt just made has logged.
        auto last = test::log_entries().back();
        EXPECT_EQ(last[0], c.log_user);
        EXPECT_EQ(last[1], "Login Failed");
        EXPECT_EQ(last[2], c.log_details);
        EXPECT_EQ(session::current_user(), "");
    }
    // Searches every field of every entry, not just the details, since the typed name could also
    // slip into the user column.
    for (const auto& e : test::log_entries())
        for (const auto& field : e) EXPECT_EQ(field.find("S3cret"), std::string::npos) << field;

    // Blanks around both inputs are dropped before the look-up and the password check.
    auto ok = session::attempt_login("  Bob ", " pass123 ");
    EXPECT_EQ(ok.status, LoginStatus::LoggedIn);
    EXPECT_EQ(ok.role, "Staff");
    EXPECT_FALSE(ok.policy_accepted);
    EXPECT_EQ(session::current_user(), "Bob");
    EXPECT_EQ(session::current_role(), "Staff");
    auto db = test::open_main_db();
    // Only one user is seeded, so the query without a condition yields Bob's id.
    EXPECT_EQ(session::login_state().current_user_id, test::scalar_int(db, "SELECT user_id FROM user"));
    EXPECT_TRUE(test::has_log("Login", "User logged in (role: Staff)"));
}

TEST_F(Accounts, AcceptingThePolicyMarksTheRowAndLogsTheCurrentUser) {
    test::seed_user("Bob", "pass123", "Staff", "blue", 0);
    EXPECT_FALSE(session::is_policy_accepted("Bob"));
    // An unknown name reads as not accepted and raises no error.
    EXPECT_FALSE(session::is_policy_accepted("nobody"));

    // At registration nobody is logged in and the account does not exist yet.
    session::accept_policy("newcomer");
    EXPECT_EQ(
        test::log_entries().back(),
        (std::vector<std::string>{"Unknown", "Policy Accepted", "User accepted policy during registration"}));

    // Sets the session directly, without a login, so that the entry below can take its user from
    // the state.
    session::set_logged_in("Bob", "Staff", 1);
    session::accept_policy("Bob");
    EXPECT_TRUE(session::is_policy_accepted("Bob"));
    EXPECT_EQ(test::log_entries().back()[0], "Bob");
    auto db = test::open_main_db();
    // Exactly one accepted row: accepting for "newcomer" above created no account.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM user WHERE policy_accepted = 1"), 1);
}

}  // namespace
