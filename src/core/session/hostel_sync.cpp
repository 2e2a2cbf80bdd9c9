/*
 * Takes the hostel row with the lowest rowid and writes its name and city over those of every user
 * row in one transaction; with no hostel row it prints a message and changes nothing.
 */
#include "session/hostel_sync.h"

#include <iostream>

#include "store/db.h"

namespace bunkhold::session {

void sync_user_hostel_info() {
    SQLite::Database db = store::connect_db();
    SQLite::Statement q(db, "SELECT hostel_name, city FROM hostel ORDER BY rowid LIMIT 1");
    if (!q.executeStep()) {
        std::cout << "No hostel found. Please add a hostel first." << std::endl;
        return;
    }
    std::string name = q.getColumn(0).getString();
    std::string city = q.getColumn(1).getString();
    SQLite::Transaction tx(db);
    // There is no WHERE clause, so earlier per-user values are replaced too.
    SQLite::Statement upd(db, "UPDATE user SET hostel_name = ?, city = ?");
    upd.bind(1, name);
    upd.bind(2, city);
    upd.exec();
    tx.commit();
    std::cout << "Updated all users with hostel: " << name << ", city: " << city << std::endl;
}

}  // namespace bunkhold::session
