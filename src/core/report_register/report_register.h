#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The register of generated report files: one `reports` row per file in the reports folder.
namespace bunkhold::report_register {

// What the report generator's form asked for.
struct NewReport {
    std::int64_t user_id = 0;
    std::string rtype;
    std::string category;
    std::string start;  // yyyy-mm-dd
    std::string end;
    std::string detail_level;   // "Summary", "Detailed" or "Executive"
    std::string output_format;  // "PDF" or "CSV"
};

struct ReportRow {
    std::int64_t reports_id = 0;
    std::string reports_type;
    std::string category;
    std::string start_date;
    std::string end_date;
    std::string output_format;
    std::string detail_level;
    std::string created_date;
    std::optional<std::int64_t> file_size;  // empty when no size was recorded
};

// Every registered report, whoever made it, newest first by its creation time read as a date and time
// (the higher id first within one second).
std::vector<ReportRow> list_reports(SQLite::Database& db);

// A report being registered together with its file. The constructor inserts the row inside an open
// transaction; the caller writes the file under id() and then calls commit() with the file's size. Destroyed
// without commit(), the row is rolled back, so a report whose file could not be written is never listed.
class PendingReport {
public:
    // `file_exists(id)` tells whether a file of a report with that id is already in the reports folder (left
    // by a report whose row was removed by other means): such ids are skipped, so that a new report never
    // overwrites an earlier report's file.
    PendingReport(SQLite::Database& db, const NewReport& report,
                  const std::function<bool(std::int64_t)>& file_exists);
    PendingReport(const PendingReport&) = delete;
    PendingReport& operator=(const PendingReport&) = delete;

    std::int64_t id() const { return id_; }
    // Records the written file's size and commits the row.
    void commit(std::int64_t file_size);

private:
    SQLite::Database& db_;
    SQLite::Transaction tx_;
    std::int64_t id_ = 0;
};

// Removes a report's row and its file (when given and there), both or neither: the row's delete is held in
// its transaction until the file is out of the way, and the file is put back when the commit fails. False
// when there was no row.
bool delete_report(SQLite::Database& db, std::int64_t reports_id,
                   const std::optional<std::filesystem::path>& file = std::nullopt);

// The hostel name of the user's row, for the report files' header; "My Hostel" when the user or the name
// is missing or cannot be read.
std::string report_hostel_name(SQLite::Database& db, std::optional<std::int64_t> user_id);

}  // namespace bunkhold::report_register
