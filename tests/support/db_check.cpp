/*
 * Lets a test look at what the program stored, as text or numbers, in the main and the log
 * database. The basic readers work on a handle the caller holds; the main_ versions open a new
 * connection for each call and so see only committed data.
 */
#include "support/db_check.h"

#include "activity/log_store.h"
#include "store/db.h"
#include "util/paths.h"

namespace bunkhold::test {

SQLite::Database open_main_db() {
    return store::connect_db();
}
SQLite::Database open_log_db() {
    return activity::connect_log_db();
}

std::string scalar(SQLite::Database& db, const std::string& sql) {
    SQLite::Statement q(db, sql);
    if (!q.executeStep() || q.getColumn(0).isNull()) return "";
    return q.getColumn(0).getString();
}

// A NULL also reads as 0, since SQLite converts it so.
long long scalar_int(SQLite::Database& db, const std::string& sql) {
    SQLite::Statement q(db, sql);
    if (!q.executeStep()) return 0;
    return q.getColumn(0).getInt64();
}

std::vector<std::vector<std::string>> rows(SQLite::Database& db, const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    SQLite::Statement q(db, sql);
    while (q.executeStep()) {
        std::vector<std::string> row;
        for (int i = 0; i < q.getColumnCount(); ++i)
            row.push_back(q.getColumn(i).isNull() ? "<null>" : q.getColumn(i).getString());
        out.push_back(row);
    }
    return out;
}

std::vector<std::string> columns(SQLite::Database& db, const std::string& table) {
    std::vector<std::string> out;
    SQLite::Statement q(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
    q.bind(1, table);
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
}

std::vector<std::vector<std::string>> log_entries() {
    // Entries still queued are not in the table yet, so the flush must come before the read.
    activity::flush_remaining_logs();
    auto db = open_log_db();
    return rows(db, "SELECT user, action, details FROM logs ORDER BY log_id");
}

// An empty details_part is found in any text, so then the action alone decides.
bool has_log(const std::string& action, const std::string& details_part) {
    for (const auto& e : log_entries())
        if (e[1] == action && e[2].find(details_part) != std::string::npos) return true;
    return false;
}

void exec_main(const std::string& sql) {
    auto db = open_main_db();
    db.exec(sql);
}

std::string main_scalar(const std::string& sql) {
    auto db = open_main_db();
    return scalar(db, sql);
}

std::vector<std::vector<std::string>> main_rows(const std::string& sql) {
    auto db = open_main_db();
    return rows(db, sql);
}

}  // namespace bunkhold::test
