/*
 * Reads the activity log back for viewing. The chosen user, action and time range become one
 * SELECT with bound values, two further queries supply the choices for the user and action
 * filters, and fetched rows can be turned into CSV text without another read. Both database reads
 * call initialize_db before connecting, so the logs table exists by the time a query is prepared.
 * Results come from the file, so entries still waiting in the log_store queue do not appear.
 */
#include "activity/log_viewer.h"

#include <chrono>
#include <sstream>

#include "activity/log_store.h"
#include "store/columns.h"
#include "util/clock.h"
#include "util/csv.h"
#include "util/date.h"
#include "util/error.h"

namespace bunkhold::activity {

using store::text_or_empty;

namespace {

// Steps back in whole 24-hour spans and formats the result as local time, so across a clock change
// the hour may differ from now. The result is compared with stored timestamps as text, so both
// need the same layout.
std::string ago(int days) {
    return util::format_local(util::now() - std::chrono::hours(24) * days, "%Y-%m-%d %H:%M:%S");
}

std::vector<std::string> distinct(SQLite::Database& db, const char* sql) {
    SQLite::Statement q(db, sql);
    std::vector<std::string> out;
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
}

}  // namespace

std::vector<LogRow> query_logs(const LogFilter& filter) {
    // The always-true condition lets each filter append its own AND without knowing whether it is
    // the first.
    std::string sql = "SELECT log_id, user, action, details, timestamp FROM logs WHERE 1 = 1";
    std::vector<std::string> params;
    if (!filter.user.empty() && filter.user != ALL_USERS) {
        sql += " AND user = ?";
        params.push_back(filter.user);
    }
    if (!filter.action.empty() && filter.action != ALL_ACTIONS) {
        sql += " AND action = ?";
        params.push_back(filter.action);
    }
    switch (filter.range) {
        case TimeRange::AllTime:
            break;
        case TimeRange::Today:
            sql += " AND timestamp >= ?";
            params.push_back(util::today());
            break;
        case TimeRange::Last7Days:
        case TimeRange::Last30Days:
            sql += " AND timestamp >= ?";
            params.push_back(ago(filter.range == TimeRange::Last7Days ? 7 : 30));
            break;
        case TimeRange::CustomRange: {
            const util::Date from = util::typed_date(filter.from), to = util::typed_date(filter.to);
            sql += " AND timestamp >= ? AND timestamp < ?";
            params.push_back(from.str());
            // The upper bound is exclusive and one day later: an end day of the 5th becomes
            // "before the 6th", which keeps an entry from 23:59:59 on the 5th.
            params.push_back(to.add_days(1).str());
            break;
        }
    }
    sql += " ORDER BY log_id DESC";

    initialize_db();
    SQLite::Database db = connect_log_db();
    SQLite::Statement q(db, sql);
    // Placeholders count from 1 and the vector from 0. The values match only because each was
    // pushed in the order its question mark was added.
    for (std::size_t i = 0; i < params.size(); ++i) q.bind(int(i + 1), params[i]);
    std::vector<LogRow> rows;
    while (q.executeStep())
        rows.push_back({q.getColumn(0).getInt64(), text_or_empty(q.getColumn(1)),
                        text_or_empty(q.getColumn(2)), text_or_empty(q.getColumn(3)),
                        text_or_empty(q.getColumn(4))});
    return rows;
}

LogFilterOptions log_filter_options() {
    initialize_db();
    SQLite::Database db = connect_log_db();
    // BINARY collation: ascending character codes, capitals before small letters.
    return {
        distinct(db, "SELECT DISTINCT user FROM logs WHERE user IS NOT NULL ORDER BY user COLLATE BINARY"),
        distinct(db,
                 "SELECT DISTINCT action FROM logs WHERE action IS NOT NULL ORDER BY action COLLATE BINARY")};
}

std::string logs_csv(const std::vector<LogRow>& rows) {
    std::ostringstream out;
    util::write_csv_cells(out, {"ID", "User", "Action", "Details", "Timestamp"});
    for (const auto& r : rows)
        util::write_csv_cells(out, {std::to_string(r.log_id), r.user, r.action, r.details, r.timestamp});
    return out.str();
}

}  // namespace bunkhold::activity
