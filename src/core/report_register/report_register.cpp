#include "report_register/report_register.h"

#include "util/clock.h"
#include "util/date.h"
#include "util/error.h"
#include "util/files.h"
#include "util/leftovers.h"
#include "util/text.h"

namespace bunkhold::report_register {

namespace fs = std::filesystem;

namespace {

// Ids tried past the first free one before giving up; only a folder full of stray files gets there.
constexpr int MAX_SKIPPED_IDS = 10000;

std::string text_or_empty(const SQLite::Column& c) {
    return c.isNull() ? std::string() : c.getString();
}

// The next id the table would assign: past every id it ever gave (sqlite_sequence) and every row.
std::int64_t next_report_id(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'reports'), 0), "
                        "COALESCE((SELECT MAX(reports_id) FROM reports), 0)) + 1");
    q.executeStep();
    return q.getColumn(0).getInt64();
}

}  // namespace

std::vector<ReportRow> list_reports(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT reports_id, reports_type, category, start_date, end_date, output_format, "
                        "detail_level, created_date, file_size FROM reports "
                        "ORDER BY datetime(created_date) DESC, reports_id DESC");
    std::vector<ReportRow> rows;
    while (q.executeStep()) {
        ReportRow r;
        r.reports_id = q.getColumn(0).getInt64();
        r.reports_type = text_or_empty(q.getColumn(1));
        r.category = text_or_empty(q.getColumn(2));
        r.start_date = text_or_empty(q.getColumn(3));
        r.end_date = text_or_empty(q.getColumn(4));
        r.output_format = text_or_empty(q.getColumn(5));
        r.detail_level = text_or_empty(q.getColumn(6));
        r.created_date = text_or_empty(q.getColumn(7));
        if (!q.getColumn(8).isNull()) r.file_size = q.getColumn(8).getInt64();
        rows.push_back(std::move(r));
    }
    return rows;
}

PendingReport::PendingReport(SQLite::Database& db, const NewReport& report,
                             const std::function<bool(std::int64_t)>& file_exists)
    : db_(db), tx_(db, SQLite::TransactionBehavior::IMMEDIATE) {
    util::typed_date(report.start);
    util::typed_date(report.end);
    std::int64_t id = next_report_id(db_);
    for (int skipped = 0; file_exists && file_exists(id); ++skipped, ++id)
        if (skipped == MAX_SKIPPED_IDS)
            throw Error("The reports folder holds too many files of earlier reports to name a new one.");
    SQLite::Statement ins(
        db_,
        "INSERT INTO reports (reports_id, user_id, reports_type, category, start_date, "
        "end_date, created_date, detail_level, output_format) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ins.bind(1, id);
    ins.bind(2, report.user_id);
    ins.bind(3, report.rtype);
    ins.bind(4, report.category);
    ins.bind(5, report.start);
    ins.bind(6, report.end);
    ins.bind(7, util::now_local());
    ins.bind(8, report.detail_level);
    ins.bind(9, report.output_format);
    ins.exec();
    id_ = id;
}

void PendingReport::commit(std::int64_t file_size) {
    SQLite::Statement upd(db_, "UPDATE reports SET file_size = ? WHERE reports_id = ?");
    upd.bind(1, file_size);
    upd.bind(2, id_);
    if (upd.exec() != 1) throw Error("The report's row was not found.");
    tx_.commit();
}

bool delete_report(SQLite::Database& db, std::int64_t reports_id, const std::optional<fs::path>& file) {
    // The write lock is taken first, so a database that cannot be written refuses before the file goes.
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement del(db, "DELETE FROM reports WHERE reports_id = ?");
    del.bind(1, reports_id);
    const bool had_row = del.exec() > 0;
    // The file is moved aside under a hidden name first, so that a commit that fails can put it back.
    fs::path aside;
    std::error_code ec;
    if (file && fs::is_regular_file(*file, ec)) {
        aside = file->parent_path() / util::aside_name(file->filename().string());
        fs::rename(*file, aside, ec);
        if (ec) throw Error(file->filename().string() + ": " + util::describe_file_error(ec));
    }
    try {
        tx.commit();
    } catch (...) {
        if (!aside.empty()) fs::rename(aside, *file, ec);
        throw;
    }
    if (!aside.empty()) fs::remove(aside, ec);
    return had_row;
}

std::string report_hostel_name(SQLite::Database& db, std::optional<std::int64_t> user_id) {
    if (!user_id) return "My Hostel";
    try {
        SQLite::Statement q(db, "SELECT hostel_name FROM user WHERE user_id = ?");
        q.bind(1, *user_id);
        if (q.executeStep() && !q.getColumn(0).isNull()) {
            std::string name = q.getColumn(0).getString();
            if (!util::trim(name).empty()) return name;
        }
    } catch (const std::exception&) {
        // The header falls back to the default name; the report is still written.
    }
    return "My Hostel";
}

}  // namespace bunkhold::report_register
