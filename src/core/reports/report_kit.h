#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "reports/report_data.h"

// What every report computation shares: the request, the value forms and the query helpers.
namespace bunkhold::reports::kit {

enum class Level { Summary, Detailed, Executive };

Level parse_level(const std::string& detail_level);

// One report's request. The currency symbol and today's local date are taken once, so that one report uses
// one symbol and one "today" throughout.
struct Request {
    SQLite::Database& db;
    std::string type;
    std::string start;  // yyyy-mm-dd, included
    std::string end;    // yyyy-mm-dd, included
    Level level = Level::Summary;
    std::string symbol;
    std::string today;  // local yyyy-mm-dd
    std::string now;    // local yyyy-mm-dd hh:mm:ss

    bool executive() const { return level == Level::Executive; }
    bool detailed() const { return level == Level::Detailed; }
    // "{symbol} 1,234.50"
    std::string money(double amount) const;
};

using ReportFn = void (*)(const Request&, ReportData&);

struct ReportEntry {
    const char* type;
    ReportFn compute;
};

// The report types of each category, each file registering its own.
std::span<const ReportEntry> financial_reports();
std::span<const ReportEntry> occupancy_reports();
std::span<const ReportEntry> student_reports();
std::span<const ReportEntry> operational_reports();
std::span<const ReportEntry> analytics_reports();

// "66.7%": one decimal, no separators; never "-0.0%".
std::string percent(double value);
// part / whole * 100, or 0 when whole is not above 0.
double ratio(double part, double whole);
// The value with one decimal, as text ("11.5").
std::string one_decimal(double value);

// SQL fragments shared by the reports; payments are always aliased "p".
// The period rule: the calendar date a stored text begins with lies between :start and :end.
std::string in_period(const std::string& column);
// The same rows, for a column with an index: the range of texts that can begin with a date of the period
// (from :start up to the day after :end) lets SQLite seek in the index before the exact test.
std::string in_period_indexed(const std::string& column);
// A payment is paid whatever the case of its status word.
inline const std::string PAID = "LOWER(p.status) = 'paid'";
// The money a payment brought in: after discount, the full amount where no discounted amount is stored.
inline const std::string TAKEN = "COALESCE(p.amount_with_discount, p.total_amount)";
// A stored month name's number, 1 for "January" to 12 (null for any other text), for calendar order.
std::string month_number(const std::string& column);
// A stored age or year that is a number (the student form stores whatever was typed).
std::string is_number(const std::string& column);

// A prepared query with :start, :end and :today bound where the text uses them.
SQLite::Statement query(const Request& rq, const std::string& sql);

// Runs a query that gives one row and returns it stepped (a SELECT of aggregates always gives one).
SQLite::Statement single_row(const Request& rq, const std::string& sql);

// A column as a table cell: null, whole number, real number or text, as stored.
Cell stored(const SQLite::Column& c);
// A stored or summed amount as a real number (null stays empty).
Cell plain(const SQLite::Column& c);
// Null as empty text.
std::string text_or_empty(const SQLite::Column& c);

// How a query column becomes a cell.
enum class Form {
    Stored,   // as stored
    Text,     // as stored, null as empty text
    Plain,    // a real number (null stays empty)
    Round1,   // a real number rounded to one decimal
    Count,    // a whole number (null as 0)
    Money,    // "{symbol} 1,234.50" (null as 0)
    Percent,  // the value as "66.7%" (null as 0)
};

Cell form_cell(const Request& rq, const SQLite::Column& c, Form form);

struct Column {
    const char* heading;
    Form form;
};

// Sets the headings and appends one row per result row, column i of the query in form i.
void table(const Request& rq, ReportData& data, const std::string& sql,
           std::initializer_list<Column> columns);

// What came in and went out under each key (a day or a month), in the keys' order (as SQLite orders texts).
struct InOut {
    double in = 0, out = 0;
};
using InOutByKey = std::map<std::string, InOut>;
// Adds up the rows of `inflow` and of `outflow`, each query giving a key and an amount a row: every row's key
// has an entry, and a null amount adds nothing. A period has few days or months and many payments; summed so,
// their rows are read once instead of being sorted by key, as a GROUP BY over them would.
InOutByKey in_out_by_key(const Request& rq, const std::string& inflow, const std::string& outflow);

// Calls f(statement) for every result row.
template <class F>
void each_row(const Request& rq, const std::string& sql, F&& f) {
    SQLite::Statement q = query(rq, sql);
    while (q.executeStep()) f(q);
}

// The payments with their allocation's student (a payment whose allocation or student is missing is left
// out); aliases p, a and s.
inline const std::string PAYMENTS_WITH_STUDENT =
    " FROM payment p JOIN allocation a ON a.allocation_id = p.allocation_id"
    " JOIN student s ON s.student_id = a.student_id ";

// The payments listed newest first, the latest payment first among those of one date.
inline const std::string NEWEST_FIRST = " ORDER BY p.created_date DESC, p.payment_id DESC";

// What each student owes: "owed" (student_id, monthly, daily, bills) over the fee rows whose status is
// exactly "unpaid", to put after WITH.
inline const std::string OWED_BY_STUDENT =
    "owed AS (SELECT student_id, TOTAL(CASE WHEN kind = 'm' THEN amount END) AS monthly,"
    " TOTAL(CASE WHEN kind = 'd' THEN amount END) AS daily, COUNT(*) AS bills FROM ("
    " SELECT student_id, amount, 'm' AS kind FROM monthly_fees WHERE status = 'unpaid'"
    " UNION ALL SELECT student_id, amount, 'd' FROM daily_fees WHERE status = 'unpaid')"
    " GROUP BY student_id)";

inline Cell to_cell(const SummaryValue& v) {
    return std::visit([](const auto& x) -> Cell { return x; }, v);
}

// The sum of a count column of the table.
std::int64_t column_total(const ReportData& data, std::size_t column);

using Entries = std::vector<std::pair<std::string, SummaryValue>>;

// A "Metric"/"Value" table: the headings and one row per (label, value).
void metric_table(ReportData& data, const Entries& rows);

// The summary entries, appended in order.
void add_summary(ReportData& data, const Entries& entries);

inline SummaryValue count(std::int64_t n) {
    return n;
}

}  // namespace bunkhold::reports::kit
