#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace bunkhold::util {

// Removes what a write stopped half-way (a killed or crashed program) leaves behind: the hidden temporary
// copies (copy_to_temp, with the journal SQLite may have made beside one) in the database folder and in
// the students' folders, the hidden ".part" files of report deletes (and of uploads by earlier versions), and
// the safety copy of an unfinished restore. The files in place are always whole, so none of these is needed.
// Run at start-up, before the database is opened; a file that cannot be removed is left. Returns how many
// were removed. An upload's copy that waits for its row (a hidden name ending in WAITING_UPLOAD_SUFFIX in a
// student's documents folder) is not among them: the second form hands those to the caller, for
// students::finish_interrupted_uploads to settle once the database is open.
int remove_interrupted_copies();
int remove_interrupted_copies(std::vector<std::filesystem::path>& waiting_uploads);

// How the name of an upload's copy that waits for its row ends.
inline constexpr std::string_view WAITING_UPLOAD_SUFFIX = ".upload";

// The same for a backup folder, which may be any folder the user chose: only the program's own hidden
// copies (copy_to_temp, with a journal) that a backup stopped half-way leaves go; every other file stays.
int remove_interrupted_backup_copies(const std::filesystem::path& folder);

}  // namespace bunkhold::util
