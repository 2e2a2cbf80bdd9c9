/*
 * Keeps settings as key and value rows in app_settings. read_setting and write_setting work on the
 * caller's connection and leave the transaction to it, while load_setting and save_setting open
 * their own and go through them.
 */
#include "store/settings.h"

#include <filesystem>

#include "store/db.h"
#include "store/schema.h"
#include "util/paths.h"

namespace bunkhold::store {

std::optional<std::string> read_setting(SQLite::Database& db, const std::string& key) {
    if (!table_exists(db, "app_settings")) return std::nullopt;
    SQLite::Statement q(db, "SELECT setting_value FROM app_settings WHERE setting_key = ?");
    q.bind(1, key);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
}

void write_setting(SQLite::Database& db, const std::string& key, const std::string& value) {
    ensure_app_settings(db);
    SQLite::Statement q(db,
                        "INSERT INTO app_settings (setting_key, setting_value) VALUES (?, ?) "
                        "ON CONFLICT(setting_key) DO UPDATE SET setting_value = excluded.setting_value");
    q.bind(1, key);
    q.bind(2, value);
    q.exec();
}

std::string load_setting(const std::string& key, const std::string& fallback) {
    try {
        if (!std::filesystem::exists(util::main_db_path())) return fallback;
        // Read-only, so loading cannot create or change the database. A lock is waited on for up
        // to 5000 ms before the error leads to the fallback.
        SQLite::Database db(util::main_db_path().string(), SQLite::OPEN_READONLY, 5000);
        return read_setting(db, key).value_or(fallback);
    } catch (...) {
        return fallback;
    }
}

void save_setting(const std::string& key, const std::string& value) {
    SQLite::Database db = connect_direct();
    // If write_setting throws, tx rolls back when destroyed, taking a table just created with it.
    SQLite::Transaction tx(db);
    write_setting(db, key, value);
    tx.commit();
}

}  // namespace bunkhold::store
