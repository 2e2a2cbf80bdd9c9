#include "students/student_folder.h"

#include <cstring>

#include "util/error.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::students {

namespace {

bool is_unsafe_char(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

// The same path once normalised, or two names of one file (a link).
bool same_file(const fs::path& a, const fs::path& b) {
    if (a.lexically_normal() == b.lexically_normal()) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

std::string folder_prefix(const fs::path& folder) {
    return (folder / "").generic_string();
}

// Whether another student's photo or document, stored relative to HOME or absolute, lies in `folder`.
bool folder_used_by_others(SQLite::Database& db, long long student_id, const fs::path& folder) {
    const std::string abs_prefix = folder_prefix(folder);
    const std::string rel_prefix = folder_prefix(fs::path(util::to_stored_path(folder)));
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
    SQLite::Statement q(db, "SELECT full_name, national_id FROM student WHERE student_id < ?");
    q.bind(1, static_cast<int64_t>(student_id));
    while (!taken && q.executeStep()) {
        taken = student_folder_name(q.getColumn(0).getString(), q.getColumn(1).getString()) == name;
    }
    if (!taken) taken = folder_used_by_others(db, student_id, plain);
    if (!taken) return plain;
    return util::students_dir() / sanitize_folder_name(name + " (" + std::to_string(student_id) + ")");
}

std::string copy_file_to_student_folder(const std::string& src_path, const fs::path& student_folder,
                                        const std::string& doc_type, bool keep_times) {
    if (src_path.empty()) return "";
    const fs::path src = util::resolve_stored_path(src_path);
    fs::create_directories(student_folder);
    const fs::path target = student_folder / (doc_type + src.extension().string());
    if (same_file(src, target)) return util::to_stored_path(target);

    std::error_code ec;
    if (!fs::is_regular_file(src, ec))
        throw Error("Cannot copy '" + src.string() +
                    "': " + (ec ? ec.message() : std::string("No such file or directory")));
    std::string temp_name(1, '.');
    temp_name.append(target.filename().string()).append(".part");
    const fs::path temp = student_folder / temp_name;
    fs::copy_file(src, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec && keep_times) fs::last_write_time(temp, fs::last_write_time(src, ec), ec);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw Error("Cannot copy '" + src.string() + "': " + ec.message());
    }
    return util::to_stored_path(target);
}

}  // namespace bunkhold::students
