#include "students/student_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "students/student_store.h"
#include "util/error.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/random.h"
#include "util/text.h"

namespace bunkhold::students {

namespace fs = std::filesystem;

namespace {

std::optional<long long> id_of(const std::string& student_id) {
    return util::parse_int(util::trim(student_id));
}

std::string column_text(const SQLite::Column& c) {
    return c.isNull() ? std::string() : c.getString();
}

}  // namespace

std::optional<std::map<std::string, std::string>> load_student_record(SQLite::Database& db,
                                                                      const std::string& student_id) {
    auto id = id_of(student_id);
    if (!id) return std::nullopt;
    SQLite::Statement q(db, "SELECT * FROM student WHERE student_id = ?");
    q.bind(1, static_cast<int64_t>(*id));
    if (!q.executeStep()) return std::nullopt;
    std::map<std::string, std::string> record;
    for (int i = 0; i < q.getColumnCount(); ++i) record[q.getColumnName(i)] = column_text(q.getColumn(i));
    return record;
}

std::string document_type_label(const std::string& type) {
    std::string out;
    bool start = true;
    for (char ch : type) {
        if (ch == '_') {
            out += ' ';
            start = true;
            continue;
        }
        const auto c = static_cast<unsigned char>(ch);
        out += static_cast<char>(start ? std::toupper(c) : std::tolower(c));
        start = false;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> load_documents(SQLite::Database& db,
                                                                const std::string& student_id) {
    std::vector<std::pair<std::string, std::string>> rows;
    auto id = id_of(student_id);
    if (!id) return rows;
    SQLite::Statement q(db, "SELECT document_type, file_path FROM student_documents WHERE student_id = ?");
    q.bind(1, static_cast<int64_t>(*id));
    while (q.executeStep()) rows.emplace_back(column_text(q.getColumn(0)), column_text(q.getColumn(1)));
    return rows;
}

bool is_uploadable_document(const fs::path& path) {
    static constexpr std::array<const char*, 11> allowed = {".pdf", ".png",  ".jpg", ".jpeg", ".bmp", ".gif",
                                                            ".tif", ".tiff", ".doc", ".docx", ".txt"};
    const std::string ext = util::to_lower(path.extension().string());
    return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return ext == a; });
}

fs::path upload_document(SQLite::Database& db, const std::string& student_id, const std::string& type,
                         const fs::path& source) {
    auto id = id_of(student_id);
    if (!id) throw Error(STUDENT_NOT_FOUND);
    if (std::find_if(std::begin(UPLOAD_DOCUMENT_TYPES), std::end(UPLOAD_DOCUMENT_TYPES),
                     [&](const char* t) { return type == t; }) == std::end(UPLOAD_DOCUMENT_TYPES))
        throw Error("Unknown document type: " + type);
    if (!is_uploadable_document(source))
        throw Error(
            "Only document and image files can be uploaded (pdf, png, jpg, jpeg, bmp, gif, tif, tiff, "
            "doc, docx, txt).");
    std::error_code unreadable;
    if (!fs::is_regular_file(source, unreadable)) throw Error("Not a file: " + source.string());

    const fs::path folder = util::student_documents_dir() / std::to_string(*id);
    util::make_private_dirs(folder);
    const fs::path target = fs::absolute(folder / (type + source.extension().string()));
    // The copy is whole and on disk under a hidden temporary name before the row is touched; it is renamed
    // into place inside the row's transaction, so the row never commits without its file.
    const fs::path staged = util::copy_to_temp(source, folder, /*keep_times=*/false);
    fs::path kept;  // a second name of the file being replaced, to put it back if the commit fails
    bool placed = false;
    try {
        SQLite::Transaction tx(db);
        SQLite::Statement update(db,
                                 "UPDATE student_documents SET file_path = ?, uploaded_date = "
                                 "datetime('now') WHERE student_id = ? AND document_type = ?");
        update.bind(1, target.string());
        update.bind(2, static_cast<int64_t>(*id));
        update.bind(3, type);
        if (update.exec() == 0) {
            SQLite::Statement insert(db,
                                     "INSERT INTO student_documents (student_id, document_type, file_path, "
                                     "uploaded_date) VALUES (?, ?, ?, datetime('now'))");
            insert.bind(1, static_cast<int64_t>(*id));
            insert.bind(2, type);
            insert.bind(3, target.string());
            insert.exec();
        }
        std::error_code no_link;
        const fs::path link = folder / ("." + type + "." + util::random_digits(8) + ".part");
        if (fs::is_regular_file(target, no_link)) {
            fs::create_hard_link(target, link, no_link);
            if (!no_link) kept = link;
        }
        util::rename_into_place(staged, target);
        placed = true;
        tx.commit();
    } catch (...) {
        std::error_code ignored;
        if (!placed)
            fs::remove(staged, ignored);
        else if (!kept.empty())
            fs::rename(kept, target, ignored);
        else
            fs::remove(target, ignored);
        if (!kept.empty()) fs::remove(kept, ignored);
        throw;
    }
    std::error_code ignored;
    if (!kept.empty()) fs::remove(kept, ignored);
    return target;
}

StoredFile locate_stored_file(const std::string& stored) {
    StoredFile f;
    f.shown = fs::absolute(util::resolve_stored_path(stored)).lexically_normal();
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(f.shown, ec);
    const fs::path base = fs::weakly_canonical(util::app_dir(), ec);
    f.real = real.empty() ? f.shown : real;
    const auto rel = f.real.lexically_relative(base);
    // The folder itself is no file inside it.
    f.inside = !rel.empty() && rel != "." && *rel.begin() != "..";
    return f;
}

fs::path resolve_document_for_open(const std::string& stored) {
    const StoredFile f = locate_stored_file(stored);
    if (!f.inside)
        throw Error("This file lies outside the Bunkhold folder and is not opened:\n" + f.shown.string());
    std::error_code ec;
    if (!fs::is_regular_file(f.real, ec)) throw Error("File not found:\n" + f.shown.string());
    return f.real;
}

std::optional<fs::path> resolve_photo_for_reading(const std::string& stored) {
    if (util::trim(stored).empty()) return std::nullopt;
    const StoredFile f = locate_stored_file(stored);
    std::error_code ec;
    if (!f.inside || !fs::is_regular_file(f.real, ec)) return std::nullopt;
    return f.real;
}

std::vector<HistoryEvent> load_history(SQLite::Database& db, const std::string& student_id) {
    std::vector<HistoryEvent> events;
    auto id = id_of(student_id);
    if (!id) return events;
    SQLite::Statement q(db,
                        "SELECT history_id, created_at, event_type, event_description FROM student_history "
                        "WHERE student_id = ? ORDER BY created_at ASC, history_id ASC");
    q.bind(1, static_cast<int64_t>(*id));
    while (q.executeStep())
        events.push_back({q.getColumn(0).getInt64(), column_text(q.getColumn(1)), column_text(q.getColumn(2)),
                          column_text(q.getColumn(3))});
    return events;
}

EventKind event_kind(const std::string& event_type) {
    struct Known {
        const char* type;
        const char* category;
        const char* label;
    };
    static constexpr Known known[] = {
        {"student_added", "Student", "Student Added"},
        {"student_edited", "Student", "Student Edited"},
        {"allocation_created", "Allocation", "Allocation Created"},
        {"allocation_edited", "Allocation", "Allocation Edited"},
        {"document_uploaded", "Document", "Document Uploaded"},
        {"charge_assigned", "Charge", "Charge Assigned"},
        {"payment_created", "Payment", "Payment Created"},
        {"payment_paid", "Payment", "Payment Paid"},
        {"charge_paid", "Charge", "Charge Paid"},
        {"checkout", "Checkout", "Checked Out"},
    };
    for (const auto& k : known)
        if (event_type == k.type) return {k.category, k.label};
    return {"Other", document_type_label(event_type)};
}

}  // namespace bunkhold::students

namespace bunkhold::students {

bool has_active_booking(SQLite::Database& db, const std::string& student_id) {
    auto id = util::parse_int(util::trim(student_id));
    if (!id) return false;
    SQLite::Statement q(db,
                        "SELECT 1 FROM booking WHERE student_id = ? AND booking_status = 'Active' LIMIT 1");
    q.bind(1, static_cast<int64_t>(*id));
    return q.executeStep();
}

}  // namespace bunkhold::students
