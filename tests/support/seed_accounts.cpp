/*
 * Seeds a user and a hostel record over the program's own database connection; the user goes
 * through the program's registration call first and gets its role by a separate update.
 */
#include "support/seed_accounts.h"

#include "session/accounts.h"
#include "store/db.h"

namespace bunkhold::test {

void seed_user(const std::string& username, const std::string& password, const std::string& role,
               const std::string& recovery_word, int policy_accepted) {
    session::register_user_db(username, password, username + "@example.org", recovery_word, policy_accepted);
    auto db = store::connect_db();
    // Registration takes no role, so it is set here. The row is found by username, which is why
    // the registration has to come first.
    SQLite::Statement q(db, "UPDATE user SET role = ? WHERE username = ?");
    q.bind(1, role);
    q.bind(2, username);
    q.exec();
}

// Only the name and city vary; the other columns get fixed literals.
void seed_hostel(const std::string& name, const std::string& city) {
    auto db = store::connect_db();
    SQLite::Statement q(
        db,
        "INSERT INTO hostel (hostel_name, hostel_type, owner_name, phone_number, email, address, "
        "city) VALUES (?, 'Boys', 'Owner', '0300', 'h@example.org', 'Street 1', ?)");
    q.bind(1, name);
    q.bind(2, city);
    q.exec();
}

}  // namespace bunkhold::test
