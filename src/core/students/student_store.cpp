/*
 * Saves and loads the student forms' values and their document files. A save writes the student
 * row first, because the folder is worked out from the student's id, name and national id, then
 * checks that the files fit, then copies each document and records its stored path. The rows of
 * one save share a transaction, but copied files are outside it and are not undone. The photo is
 * saved as a path only; normalize_student_photo copies it into the folder in a separate step that
 * reads the saved row. Each public database function opens its own connection.
 */
#include "students/student_store.h"

#include <filesystem>

#include "store/columns.h"
#include "store/db.h"
#include "students/student_folder.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/error.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::students {

using store::text_or_empty;

namespace fs = std::filesystem;

namespace {

// Text of blanks alone counts as blank and binds NULL; other text is bound untrimmed.
void bind_text_or_null(SQLite::Statement& q, int index, const std::string& text) {
    if (util::trim(text).empty())
        q.bind(index);
    else
        q.bind(index, text);
}

// Binds the fifteen field columns in the order of FIELD_COLUMNS, then `verified`; returns the next index.
constexpr const char* FIELD_COLUMNS =
    "full_name, father_name, photo, dob, age, gender, national_id, phone, email, college, year, roll_number, "
    "emergency_contact_name, emergency_contact_relation, emergency_contact_number, verified";

// The order here must match both FIELD_COLUMNS and the SET list in update_student, which is
// written out separately. With sixteen values bound it returns 17, the slot add_student uses for
// created_date and update_student for the id in its WHERE.
int bind_fields(SQLite::Statement& q, const StudentFields& f, const std::string& stored_photo) {
    int i = 1;
    q.bind(i++, f.full_name);
    q.bind(i++, f.father_name);
    q.bind(i++, stored_photo);
    // Unlike the other texts, a given date is stored in the form typed_date(...).str() produces,
    // not as typed.
    if (f.dob && !f.dob->empty())
        q.bind(i++, util::typed_date(*f.dob).str());
    else
        q.bind(i++);
    bind_text_or_null(q, i++, f.age);
    q.bind(i++, f.gender);
    q.bind(i++, f.national_id);
    q.bind(i++, f.phone);
    q.bind(i++, f.email);
    q.bind(i++, f.college);
    bind_text_or_null(q, i++, f.year);
    q.bind(i++, f.roll_number);
    q.bind(i++, f.emergency_contact_name);
    q.bind(i++, f.emergency_contact_relation);
    q.bind(i++, f.emergency_contact_number);
    q.bind(i++, f.verified ? 1 : 0);
    return i;
}

// Every copy the save and the photo placement after it will make is checked first, so that an over-long
// name is refused before any file is written and the transaction leaves no row.
void check_files_fit(const fs::path& folder, const StudentFields& f,
                     const std::vector<DocumentInput>& documents) {
    for (const DocumentInput& d : documents)
        if (!d.path.empty()) check_student_file_fits(folder, d.key, d.path);
    // The photo is not copied during the save, but it is checked here under the same "photo" name
    // that normalize_student_photo uses later.
    if (!f.photo.empty()) check_student_file_fits(folder, "photo", f.photo);
}

// The error_code overload makes a failed lookup, such as a folder that cannot be read, count as
// missing instead of throwing.
bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(util::resolve_stored_path(path), ec);
}

}  // namespace

// Blanks alone count as missing, so a name of three spaces is reported.
std::vector<std::string> missing_required_fields(const StudentFields& f) {
    std::vector<std::string> missing;
    if (util::trim(f.full_name).empty()) missing.emplace_back("Full Name");
    if (util::trim(f.father_name).empty()) missing.emplace_back("Father Name");
    if (util::trim(f.gender).empty()) missing.emplace_back("Gender");
    if (util::trim(f.phone).empty()) missing.emplace_back("Phone");
    return missing;
}

// A path starting with "~" is not absolute to std::filesystem, so it is kept as it is and
// resolve_user_path expands it later.
std::string path_for_storage(const std::string& path) {
    if (path.empty() || !fs::path(path).is_absolute()) return path;
    return util::to_stored_path(fs::path(path));
}

std::string resolve_user_path(const std::string& stored) {
    if (stored == "~") return util::home_dir().string();
    // Dropping both characters leaves a relative rest, so "~/pics/a.jpg" becomes pics/a.jpg under
    // the home folder. With the slash kept, the rest would be absolute and would replace the home
    // folder in the join.
    if (util::starts_with(stored, "~/")) return (util::home_dir() / stored.substr(2)).string();
    return util::resolve_stored_path(stored).string();
}

SaveResult add_student(const StudentFields& f, const std::vector<DocumentInput>& documents) {
    SaveResult result;
    result.name = util::trim(f.full_name);
    result.cnic = cnic_text(f.national_id);
    // Taken once, so the student row and its document rows carry the same time.
    const std::string now = util::now_utc();

    SQLite::Database db = store::connect_db();
    // Rolls back when destroyed without a commit, so an exception from a check, copy or insert
    // below removes the rows written so far.
    SQLite::Transaction tx(db);
    SQLite::Statement ins(db,
                          std::string("INSERT INTO student (") + FIELD_COLUMNS +
                              ", created_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int next = bind_fields(ins, f, path_for_storage(f.photo));
    ins.bind(next, now);
    ins.exec();
    // Read before the document inserts, which would change the connection's last inserted id.
    result.student_id = store::last_id(db);

    const fs::path folder = student_folder_for(db, result.student_id, f.full_name, f.national_id);
    check_files_fit(folder, f, documents);
    SQLite::Statement doc(
        db,
        "INSERT INTO student_documents (student_id, document_type, file_path, uploaded_date) "
        "VALUES (?, ?, ?, ?)");
    for (const DocumentInput& d : documents) {
        if (d.path.empty()) continue;
        const std::string stored = copy_file_to_student_folder(d.path, folder, d.key);
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // has to come before the binds on each pass.
        doc.reset();
        doc.bind(1, static_cast<int64_t>(result.student_id));
        doc.bind(2, d.key);
        doc.bind(3, stored);
        doc.bind(4, now);
        doc.exec();
    }
    tx.commit();
    return result;
}

SaveResult update_student(long long student_id, const StudentFields& f,
                          const std::vector<DocumentInput>& documents) {
    SaveResult result;
    result.student_id = student_id;
    result.name = util::trim(f.full_name);
    result.cnic = cnic_text(f.national_id);
    const std::string now = util::now_utc();

    SQLite::Database db = store::connect_db();
    SQLite::Transaction tx(db);
    SQLite::Statement upd(db,
                          "UPDATE student SET full_name = ?, father_name = ?, photo = ?, dob = ?, age = ?, "
                          "gender = ?, national_id = ?, phone = ?, email = ?, college = ?, year = ?, "
                          "roll_number = ?, emergency_contact_name = ?, emergency_contact_relation = ?, "
                          "emergency_contact_number = ?, verified = ? WHERE student_id = ?");
    int next = bind_fields(upd, f, path_for_storage(f.photo));
    upd.bind(next, static_cast<int64_t>(student_id));
    // SQLite counts matched rows even when the new values equal the old ones, so 0 means that the
    // id does not exist. The throw comes before any file is copied.
    if (upd.exec() == 0) throw Error("Student with ID " + std::to_string(student_id) + " not found.");

    const fs::path folder = student_folder_for(db, student_id, f.full_name, f.national_id);
    check_files_fit(folder, f, documents);
    SQLite::Statement set_path(db,
                               "UPDATE student_documents SET file_path = ?, uploaded_date = ? "
                               "WHERE student_id = ? AND document_type = ?");
    SQLite::Statement ins(
        db,
        "INSERT INTO student_documents (student_id, document_type, file_path, uploaded_date) "
        "VALUES (?, ?, ?, ?)");
    for (const DocumentInput& d : documents) {
        if (d.path.empty()) continue;
        // A skipped document keeps its existing row untouched and is reported to the caller in the
        // result. A newly picked path is not excused this way and goes on to the copy.
        if (d.unchanged && !file_exists(d.path)) {
            result.skipped.push_back({d.key, d.path});
            continue;
        }
        const std::string stored = copy_file_to_student_folder(d.path, folder, d.key, /*keep_times=*/true);
        set_path.reset();
        set_path.bind(1, stored);
        set_path.bind(2, now);
        set_path.bind(3, static_cast<int64_t>(student_id));
        set_path.bind(4, d.key);
        // The update runs first and repoints each row of this type; a row is added only when none
        // matched, so saving again does not pile up duplicates.
        if (set_path.exec() == 0) {
            ins.reset();
            ins.bind(1, static_cast<int64_t>(student_id));
            ins.bind(2, d.key);
            ins.bind(3, stored);
            ins.bind(4, now);
            ins.exec();
        }
    }
    tx.commit();
    return result;
}

std::optional<StudentFields> load_student(long long student_id) {
    SQLite::Database db = store::connect_db();
    SQLite::Statement q(db, std::string("SELECT ") + FIELD_COLUMNS + " FROM student WHERE student_id = ?");
    q.bind(1, static_cast<int64_t>(student_id));
    if (!q.executeStep()) return std::nullopt;
    StudentFields f;
    // The index walks FIELD_COLUMNS in order, so the reads below must keep that order or values
    // land in the wrong fields.
    int i = 0;
    f.full_name = text_or_empty(q.getColumn(i++));
    f.father_name = text_or_empty(q.getColumn(i++));
    f.photo = text_or_empty(q.getColumn(i++));
    const std::string dob = text_or_empty(q.getColumn(i++));
    // An empty or NULL date leaves the optional unset, and a later save then writes NULL again.
    if (!dob.empty()) f.dob = dob;
    f.age = text_or_empty(q.getColumn(i++));
    f.gender = text_or_empty(q.getColumn(i++));
    f.national_id = text_or_empty(q.getColumn(i++));
    f.phone = text_or_empty(q.getColumn(i++));
    f.email = text_or_empty(q.getColumn(i++));
    f.college = text_or_empty(q.getColumn(i++));
    f.year = text_or_empty(q.getColumn(i++));
    f.roll_number = text_or_empty(q.getColumn(i++));
    f.emergency_contact_name = text_or_empty(q.getColumn(i++));
    f.emergency_contact_relation = text_or_empty(q.getColumn(i++));
    f.emergency_contact_number = text_or_empty(q.getColumn(i++));
    const SQLite::Column v = q.getColumn(i++);
    // Any nonzero stored number becomes 1.
    f.verified = v.isNull() ? 0 : (v.getInt() ? 1 : 0);
    return f;
}

std::map<std::string, std::string> load_student_documents(long long student_id) {
    std::map<std::string, std::string> docs;
    SQLite::Database db = store::connect_db();
    // The ascending order decides which duplicate wins: each later row overwrites the map entry of
    // its type.
    SQLite::Statement q(db,
                        "SELECT document_type, file_path FROM student_documents WHERE student_id = ? "
                        "ORDER BY document_id");
    q.bind(1, static_cast<int64_t>(student_id));
    while (q.executeStep()) docs[text_or_empty(q.getColumn(0))] = text_or_empty(q.getColumn(1));
    return docs;
}

// Works from the saved row, so it has to run after the save has committed. It uses no transaction,
// as it makes a single UPDATE.
void normalize_student_photo(long long student_id) {
    SQLite::Database db = store::connect_db();
    SQLite::Statement q(db, "SELECT full_name, national_id, photo FROM student WHERE student_id = ?");
    q.bind(1, static_cast<int64_t>(student_id));
    if (!q.executeStep()) throw Error(STUDENT_NOT_FOUND);
    const std::string full_name = text_or_empty(q.getColumn(0));
    const std::string national_id = text_or_empty(q.getColumn(1));
    const std::string photo = text_or_empty(q.getColumn(2));
    // Ends the SELECT so that it does not stay open during the copy and the UPDATE; the texts were
    // taken out of the row beforehand.
    q.reset();
    if (photo.empty()) return;

    const std::string source = resolve_user_path(photo);
    std::error_code ec;
    if (!fs::exists(source, ec)) throw Error("Photo not found: " + source);

    const fs::path folder = student_folder_for(db, student_id, full_name, national_id);
    // Copying comes before the UPDATE, so a copy that throws leaves the old path in the row.
    const std::string stored = copy_file_to_student_folder(source, folder, "photo");
    SQLite::Statement upd(db, "UPDATE student SET photo = ? WHERE student_id = ?");
    upd.bind(1, stored);
    upd.bind(2, static_cast<int64_t>(student_id));
    upd.exec();
}

}  // namespace bunkhold::students
