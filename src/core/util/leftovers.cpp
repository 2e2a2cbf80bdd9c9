#include "util/leftovers.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "util/file_lock.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/random.h"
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

constexpr std::string_view ASIDE_SUFFIX = ".part";
constexpr std::size_t ASIDE_DIGITS = 8;

// The exact form aside_name gives: a hidden name, the file's name (not empty), ".", the digits, ".part".
bool is_aside_name(const std::string& n) {
    const std::size_t tail = 1 + ASIDE_DIGITS + ASIDE_SUFFIX.size();
    if (n.size() < 1 + 1 + tail || n[0] != '.' || !ends_with(n, std::string(ASIDE_SUFFIX))) return false;
    const std::string_view digits =
        std::string_view(n).substr(n.size() - ASIDE_SUFFIX.size() - ASIDE_DIGITS, ASIDE_DIGITS);
    return n[n.size() - tail] == '.' &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One of the hidden temporary names those writes use.
bool is_interrupted_copy_name(const fs::path& name) {
    const std::string n = name.string();
    if (starts_with(n, ".bunkhold-")) return is_temporary_copy_name(n);
    return is_aside_name(n);
}

using NameTest = bool (*)(const fs::path&);

// A copy that a running program still holds (another program's backup in a shared folder) stays.
bool remove_if_leftover(const fs::directory_entry& entry, NameTest is_leftover) {
    std::error_code ec;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) return false;
    if (!is_leftover(entry.path().filename())) return false;
    return remove_unless_held(entry.path());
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

std::string aside_name(const std::string& file_name) {
    return "." + file_name + "." + random_digits(int(ASIDE_DIGITS)) + std::string(ASIDE_SUFFIX);
}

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
