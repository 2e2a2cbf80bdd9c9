/*
 * Works out which folder under students_dir() belongs to a student and copies picked files into
 * it. The folder name is built from the full name and national ID, sanitised, and given the
 * student id when database rows show the plain name is taken. Nothing is remembered between calls,
 * so the answer follows the current rows and can change when a name does. Copying checks lengths,
 * creates the folder, then renames a temporary copy into place.
 */
#include "students/student_folder.h"

#include <cstring>

#include "util/error.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::students {

namespace {

// Bytes of 0x80 and above are let through, so UTF-8 letters stay whole.
bool is_unsafe_char(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

// The same path once normalised, or two names of one file (a link).
bool same_file(const fs::path& a, const fs::path& b) {
    if (a.lexically_normal() == b.lexically_normal()) return true;
    std::error_code ec;
    // A target that does not exist yet gives false or an error here, and both count as a different
    // file.
    return fs::equivalent(a, b, ec) && !ec;
}

// The empty last part adds a closing slash, so the prefix for "Ali - 12" does not match files in
// "Ali - 123".
std::string folder_prefix(const fs::path& folder) {
    return (folder / "").generic_string();
}

// Whether another student's photo or document, stored relative to HOME or absolute, lies in `folder`.
bool folder_used_by_others(SQLite::Database& db, long long student_id, const fs::path& folder) {
    const std::string abs_prefix = folder_prefix(folder);
    const std::string rel_prefix = folder_prefix(fs::path(util::to_stored_path(folder)));
    // Compares with substr rather than LIKE, because a folder name may hold "_" or "%", which LIKE
    // reads as wildcards. The student's own rows are left out, so their files do not make the
    // folder count as taken.
    SQLite::Statement q(db,
                        "SELECT EXISTS(SELECT 1 FROM student WHERE student_id <> ?1 AND "
                        "(substr(photo, 1, length(?2)) = ?2 OR substr(photo, 1, length(?3)) = ?3)) "
                        "OR EXISTS(SELECT 1 FROM student_documents WHERE student_id <> ?1 AND "
                        "(substr(file_path, 1, length(?2)) = ?2 OR substr(file_path, 1, length(?3)) = ?3))");
    q.bind(1, static_cast<int64_t>(student_id));
    q.bind(2, abs_prefix);
    q.bind(3, rel_prefix);
    q.executeStep();
    return q.getColumn(0).getInt() != 0;
}

}  // namespace

std::string cnic_text(const std::string& national_id) {
    std::string t = util::trim(national_id);
    return t.empty() ? std::string("NO-CNIC") : t;
}

std::string sanitize_folder_name(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (is_unsafe_char(static_cast<unsigned char>(c))) c = '_';
    // Dots are not replaced above, so ".." would still climb to the parent; it becomes "_..".
    if (out.empty() || out == "." || out == "..") out = "_" + out;
    return out;
}

std::string student_folder_name(const std::string& full_name, const std::string& national_id) {
    return sanitize_folder_name(util::trim(full_name) + " - " + cnic_text(national_id));
}

fs::path student_folder_for(SQLite::Database& db, long long student_id, const std::string& full_name,
                            const std::string& national_id) {
    const std::string name = student_folder_name(full_name, national_id);
    const fs::path plain = util::students_dir() / name;

    bool taken = false;
    // Sanitised names are compared, since "A/B" and "A:B" both become "A_B". Looking only at lower
    // ids breaks the tie: of students 3 and 7 with one name, this loop marks it taken for 7 alone.
    SQLite::Statement q(db, "SELECT full_name, national_id FROM student WHERE student_id < ?");
    q.bind(1, static_cast<int64_t>(student_id));
    while (!taken && q.executeStep()) {
        taken = student_folder_name(q.getColumn(0).getString(), q.getColumn(1).getString()) == name;
    }
    // This also catches higher ids: when 3 is renamed to a name whose folder already holds 7's
    // files, 3 gets " (3)" appended.
    if (!taken) taken = folder_used_by_others(db, student_id, plain);
    if (!taken) return plain;
    return util::students_dir() / sanitize_folder_name(name + " (" + std::to_string(student_id) + ")");
}

namespace {
fs::path target_in(const fs::path& student_folder, const std::string& doc_type, const fs::path& src) {
    return student_folder / (doc_type + src.extension().string());
}
}  // namespace

void check_student_file_fits(const fs::path& student_folder, const std::string& doc_type,
                             const std::string& src_path) {
    if (student_folder.filename().native().size() > util::MAX_NAME_BYTES) {
        const std::string most = std::to_string(util::MAX_NAME_BYTES);
        throw Error(
            "The full name and national ID are too long to name the student's folder for the photo "
            "and documents (at most " +
            most + " bytes together: " + most +
            " English letters or digits, fewer with other letters). Please shorten them.");
    }
    if (!util::path_fits(student_folder))
        throw Error("The student's folder would lie too deep in the file system: " + student_folder.string());
    if (src_path.empty()) return;
    const fs::path src = util::resolve_stored_path(src_path);
    if (!util::path_fits(target_in(student_folder, doc_type, src)))
        throw Error("The name of the picked file is too long to be kept in the student's folder: " +
                    src.filename().string() + ". Please rename the file.");
}

std::string copy_file_to_student_folder(const std::string& src_path, const fs::path& student_folder,
                                        const std::string& doc_type, bool keep_times) {
    if (src_path.empty()) return "";
    // Checked before make_private_dirs, so a refused name leaves no new folder behind.
    check_student_file_fits(student_folder, doc_type, src_path);
    const fs::path src = util::resolve_stored_path(src_path);
    util::make_private_dirs(student_folder);
    const fs::path target = target_in(student_folder, doc_type, src);
    if (same_file(src, target)) return util::to_stored_path(target);

    std::error_code ec;
    if (!fs::is_regular_file(src, ec))
        throw Error("Cannot copy '" + src.string() +
                    "': " + (ec ? util::describe_file_error(ec) : std::string("No such file or directory")));
    // Through a temporary file renamed into place, so a failed copy leaves an existing target as it was.
    const fs::path temp = util::copy_to_temp(src, student_folder, keep_times);
    try {
        util::rename_into_place(temp, target);
    } catch (...) {
        // Passing ec keeps a failed removal from throwing in place of the error that is rethrown.
        fs::remove(temp, ec);
        throw;
    }
    return util::to_stored_path(target);
}

}  // namespace bunkhold::students
