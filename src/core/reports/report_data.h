#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The content of one generated report: what the report generator writes as a PDF or CSV file.
namespace bunkhold::reports {

// A table cell: empty (null), text, a whole number or a real number.
using Cell = std::variant<std::monostate, std::string, std::int64_t, double>;
using Row = std::vector<Cell>;
// A summary value: text (money and percent values arrive formatted) or a whole number.
using SummaryValue = std::variant<std::string, std::int64_t>;

struct ReportData {
    std::string title;                                          // the report type name as requested
    std::vector<std::string> headers;                           // column headings, in column order
    std::vector<Row> rows;                                      // one cell per heading
    std::vector<std::pair<std::string, SummaryValue>> summary;  // shown in this order; labels unique
    std::string detail_level;                                   // "Summary", "Detailed" or "Executive"

    // Neither rows nor summary: an unknown report type or a failure.
    bool empty() const { return rows.empty() && summary.empty(); }
};

struct ReportCategory {
    std::string name;                // "Financial Reports", ...
    std::vector<std::string> types;  // report type names, in the order the page lists them
};

// The five categories and their 53 report types, in list order.
const std::vector<ReportCategory>& report_catalogue();

// Computes one report over the period [start, end] (yyyy-mm-dd, both included) at a detail level. Only reads
// the database through `db` (and the activity-log database for the audit report); neither commits nor closes.
// An unknown type gives an empty record.
ReportData generate_report_data(SQLite::Database& db, const std::string& rtype, const std::string& start,
                                const std::string& end, const std::string& detail_level);

}  // namespace bunkhold::reports
