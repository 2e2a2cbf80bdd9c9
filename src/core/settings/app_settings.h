#pragma once

#include <filesystem>
#include <string>

#include "activity/log_store.h"
#include "backup/backup.h"
#include "settings/validation.h"

namespace bunkhold::settings {

// The retention ranges belong to the clean-ups that apply them; the settings page checks against them.
using activity::LOG_RETENTION_MAX;
using activity::LOG_RETENTION_MIN;
using backup::BACKUP_RETENTION_MAX;
using backup::BACKUP_RETENTION_MIN;

// The four application settings as stored (defaults where a key is missing).
struct AppSettings {
    bool auto_backup = false;  // auto_backup is exactly "1"
    std::string log_retention = "90";
    std::string backup_retention = "15";
    std::string backup_folder;  // as stored; the default folder's path when missing
};

// Reads the four keys; creates app_settings when missing. Never fails: defaults stand in.
AppSettings load_app_settings();

// A whole number of days within [low, high]; throws ValidationError naming `what` otherwise.
int parse_days(const std::string& text, int low, int high, const std::string& what);

struct SavedAppSettings {
    std::string folder;  // the folder as trimmed; empty when the stored one was left in force
};

// Checks both retentions, creates the folder when one is given, then writes the keys together
// (backup_folder only when the folder is not blank). Nothing is written when a check or the folder fails.
SavedAppSettings save_app_settings(bool auto_backup, const std::string& log_retention,
                                   const std::string& backup_retention, const std::string& folder);

// The text the folder field gets after "Browse": the chosen parent with "Bunkhold Backups" inside it.
std::string backup_folder_in(const std::string& parent);

}  // namespace bunkhold::settings
