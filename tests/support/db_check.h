#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>
#include <vector>

namespace bunkhold::test {

// Reads the two databases as a test sees them.
SQLite::Database open_main_db();
SQLite::Database open_log_db();

// The first column of the first row as text ("" for NULL or no row).
std::string scalar(SQLite::Database& db, const std::string& sql);
long long scalar_int(SQLite::Database& db, const std::string& sql);
// Every row, each column as text (NULL as "<null>").
std::vector<std::vector<std::string>> rows(SQLite::Database& db, const std::string& sql);
// Column names of a table in order.
std::vector<std::string> columns(SQLite::Database& db, const std::string& table);

// The activity-log entries written so far (after flushing the queue) as (user, action, details).
std::vector<std::vector<std::string>> log_entries();
bool has_log(const std::string& action, const std::string& details_part = "");

// The same reads on a fresh connection to the main database.
std::string main_scalar(const std::string& sql);
std::vector<std::vector<std::string>> main_rows(const std::string& sql);

// Runs one statement on the main database (foreign keys on).
void exec_main(const std::string& sql);

}  // namespace bunkhold::test
