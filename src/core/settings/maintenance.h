#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bunkhold::settings {

// The tables of the record counts block and of the statistics box, in their order.
extern const std::vector<std::string> DB_INFO_TABLES;
extern const std::vector<std::string> STATS_TABLES;

struct TableCount {
    std::string table;
    std::optional<long long> count;  // none when the table could not be counted
};

// Row counts of the given tables; throws when the database cannot be opened.
std::vector<TableCount> count_tables(const std::vector<std::string>& tables);

// The record counts block: "  User                 ...      3 records", one line per table.
std::string format_db_info(const std::vector<TableCount>& counts);
// The text of the statistics box, the size line only when the size is known.
std::string format_db_stats(const std::vector<TableCount>& counts, std::optional<double> size_mb);

// The main database file's size in MB (1 MB = 1,048,576 bytes); none when the file does not exist.
std::optional<double> database_size_mb();
// "12.34"
std::string format_mb(double mb);

// VACUUM on the main database.
void optimize_database();

// REINDEX of every table of the schema catalogue, names quoted as identifiers.
void rebuild_indexes();

// Deletes the activity-log entries stamped before the calendar day `days` days ago (entries of that day
// stay); `days` is the retention text, checked as a whole number in the retention range. Returns the
// number deleted.
struct PurgeResult {
    int days = 0;
    int deleted = 0;
};
PurgeResult purge_old_logs(const std::string& days_text);

// Deletes the files ending in ".tmp", ".bak" or ".log" under the product folder, outside the database
// folder, the student folders, stored documents, receipts, reports and backups; follows no symbolic link.
// Returns how many it deleted.
int clear_temp_files();

// Empties the business tables and the tables that point at their rows, and restarts their ids, in one
// transaction: on any failure nothing is deleted and the failure is thrown. Accounts, the hostel record,
// the settings and the charge-type catalogue stay.
void clear_all_data();
// The tables clear_all_data empties, in its order.
extern const std::vector<std::string> CLEARED_TABLES;

// Drops every table of the main database and makes the schema afresh (accounts, hostel and settings go).
void factory_reset();

}  // namespace bunkhold::settings
