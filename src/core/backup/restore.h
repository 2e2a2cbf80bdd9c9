#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bunkhold::backup {

namespace fs = std::filesystem;

// One row of the backup history.
struct BackupEntry {
    std::string date;  // modification time, local, YYYY-MM-DD HH:MM:SS
    std::string file_name;
    std::string size;  // "0.12 MB"
};

// The backups of the configured folder, newest date first; empty when the folder does not exist.
std::vector<BackupEntry> load_backup_history();

// A listed backup's path in the folder configured now; none when the name is not a backup file name
// or the file is gone.
std::optional<fs::path> find_backup(const std::string& file_name);

// Opens a file read-only and checks that it is a sound database of this program: integrity check "ok"
// and this program's schema (store::schema_differences: no trigger, no view, every table and column
// with its declaration). Throws bunkhold::Error naming what is wrong otherwise.
void check_backup_file(const fs::path& file);

// The safety copy that exists only while a restore runs.
fs::path safety_copy_path();

// Replaces the main database by a backup. Every connection to the main database must be closed. The
// backup is copied beside the live file, checked and brought up to the current schema there; then the
// live file is copied to the safety copy, which must be complete and equal to it, and last the checked
// copy is renamed over the live file in one step. On any failure before that rename the live file is
// untouched, what the restore made is removed, and bunkhold::Error says why.
void restore_backup(const fs::path& backup_file);

}  // namespace bunkhold::backup
