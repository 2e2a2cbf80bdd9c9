#include "util/leftovers.h"

#include <string>
#include <system_error>

#include "util/files.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::util {

namespace fs = std::filesystem;

namespace {

// The hidden name of a temporary copy (copy_to_temp), or of the journal SQLite may have made beside one.
// Only the exact form: a folder may be the user's, with hidden files of names much alike.
bool is_temporary_copy_name(const std::string& n) {
    static const std::string journal = "-journal";
    if (ends_with(n, journal)) return is_temp_copy_name(n.substr(0, n.size() - journal.size()));
    return is_temp_copy_name(n);
}

// One of the hidden temporary names those writes use.
bool is_interrupted_copy_name(const fs::path& name) {
    const std::string n = name.string();
    if (starts_with(n, ".bunkhold-")) return is_temporary_copy_name(n);
    return n.size() > 6 && n[0] == '.' && ends_with(n, ".part");
}

using NameTest = bool (*)(const fs::path&);

bool remove_if_leftover(const fs::directory_entry& entry, NameTest is_leftover) {
    std::error_code ec;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) return false;
    if (!is_leftover(entry.path().filename())) return false;
    return fs::remove(entry.path(), ec);
}

// An upload's copy that waits for its row: found in the same reading of the folder, and left in place.
bool is_waiting_upload(const fs::directory_entry& entry) {
    const std::string n = entry.path().filename().string();
    std::error_code ec;
    return n.size() > 1 && n[0] == '.' && ends_with(n, std::string(WAITING_UPLOAD_SUFFIX)) &&
           entry.is_regular_file(ec) && !entry.is_symlink(ec);
}

int sweep_folder(const fs::path& dir, NameTest is_leftover = is_interrupted_copy_name,
                 std::vector<fs::path>* waiting_uploads = nullptr) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (waiting_uploads && is_waiting_upload(*it)) waiting_uploads->push_back(it->path());
        removed += remove_if_leftover(*it, is_leftover);
    }
    return removed;
}

// The folder itself and each folder directly in it (one per student).
int sweep_student_folders(const fs::path& root, std::vector<fs::path>* waiting_uploads = nullptr) {
    int removed = sweep_folder(root);
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type;
        if (it->is_directory(type) && !it->is_symlink(type))
            removed += sweep_folder(it->path(), is_interrupted_copy_name, waiting_uploads);
    }
    return removed;
}

}  // namespace

int remove_interrupted_copies() {
    std::vector<fs::path> waiting_uploads;
    return remove_interrupted_copies(waiting_uploads);
}

int remove_interrupted_copies(std::vector<fs::path>& waiting_uploads) {
    int removed = sweep_folder(database_dir());
    std::error_code ec;
    // The safety copy a restore keeps beside the live file while it runs.
    if (fs::remove(fs::path(main_db_path().string() + ".backup"), ec)) ++removed;
    removed += sweep_student_folders(student_documents_dir(), &waiting_uploads);
    removed += sweep_student_folders(students_dir());
    removed += sweep_folder(reports_dir());
    return removed;
}

int remove_interrupted_backup_copies(const fs::path& folder) {
    return sweep_folder(folder, [](const fs::path& name) { return is_temporary_copy_name(name.string()); });
}

}  // namespace bunkhold::util
