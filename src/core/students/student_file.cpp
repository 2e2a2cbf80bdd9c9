#include "students/student_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <system_error>

#include "students/student_store.h"
#include "util/error.h"
#include "util/files.h"
#include "util/leftovers.h"
#include "util/paths.h"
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

namespace {

// A copy waiting for its row: ".{file name}.{uploaded date as 14 digits}.upload" beside the file it
// replaces. The row's path and upload time say whether the upload committed; when an earlier row had the
// same path and the same second, the two rows are the same, so putting the copy in place is right either way.
std::string waiting_name(const std::string& file_name, const std::string& uploaded) {
    std::string digits;
    for (char c : uploaded)
        if (c >= '0' && c <= '9') digits += c;
    return "." + file_name + "." + digits + std::string(util::WAITING_UPLOAD_SUFFIX);
}

struct Waiting {
    std::string file_name;
    std::string uploaded;  // yyyy-MM-dd hh:mm:ss, as the row holds it
};

std::optional<Waiting> parse_waiting_name(const std::string& name) {
    if (name.size() < 1 + 1 + 1 + 14 + util::WAITING_UPLOAD_SUFFIX.size() || name[0] != '.' ||
        !util::ends_with(name, std::string(util::WAITING_UPLOAD_SUFFIX)))
        return std::nullopt;
    const std::string inner = name.substr(1, name.size() - 1 - util::WAITING_UPLOAD_SUFFIX.size());
    const std::size_t dot = inner.rfind('.');
    if (dot == std::string::npos || dot == 0 || inner.size() - dot - 1 != 14) return std::nullopt;
    const std::string d = inner.substr(dot + 1);
    if (!std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return Waiting{inner.substr(0, dot), d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + " " +
                                             d.substr(8, 2) + ":" + d.substr(10, 2) + ":" + d.substr(12, 2)};
}

// Whether a row's stored path names `target`, whose resolved path is `real` (empty where it could not be
// resolved). The row holds the path as the upload's start reached the folder; a later start may reach it
// through another spelling (a HOME through a link), so the two are compared as files, as opening a document
// does.
bool names_same_file(const std::string& stored, const fs::path& target, const fs::path& real) {
    if (stored == target.string()) return true;
    return !real.empty() && locate_stored_file(stored).real == real;
}

// Gives a waiting copy the name its committed row names: it is there already when `linked`.
void put_in_place(const fs::path& waiting, const fs::path& target, bool linked) {
    if (!linked) return util::rename_into_place(waiting, target);
    // A second name that stays (a crash here) is what the start-up removes.
    std::error_code ignored;
    fs::remove(waiting, ignored);
}

}  // namespace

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
    const std::string file_name = type + source.extension().string();
    const fs::path target = fs::absolute(folder / file_name);
    // The copy takes the name only after the commit, so what stands there must be replaceable by then.
    std::error_code no_status;
    if (fs::is_directory(fs::symlink_status(target, no_status)))
        throw Error("Cannot put " + target.string() + " in place: " +
                    util::describe_file_error(std::make_error_code(std::errc::is_a_directory)));
    // The copy is whole and on disk under a hidden temporary name before the row is touched.
    const fs::path staged = util::copy_to_temp(source, folder, /*keep_times=*/false);
    fs::path waiting;
    bool linked = false;  // the name was free and already shows the copy (a second link to it)
    try {
        SQLite::Transaction tx(db);
        const std::string uploaded = [&] {
            SQLite::Statement now(db, "SELECT datetime('now')");
            now.executeStep();
            return now.getColumn(0).getString();
        }();
        SQLite::Statement update(db,
                                 "UPDATE student_documents SET file_path = ?, uploaded_date = ? "
                                 "WHERE student_id = ? AND document_type = ?");
        update.bind(1, target.string());
        update.bind(2, uploaded);
        update.bind(3, static_cast<int64_t>(*id));
        update.bind(4, type);
        if (update.exec() == 0) {
            SQLite::Statement insert(db,
                                     "INSERT INTO student_documents (student_id, document_type, file_path, "
                                     "uploaded_date) VALUES (?, ?, ?, ?)");
            insert.bind(1, static_cast<int64_t>(*id));
            insert.bind(2, type);
            insert.bind(3, target.string());
            insert.bind(4, uploaded);
            insert.exec();
        }
        // Renamed (and the folder flushed) before the commit, so that a committed row always finds its copy.
        const fs::path named = folder / waiting_name(file_name, uploaded);
        util::rename_into_place(staged, named);
        waiting = named;
        // A free name shows the copy at once, so the committed row never names a missing file; a file that
        // is there stays as it is until the row has committed.
        linked = util::link_into_place(waiting, target);
        tx.commit();
    } catch (...) {
        std::error_code ignored;
        if (linked) fs::remove(target, ignored);
        fs::remove(waiting.empty() ? staged : waiting, ignored);
        throw;
    }
    // The row is committed: the copy takes the name. Should this fail, the copy waits and the next start
    // puts it in place.
    put_in_place(waiting, target, linked);
    return target;
}

int finish_interrupted_uploads(SQLite::Database& db, const std::vector<fs::path>& waiting) {
    int finished = 0;
    SQLite::Statement committed(db,
                                "SELECT file_path FROM student_documents WHERE student_id = ? AND "
                                "uploaded_date = ?");
    for (const fs::path& copy : waiting) {
        const auto student = util::parse_int(copy.parent_path().filename().string());
        const auto name = parse_waiting_name(copy.filename().string());
        if (!student || !name) continue;
        const fs::path target = fs::absolute(copy.parent_path() / name->file_name);
        committed.reset();
        committed.bind(1, static_cast<int64_t>(*student));
        committed.bind(2, name->uploaded);
        std::error_code unresolved;
        fs::path real = fs::weakly_canonical(target, unresolved);
        if (unresolved) real.clear();
        bool row_committed = false;
        while (!row_committed && committed.executeStep())
            row_committed = names_same_file(committed.getColumn(0).getString(), target, real);
        // The name shows this very copy when the upload linked it before its commit.
        std::error_code other;
        const bool linked = fs::equivalent(copy, target, other);
        try {
            if (row_committed) {
                put_in_place(copy, target, linked);
            } else {
                if (linked) fs::remove(target);
                fs::remove(copy);
            }
            ++finished;
        } catch (const std::exception&) {
            // Left for the next start.
        }
    }
    return finished;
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
