#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace bunkhold::util {

class FileLock;

namespace fs = std::filesystem;

// The data folder holds password hashes and students' identity data, so what the program makes there is
// readable by its owner only.
inline constexpr fs::perms PRIVATE_DIR = fs::perms::owner_all;                             // 0700
inline constexpr fs::perms PRIVATE_FILE = fs::perms::owner_read | fs::perms::owner_write;  // 0600

// Creates a folder and its missing parents, each new one owner-only. Folders of the data folder on the way
// are made owner-only as well, so an older installation is tightened as it is used.
void make_private_dirs(const fs::path& dir);
// Creates an empty owner-only file when it is missing, so that a writer which then opens it (SQLite, Qt)
// keeps that mode; an existing file is made owner-only.
void ensure_private_file(const fs::path& file);
// Makes an existing file owner-only; a missing one is no error.
void restrict_to_owner(const fs::path& file);

// A failed file operation in the user's words ("Not enough disk space" for a full disk or quota).
std::string describe_file_error(const std::error_code& ec);

// Copies `from` into a new owner-only temporary file in `dir` (a hidden ".bunkhold-*.tmp" name that no
// list of the program shows), flushed to disk, and returns its path. `keep_times` gives it the source's
// modification time. On failure nothing is left behind and bunkhold::Error says why in plain words. The copy
// is held under a FileLock while it is written; given `held`, the lock stays there for the caller to keep
// until the copy has its name.
fs::path copy_to_temp(const fs::path& from, const fs::path& dir, bool keep_times, FileLock* held = nullptr);
// Whether a file name is of the exact form copy_to_temp gives: ".bunkhold-", the six letters or digits the
// system puts in place of the pattern's XXXXXX, then ".tmp".
bool is_temp_copy_name(const std::string& name);

// Renames a complete file into place, replacing `to`, and flushes the folder so the rename survives a
// crash. Throws bunkhold::Error in plain words; `from` stays when the rename fails.
void rename_into_place(const fs::path& from, const fs::path& to);

// Gives a complete file the second name `to` when that name is free, and flushes the folder so the name
// survives a crash. False, with nothing changed, when the name is taken or the file system cannot link.
bool link_into_place(const fs::path& from, const fs::path& to);

// Copies through a temporary file renamed into place: `to` is either the old file or the complete copy.
void copy_file_atomically(const fs::path& from, const fs::path& to, bool keep_times);

// Whether two files hold the same bytes.
bool same_content(const fs::path& a, const fs::path& b);

// Longest single name and whole path the file systems the program runs on accept, in bytes.
inline constexpr std::size_t MAX_NAME_BYTES = 255;
inline constexpr std::size_t MAX_PATH_BYTES = 4095;
// Whether every name in the path and the path as a whole fit within those limits.
bool path_fits(const fs::path& path);

}  // namespace bunkhold::util
