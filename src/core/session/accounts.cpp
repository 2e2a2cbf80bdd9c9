/*
 * Stores administrator accounts in the user table and checks logins against them. Registration
 * runs in two steps: check_registration_fields trims the form in place, then register_admin
 * inserts that same object without checking it again, so the order matters. attempt_login trims
 * its input too, so it compares like with like. Each database function opens its own connection,
 * while the outcome of a registration or login goes into the shared login state.
 */
#include "session/accounts.h"

#include <sqlite3.h>

#include "activity/log_store.h"
#include "session/passwords.h"
#include "session/state.h"
#include "store/db.h"
#include "util/clock.h"
#include "util/text.h"

namespace bunkhold::session {

using activity::log_action;

namespace {
bool is_unique_violation(const SQLite::Exception& e) {
    // The extended code is needed because the primary code, 19 for a constraint, also covers NOT
    // NULL and CHECK failures. A UNIQUE failure is 2067, which is 19 + 8 * 256.
    return e.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE ||
           e.getExtendedErrorCode() == SQLITE_CONSTRAINT_PRIMARYKEY;
}
}  // namespace

void register_user_db(const std::string& username, const std::string& password, const std::string& email,
                      const std::string& recovery_word, int policy_accepted) {
    // Both secrets are hashed before the connection is opened, so a failure here leaves the
    // database untouched.
    const std::string password_hash = hash_password(password);
    const std::string recovery_hash = hash_password(recovery_word);
    SQLite::Database db = store::connect_db();
    // The role is a literal in the SQL and takes no placeholder, so the email is parameter 3
    // although it is the fourth column.
    SQLite::Statement q(db,
                        "INSERT INTO user (username, password, role, email, recovery_word, created_date, "
                        "policy_accepted) VALUES (?, ?, 'Admin', ?, ?, ?, ?)");
    q.bind(1, username);
    q.bind(2, password_hash);
    q.bind(3, email);
    q.bind(4, recovery_hash);
    q.bind(5, util::now_utc());
    q.bind(6, policy_accepted);
    q.exec();
}

bool check_registration_fields(AdminAccount& a) {
    a.username = util::trim(a.username);
    a.password = util::trim(a.password);
    a.email = util::trim(a.email);
    a.recovery_word = util::trim(a.recovery_word);
    // Tested after trimming, so a field of blanks alone counts as missing.
    if (a.username.empty() || a.password.empty() || a.email.empty() || a.recovery_word.empty()) {
        log_action("SYSTEM", "Register Failed", "Attempted admin registration with missing fields");
        return false;
    }
    try {
        check_secret_length(a.password, "password");
        check_secret_length(a.recovery_word, "recovery word");
    } catch (const SecretTooLong&) {
        log_action("SYSTEM", "Register Failed",
                   "Attempted admin registration with a password or recovery word longer than 72 bytes");
        // Rethrown rather than returned as false, so the caller can tell a secret that is too long
        // from a missing field.
        throw;
    }
    return true;
}

RegisterResult register_admin(const AdminAccount& a) {
    try {
        // The 1 is policy_accepted, so is_policy_accepted is true for this account from the start.
        register_user_db(a.username, a.password, a.email, a.recovery_word, 1);
    } catch (const SQLite::Exception& e) {
        if (is_unique_violation(e)) {
            log_action("SYSTEM", "Register Failed", "Duplicate username attempt: " + a.username);
            return RegisterResult::DuplicateUsername;
        }
        log_action("SYSTEM", "Register Error", e.what());
        throw;
    }
    log_action("SYSTEM", "Admin Registered", "Admin account '" + a.username + "' created successfully");
    login_state().current_user = a.username;
    return RegisterResult::Registered;
}

LoginResult attempt_login(const std::string& typed_username, const std::string& typed_password) {
    const std::string username = util::trim(typed_username);
    const std::string password = util::trim(typed_password);
    LoginResult result;
    if (username.empty() || password.empty()) {
        log_action("SYSTEM", "Login Failed", "Login attempted with missing username or password");
        // The status is still its default, MissingFields.
        return result;
    }
    try {
        // Declared outside the inner block because they are needed after it. The block ends the
        // statement and the connection before the password is verified and before
        // is_policy_accepted opens a connection of its own.
        long long user_id = 0;
        std::string stored_hash;
        {
            SQLite::Database db = store::connect_db();
            SQLite::Statement q(db, "SELECT user_id, username, password, role FROM user WHERE username = ?");
            q.bind(1, username);
            if (!q.executeStep()) {
                // What was typed may be a password typed into the wrong box: it is logged only as the
                // name of an account that exists.
                log_action("Unknown", "Login Failed", "Invalid username or password: unknown username tried");
                result.status = LoginStatus::UnknownUser;
                return result;
            }
            user_id = q.getColumn(0).getInt64();
            // Filled before the password is checked, so a WrongPassword result carries the stored
            // name and role, while UnknownUser leaves both empty.
            result.username = q.getColumn(1).getString();
            stored_hash = q.getColumn(2).getString();
            result.role = q.getColumn(3).getString();
        }
        if (!verify_password(password, stored_hash)) {
            log_action(result.username, "Login Failed", "Incorrect password");
            result.status = LoginStatus::WrongPassword;
            return result;
        }
        set_logged_in(result.username, result.role, user_id);
        log_action(result.username, "Login", "User logged in (role: " + result.role + ")");
        result.policy_accepted = is_policy_accepted(result.username);
        result.status = LoginStatus::LoggedIn;
        return result;
    } catch (const std::exception& e) {
        log_action("SYSTEM", "Login Error", e.what());
        throw;
    }
}

bool is_policy_accepted(const std::string& username) {
    SQLite::Database db = store::connect_db();
    SQLite::Statement q(db, "SELECT policy_accepted FROM user WHERE username = ?");
    q.bind(1, username);
    // The order of the tests matters: a column can be read only after a step that found a row.
    // NULL and numbers other than 1 count as not accepted.
    return q.executeStep() && !q.getColumn(0).isNull() && q.getColumn(0).getInt() == 1;
}

void accept_policy(const std::string& username) {
    SQLite::Database db = store::connect_db();
    // An exception before the commit makes the transaction's destructor roll the update back.
    SQLite::Transaction tx(db);
    SQLite::Statement q(db, "UPDATE user SET policy_accepted = 1 WHERE username = ?");
    q.bind(1, username);
    q.exec();
    // The entry is filed under the session's user, not under the username argument.
    const std::string& user = current_user();
    log_action(user.empty() ? "Unknown" : user, "Policy Accepted",
               "User accepted policy during registration");
    tx.commit();
}

}  // namespace bunkhold::session
