#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace bunkhold::activity {

constexpr std::size_t BATCH_SIZE = 10;

// How long a write of the queue waits for a log file that another connection holds. Writes run on the
// interface thread, so they give up soon and leave the entries queued for the next write; only the write
// at exit, when the window is going anyway, waits as long as other connections do.
constexpr int FLUSH_BUSY_TIMEOUT_MS = 100;
constexpr int EXIT_FLUSH_BUSY_TIMEOUT_MS = 5000;

// Queues one activity-log entry (stamped now) and writes the queue once it holds BATCH_SIZE entries.
// Never reports an error to the caller. A write that fails (the file busy or unwritable) keeps every entry
// queued and writes none of them, so the next write stores each exactly once.
void log_action(const std::string& user, const std::string& action, const std::string& details = "");

// Writes whatever the queue holds (at logout and at exit).
void flush_remaining_logs(int busy_timeout_ms = FLUSH_BUSY_TIMEOUT_MS);

// Creates the logs table when missing.
void initialize_db();

// What start-up did with an activity-log file that was not a database.
struct SetAsideLog {
    std::filesystem::path kept_as;  // the unreadable file under its new name
    std::filesystem::path fresh;    // the new, empty activity-log file
};

// initialize_db for start-up: a log file that is not a database (or too damaged to read) is kept aside
// under a new name beside it and a fresh log is started, so a broken log never stops the program. Other
// failures throw as initialize_db does.
std::optional<SetAsideLog> initialize_db_setting_broken_file_aside();

// The days the log_retention setting may hold, and what the clean-up uses for a value outside them.
inline constexpr int LOG_RETENTION_MIN = 7, LOG_RETENTION_MAX = 365, LOG_RETENTION_DEFAULT = 90;

// Deletes entries older than the log_retention setting (90 days when it is missing, not a whole number
// or outside 7 to 365).
void cleanup_old_logs();

// A plain connection to the activity-log file, for the log viewer.
SQLite::Database connect_log_db();

// A read-only connection to the activity-log file, for the reports; throws when the file is missing, and
// creates nothing.
SQLite::Database connect_log_db_read_only();

// Entries waiting in memory; for tests.
std::size_t queued_entries();
// Empties the queue without writing; for tests that start from a clean state.
void discard_queue_for_tests();

}  // namespace bunkhold::activity
