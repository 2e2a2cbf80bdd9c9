#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "util/clock.h"

namespace bunkhold::backup {

namespace fs = std::filesystem;

// The backup folder: the trimmed backup_folder setting, else ~/Documents/Bunkhold/Backups. Never fails.
fs::path get_configured_backup_dir();

// "hostel_backup_YYYYMMDD_HHMMSS.db" for a local time; a second backup within that second is named
// "hostel_backup_YYYYMMDD_HHMMSS_2.db".
std::string backup_file_name(util::TimePoint when);
// Whether a file name counts as a backup.
bool is_backup_file_name(const std::string& name);

// When a backup was written: the local time its name carries, else the file's creation time, else its
// modification time. (The copy keeps the database's modification time, which says when the data last
// changed, not when the backup was made.)
util::TimePoint backup_written_time(const fs::path& backup);

// How the two writers judge a backup too old.
enum class RetentionTest {
    Manual,  // age more than N × 24 hours
    Exit,    // age in whole days more than N
};

bool is_expired(util::TimePoint modified, util::TimePoint now, int retention_days, RetentionTest test);

// Deletes the expired backups of a folder, sparing `keep` (the copy just written). Returns what it deleted.
std::vector<fs::path> apply_retention(const fs::path& folder, int retention_days, RetentionTest test,
                                      const fs::path& keep);

struct BackupResult {
    fs::path path;
    std::vector<fs::path> deleted;
};

// The days the backup_retention setting may hold, and what the clean-up uses for a value outside them.
inline constexpr int BACKUP_RETENTION_MIN = 1, BACKUP_RETENTION_MAX = 90, BACKUP_RETENTION_DEFAULT = 15;

// The backup_retention setting in days; its default 15 for a value outside 1 to 90. Throws when it is not a
// whole number.
int backup_retention_days();

// Makes the folder (owner-only), byte-copies the main database into it under a backup name not taken yet
// (keeping the database's modification time; the copy is owner-only and appears only once complete), then
// applies retention from the backup_retention setting. A failed copy leaves nothing and throws
// bunkhold::Error in plain words ("Not enough disk space in ..."). A retention that is not a whole number
// throws after the copy, which stays.
BackupResult write_backup(RetentionTest test);

// Removes the hidden temporary copies a backup stopped half-way (a killed program) left in the default and
// in the configured backup folder; nothing else of either folder. Run at start-up. Returns how many went.
int remove_interrupted_backups();

// The backup files of a folder, newest name first.
std::vector<fs::path> list_backups(const fs::path& folder);

}  // namespace bunkhold::backup
