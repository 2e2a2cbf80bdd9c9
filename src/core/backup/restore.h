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

// Opens a file read-only and checks that it is a sound database of this program (integrity check "ok"
// and the main tables present). Throws bunkhold::Error with the reason otherwise.
void check_backup_file(const fs::path& file);

// The safety copy that exists only while a restore runs.
fs::path safety_copy_path();

// Replaces the main database by a checked backup. Every connection to the main database must be
// closed. The previous file is kept as the safety copy until the new one is in place and brought up to
// the current schema; on any failure it is put back and the failure is thrown.
void restore_backup(const fs::path& backup_file);

}  // namespace bunkhold::backup
