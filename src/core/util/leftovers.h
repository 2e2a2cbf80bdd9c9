#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bunkhold::util {

// Removes what a write stopped half-way (a killed or crashed program) leaves behind: the hidden temporary
// copies (copy_to_temp, with the journal SQLite may have made beside one) in the database folder and in
// the students' folders, the files report deletes set aside (aside_name; uploads of earlier versions used the
// same form), and the safety copy of an unfinished restore. Only those exact names go: the folders are the
// user's too. The files in place are always whole, so none of these is needed. Run at start-up, before the
// database is opened; a file that cannot be removed, or that a running program holds, is left. Returns how
// many were removed. An upload's copy that waits for its row (a hidden name ending in WAITING_UPLOAD_SUFFIX
// in a student's documents folder) is not among them: the second form hands those to the caller, for
// students::finish_interrupted_uploads to settle once the database is open.
int remove_interrupted_copies();
int remove_interrupted_copies(std::vector<std::filesystem::path>& waiting_uploads);

// The hidden name a file is moved aside under while its delete commits, beside it:
// ".{file name}.{8 random digits}.part".
std::string aside_name(const std::string& file_name);

// How the name of an upload's copy that waits for its row ends.
inline constexpr std::string_view WAITING_UPLOAD_SUFFIX = ".upload";

// The same for a backup folder, which may be any folder the user chose: only the program's own hidden
// copies (copy_to_temp, with a journal) that a backup stopped half-way leaves go; every other file stays.
int remove_interrupted_backup_copies(const std::filesystem::path& folder);

}  // namespace bunkhold::util
