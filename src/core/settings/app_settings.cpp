/*
 * Loads and saves the application settings, which are kept as text under separate keys. Loading
 * starts from defaults and replaces those it finds stored, while saving checks the numbers,
 * prepares the folder and then writes the keys in one transaction. The two treat errors
 * differently: loading prints them and carries on, saving passes them to the caller.
 */
#include "settings/app_settings.h"

#include <iostream>

#include "store/db.h"
#include "store/schema.h"
#include "store/settings.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::settings {

AppSettings load_app_settings() {
    AppSettings s;
    // Set before the try block, so a folder is available even when the database cannot be opened.
    s.backup_folder = util::default_backup_dir().string();
    try {
        SQLite::Database db = store::connect_direct();
        store::ensure_app_settings(db);
        s.auto_backup = store::read_setting(db, "auto_backup").value_or("0") == "1";
        s.log_retention = store::read_setting(db, "log_retention").value_or(s.log_retention);
        s.backup_retention = store::read_setting(db, "backup_retention").value_or(s.backup_retention);
        s.backup_folder = store::read_setting(db, "backup_folder").value_or(s.backup_folder);
    } catch (const std::exception& e) {
        // Values read before the error are kept; the settings after it stay at their defaults.
        std::cout << "Error loading settings: " << e.what() << std::endl;
    }
    return s;
}

int parse_days(const std::string& text, int low, int high, const std::string& what) {
    // Both ends of the range are allowed. With low 1 and high 30, " 30 " gives 30, while "0", "31"
    // and text that does not parse are refused.
    auto v = util::parse_int(util::trim(text));
    if (!v || *v < low || *v > high)
        throw ValidationError(what + " must be a whole number of days from " + std::to_string(low) + " to " +
                              std::to_string(high) + ".");
    return int(*v);
}

SavedAppSettings save_app_settings(bool auto_backup, const std::string& log_retention,
                                   const std::string& backup_retention, const std::string& folder) {
    const int log_days = parse_days(log_retention, LOG_RETENTION_MIN, LOG_RETENTION_MAX, "Log retention");
    const int backup_days =
        parse_days(backup_retention, BACKUP_RETENTION_MIN, BACKUP_RETENTION_MAX, "Backup retention");
    SavedAppSettings saved{util::trim(folder)};
    // The folder is created before the transaction starts, so a failure here leaves the stored
    // settings as they were.
    if (!saved.folder.empty()) util::make_private_dirs(saved.folder);

    SQLite::Database db = store::connect_direct();
    SQLite::Transaction tx(db);
    store::write_setting(db, "auto_backup", auto_backup ? "1" : "0");
    // Writing the parsed number stores a plain form without the blanks that were typed.
    store::write_setting(db, "log_retention", std::to_string(log_days));
    store::write_setting(db, "backup_retention", std::to_string(backup_days));
    if (!saved.folder.empty()) store::write_setting(db, "backup_folder", saved.folder);
    tx.commit();
    return saved;
}

std::string backup_folder_in(const std::string& parent) {
    return (std::filesystem::path(parent) / "Bunkhold Backups").string();
}

}  // namespace bunkhold::settings
