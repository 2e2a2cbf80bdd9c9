#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstddef>
#include <string>

namespace bunkhold::activity {

constexpr std::size_t BATCH_SIZE = 10;

// Queues one activity-log entry (stamped now) and writes the queue once it holds BATCH_SIZE entries.
// Never reports an error to the caller.
void log_action(const std::string& user, const std::string& action, const std::string& details = "");

// Writes whatever the queue holds (at logout and at exit).
void flush_remaining_logs();

// Creates the logs table when missing.
void initialize_db();

// Deletes entries older than the log_retention setting (default 90 days).
void cleanup_old_logs();

// A plain connection to the activity-log file, for the log viewer.
SQLite::Database connect_log_db();

// Entries waiting in memory; for tests.
std::size_t queued_entries();
// Empties the queue without writing; for tests that start from a clean state.
void discard_queue_for_tests();

}  // namespace bunkhold::activity
