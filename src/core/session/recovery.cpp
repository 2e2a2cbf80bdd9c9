/*
 * Carries out password recovery as separate steps: find the account, check its recovery word,
 * check the new password, then store its hash. No progress is kept between the steps, so the
 * caller must run them in order and hand the username returned by the first step to the later
 * ones. recovery_reset_password itself checks neither the recovery word nor the minimum length.
 */
#include "session/recovery.h"

#include "activity/log_store.h"
#include "session/passwords.h"
#include "store/db.h"
#include "util/error.h"
#include "util/text.h"

namespace bunkhold::session {

using activity::log_action;

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For "é", stored as C3 A9, C3
// is counted and A9 is skipped, giving 1.
std::size_t utf8_length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

std::optional<std::string> recovery_find_user(const std::string& typed_username) {
    const std::string username = util::trim(typed_username);
    bool found = false;
    {
        // The inner block closes this connection before log_action runs.
        SQLite::Database db = store::connect_db();
        SQLite::Statement q(db, "SELECT 1 FROM user WHERE username = ?");
        q.bind(1, username);
        found = q.executeStep();
    }
    if (!found) {
        log_action("SYSTEM", "Password Recovery - Step 1 Failed", "Username '" + username + "' not found");
        return std::nullopt;
    }
    log_action(username, "Password Recovery - Step 1 Passed", "Username verified");
    return username;
}

bool recovery_check_word(const std::string& verified_username, const std::string& typed_word) {
    const std::string word = util::trim(typed_word);
    std::optional<std::string> stored;
    {
        SQLite::Database db = store::connect_db();
        SQLite::Statement q(db, "SELECT recovery_word FROM user WHERE username = ?");
        q.bind(1, verified_username);
        if (q.executeStep()) stored = q.getColumn(0).getString();
    }
    // A vanished account and a wrong word give the same result and the same log entry.
    if (!stored || !verify_password(word, *stored)) {
        log_action(verified_username, "Password Recovery - Step 2 Failed", "Incorrect recovery word entered");
        return false;
    }
    log_action(verified_username, "Password Recovery - Step 2 Passed", "Recovery word verified");
    return true;
}

NewPasswordProblem check_new_password(const std::string& typed_password, const std::string& typed_confirm) {
    const std::string password = util::trim(typed_password);
    const std::string confirm = util::trim(typed_confirm);
    // The first failing check decides the answer. Six two-byte letters pass the minimum as 6
    // characters and count as 12 bytes towards the maximum.
    if (password.empty() || confirm.empty()) return NewPasswordProblem::Missing;
    if (utf8_length(password) < MIN_RECOVERY_PASSWORD_LENGTH) return NewPasswordProblem::TooShort;
    if (password.size() > MAX_SECRET_BYTES) return NewPasswordProblem::TooLong;
    if (password != confirm) return NewPasswordProblem::Mismatch;
    return NewPasswordProblem::None;
}

void recovery_reset_password(const std::string& verified_username, const std::string& typed_password) {
    // Hashing is slow, so it is done before the database is opened; an overlong password throws
    // here with nothing touched.
    const std::string hash = hash_password(util::trim(typed_password));
    {
        SQLite::Database db = store::connect_db();
        SQLite::Transaction tx(db);
        SQLite::Statement q(db, "UPDATE user SET password = ? WHERE username = ?");
        q.bind(1, hash);
        q.bind(2, verified_username);
        // exec returns the number of changed rows. Throwing before commit makes the transaction's
        // destructor roll back, and no reset is logged.
        if (q.exec() != 1) throw Error("No account found for username '" + verified_username + "'.");
        tx.commit();
    }
    log_action(verified_username, "Password Reset", "Password successfully reset via recovery");
}

}  // namespace bunkhold::session
