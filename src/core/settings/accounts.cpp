/*
 * Manages the user accounts: listing, adding, editing, deleting and changing one's own password.
 * Typed values are trimmed and checked before the database is opened, and passwords and recovery
 * words are stored only as hashes. Editing and deleting share the helpers that look up an account
 * and protect the last "Admin"; both run them inside the transaction that makes the change, so the
 * check and the write see the same data. Refusals are thrown as exceptions, except in
 * change_own_password, which returns most of them as a PasswordChange value.
 */
#include "settings/accounts.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>

#include "session/passwords.h"
#include "store/columns.h"
#include "store/db.h"
#include "util/clock.h"
#include "util/text.h"

namespace bunkhold::settings {

using store::text_or_empty;

namespace {

// Role and name of one account; throws when it does not exist (deleted meanwhile).
std::pair<std::string, std::string> account_role(SQLite::Database& db, long long user_id) {
    SQLite::Statement q(db, "SELECT username, role FROM user WHERE user_id = ?");
    q.bind(1, static_cast<std::int64_t>(user_id));
    if (!q.executeStep()) throw Error("The selected user no longer exists.");
    return {text_or_empty(q.getColumn(0)), text_or_empty(q.getColumn(1))};
}

// COUNT(*) yields a row even for an empty table, so the result of executeStep needs no check.
long long admin_count(SQLite::Database& db) {
    SQLite::Statement q(db, "SELECT COUNT(*) FROM user WHERE role = 'Admin'");
    q.executeStep();
    return q.getColumn(0).getInt64();
}

// Takes the role the account holds now, not the one it would get. With two "Admin" accounts the
// count is 2 and one may go; after that the count is 1 and the remaining one is protected.
bool is_last_admin(SQLite::Database& db, const std::string& role) {
    return role == "Admin" && admin_count(db) <= 1;
}

}  // namespace

std::vector<UserAccount> list_users() {
    SQLite::Database db = store::connect_direct();
    SQLite::Statement q(db, "SELECT user_id, username, role, email, created_date FROM user ORDER BY user_id");
    std::vector<UserAccount> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q.getColumn(1)),
                       text_or_empty(q.getColumn(2)), text_or_empty(q.getColumn(3)),
                       text_or_empty(q.getColumn(4))});
    return out;
}

bool is_admin(const std::string& username) {
    SQLite::Database db = store::connect_direct();
    SQLite::Statement q(db, "SELECT role FROM user WHERE username = ?");
    q.bind(1, username);
    return q.executeStep() && util::iequals(text_or_empty(q.getColumn(0)), "admin");
}

void add_user(const std::string& username, const std::string& password, const std::string& email,
              const std::string& role, const std::string& recovery_word) {
    const std::string name = util::trim(username), pass = util::trim(password), mail = util::trim(email),
                      word = util::trim(recovery_word);
    // The values are tested after trimming, so a field of blanks counts as empty. The role is
    // tested as given.
    if (name.empty() || pass.empty() || mail.empty() || role.empty() || word.empty())
        throw ValidationError("All fields are required.");
    session::check_secret_length(pass, "password");
    // hash_password would call any overlong input a "password"; checking the word here first gives
    // a message that names the right field.
    session::check_secret_length(word, "recovery word");

    SQLite::Database db = store::connect_direct();
    {
        SQLite::Statement taken(db, "SELECT 1 FROM user WHERE username = ?");
        taken.bind(1, name);
        // This catches the usual duplicate before the two slow hashes are computed.
        if (taken.executeStep()) throw DuplicateUsername();
    }
    SQLite::Statement ins(db,
                          "INSERT INTO user (username, password, role, email, recovery_word, created_date) "
                          "VALUES (?, ?, ?, ?, ?, ?)");
    ins.bind(1, name);
    ins.bind(2, session::hash_password(pass));
    ins.bind(3, role);
    ins.bind(4, mail);
    ins.bind(5, session::hash_password(word));
    ins.bind(6, util::now_utc());
    try {
        ins.exec();
    } catch (const SQLite::Exception& e) {
        // Another connection may have inserted the same name after the lookup above. The unique
        // constraint then fails the insert, and it is reported like any other duplicate; other
        // database errors pass through unchanged.
        if (e.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE) throw DuplicateUsername();
        throw;
    }
}

void edit_user(long long user_id, const std::string& email, const std::string& role,
               const std::string& new_password) {
    const std::string mail = util::trim(email), pass = util::trim(new_password);
    if (mail.empty() || role.empty()) throw ValidationError("Email and role are required.");
    session::check_secret_length(pass, "password");
    // Hash before the transaction: bcrypt is slow and the write lock should be short.
    const std::string hash = pass.empty() ? std::string() : session::hash_password(pass);

    SQLite::Database db = store::connect_direct();
    SQLite::Transaction tx(db);
    // Reading the account inside the transaction also makes a deleted user fail here, before
    // anything is written.
    auto [name, old_role] = account_role(db, user_id);
    // Only a change away from "Admin" can remove the last one, so editing that account's e-mail or
    // password while keeping its role is allowed.
    if (role != "Admin" && is_last_admin(db, old_role))
        throw Refused("'" + name +
                      "' is the last account with the role Admin, so its role cannot be "
                      "changed. Give another account the role Admin first.");
    // The password column is left out of the statement when none was typed; binding the empty hash
    // instead would wipe the stored one.
    SQLite::Statement upd(db, hash.empty()
                                  ? "UPDATE user SET email = ?, role = ? WHERE user_id = ?"
                                  : "UPDATE user SET email = ?, role = ?, password = ? WHERE user_id = ?");
    upd.bind(1, mail);
    upd.bind(2, role);
    // The id is the last placeholder, so its index moves from 3 to 4 when a password is included.
    if (hash.empty()) {
        upd.bind(3, static_cast<std::int64_t>(user_id));
    } else {
        upd.bind(3, hash);
        upd.bind(4, static_cast<std::int64_t>(user_id));
    }
    if (upd.exec() != 1) throw Error("The selected user no longer exists.");
    tx.commit();
}

namespace {
// Compares the stored name, looked up by id, with the page user's name. The own-account rule comes
// first, so a sole "Admin" deleting itself gets that message.
void refuse_deletion(SQLite::Database& db, long long user_id, const std::string& page_username) {
    auto [name, role] = account_role(db, user_id);
    if (name == page_username) throw Refused("You cannot delete your own account!");
    if (is_last_admin(db, role))
        throw Refused("'" + name + "' is the last account with the role Admin and cannot be deleted.");
}
}  // namespace

// Changes nothing and holds no lock afterwards, so its answer can go out of date; it suits asking
// before a confirmation.
void check_can_delete_user(long long user_id, const std::string& page_username) {
    SQLite::Database db = store::connect_direct();
    refuse_deletion(db, user_id, page_username);
}

void delete_user(long long user_id, const std::string& page_username) {
    SQLite::Database db = store::connect_direct();
    SQLite::Transaction tx(db);
    // The checks are repeated here because accounts may have changed since check_can_delete_user
    // was called. A refusal leaves the transaction uncommitted, which rolls it back.
    refuse_deletion(db, user_id, page_username);
    SQLite::Statement del(db, "DELETE FROM user WHERE user_id = ?");
    del.bind(1, static_cast<std::int64_t>(user_id));
    if (del.exec() != 1) throw Error("The selected user no longer exists.");
    tx.commit();
}

bool is_strong_password(const std::string& password) {
    bool letter = false, digit = false;
    // The character functions are undefined for negative values, so bytes above 127 must be read
    // as unsigned char.
    for (unsigned char c : password) {
        letter = letter || std::isalpha(c);
        digit = digit || std::isdigit(c);
    }
    return password.size() >= 8 && letter && digit;
}

PasswordChange change_own_password(const std::string& username, const std::string& current,
                                   const std::string& new_password, const std::string& confirm) {
    // All three fields are trimmed, just as add_user and edit_user trim passwords before hashing;
    // otherwise a password typed with a trailing blank would not match.
    const std::string cur = util::trim(current), next = util::trim(new_password), again = util::trim(confirm);
    if (cur.empty() || next.empty() || again.empty()) return PasswordChange::MissingFields;
    if (next != again) return PasswordChange::Mismatch;
    if (!is_strong_password(next)) return PasswordChange::Weak;
    // Tested here so that the caller gets TooLong as a result; hash_password would throw for the
    // same input.
    if (next.size() > session::MAX_SECRET_BYTES) return PasswordChange::TooLong;

    SQLite::Database db = store::connect_direct();
    SQLite::Statement q(db, "SELECT user_id, password FROM user WHERE username = ?");
    q.bind(1, username);
    if (!q.executeStep()) throw Error("no account named '" + username + "'");
    const long long id = q.getColumn(0).getInt64();
    const std::string stored = text_or_empty(q.getColumn(1));
    // Ends the read on this connection before the UPDATE; the values needed from the row have been
    // copied.
    q.reset();
    // Stored text that is not a bcrypt hash also ends here as WrongCurrent, since verify_password
    // returns false for it.
    if (!session::verify_password(cur, stored)) return PasswordChange::WrongCurrent;

    SQLite::Statement upd(db, "UPDATE user SET password = ? WHERE user_id = ?");
    upd.bind(1, session::hash_password(next));
    upd.bind(2, static_cast<std::int64_t>(id));
    // No changed row means the account was deleted after it was read above.
    if (upd.exec() != 1) throw Error("no account named '" + username + "'");
    return PasswordChange::Changed;
}

}  // namespace bunkhold::settings
