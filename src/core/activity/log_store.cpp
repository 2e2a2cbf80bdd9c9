#include "activity/log_store.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <vector>

#include "store/settings.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::activity {

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string user;
    std::string action;
    std::string details;
    std::string timestamp;  // local time of the log_action call
};

std::vector<Entry>& queue() {
    static std::vector<Entry> q;
    return q;
}

std::mutex& db_lock() {
    static std::mutex m;
    return m;
}

constexpr const char* CREATE_LOGS = R"(CREATE TABLE IF NOT EXISTS logs (
        log_id INTEGER PRIMARY KEY AUTOINCREMENT,
        user TEXT,
        action TEXT,
        details TEXT,
        timestamp DATETIME DEFAULT (datetime('now', 'localtime'))))";

// Every start purges the entries older than the retention period; without this index that reads the whole
// log, which grows by every action of every day. Start-up makes it in older files too.
constexpr const char* CREATE_LOGS_TIME_INDEX =
    "CREATE INDEX IF NOT EXISTS idx_logs_timestamp ON logs(timestamp)";

SQLite::Database open_log_db(int busy_timeout_ms) {
    util::make_private_dirs(util::database_dir());
    util::ensure_private_file(util::log_db_path());
    return SQLite::Database(util::log_db_path().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                            busy_timeout_ms);
}

void flush_logs(int busy_timeout_ms) {
    auto& q = queue();
    if (q.empty()) return;
    std::lock_guard<std::mutex> guard(db_lock());
    try {
        SQLite::Database db = open_log_db(busy_timeout_ms);
        db.exec(CREATE_LOGS);
        // The write lock is taken up front, so a busy file fails here, before any row is inserted; the
        // transaction writes all queued entries or none, and the queue is emptied only after the commit.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement ins(db, "INSERT INTO logs (user, action, details, timestamp) VALUES (?, ?, ?, ?)");
        for (const auto& e : q) {
            ins.bind(1, e.user);
            ins.bind(2, e.action);
            ins.bind(3, e.details);
            ins.bind(4, e.timestamp);
            ins.exec();
            ins.reset();
        }
        tx.commit();
        q.clear();
    } catch (const std::exception& e) {
        std::cout << "Failed to flush logs: " << e.what() << std::endl;
    }
}

void make_logs_table() {
    SQLite::Database db = connect_log_db();
    db.exec(CREATE_LOGS);
    db.exec(CREATE_LOGS_TIME_INDEX);
}

bool is_unreadable_database(const SQLite::Exception& e) {
    return e.getErrorCode() == SQLITE_NOTADB || e.getErrorCode() == SQLITE_CORRUPT;
}

// Renames a file to an unused name of the same folder that tells when it was set aside. Throws
// bunkhold::Error when the file cannot be moved.
fs::path set_aside(const fs::path& file) {
    const std::string stem = file.string() + ".broken-" + util::format_local(util::now(), "%Y%m%d-%H%M%S");
    fs::path target = stem;
    for (int n = 2; fs::exists(target); ++n) target = stem + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec)
        throw Error("The activity log file " + file.string() +
                    " cannot be read and cannot be moved aside: " + util::describe_file_error(ec));
    return target;
}

int load_retention_days() {
    auto value = util::parse_int(util::trim(store::load_setting("log_retention", "90")));
    // A value the settings page would not take (from a restored or older database) is not used: a negative
    // one would purge the whole log.
    if (!value || *value < LOG_RETENTION_MIN || *value > LOG_RETENTION_MAX) return LOG_RETENTION_DEFAULT;
    return int(*value);
}

}  // namespace

SQLite::Database connect_log_db() {
    return open_log_db(5000);
}

SQLite::Database connect_log_db_read_only() {
    // Read by one thread only, so without SQLite's lock around every call (the audit reads the whole log).
    return SQLite::Database(util::log_db_path().string(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX, 5000);
}

void log_action(const std::string& user, const std::string& action, const std::string& details) {
    queue().push_back({user, action, details, util::now_local()});
    if (queue().size() >= BATCH_SIZE) flush_logs(FLUSH_BUSY_TIMEOUT_MS);
}

void flush_remaining_logs(int busy_timeout_ms) {
    flush_logs(busy_timeout_ms);
}

void initialize_db() {
    try {
        make_logs_table();
    } catch (const SQLite::Exception& e) {
        throw Error("The activity log file " + util::log_db_path().string() + " cannot be used: " + e.what());
    }
}

std::optional<SetAsideLog> initialize_db_setting_broken_file_aside() {
    try {
        make_logs_table();
        return std::nullopt;
    } catch (const SQLite::Exception& e) {
        if (!is_unreadable_database(e)) {
            throw Error("The activity log file " + util::log_db_path().string() +
                        " cannot be used: " + e.what());
        }
    }
    SetAsideLog out{set_aside(util::log_db_path()), util::log_db_path()};
    std::cout << "[Logs] Unreadable log file kept as " << out.kept_as.string() << "; a new log was started."
              << std::endl;
    initialize_db();
    return out;
}

void cleanup_old_logs() {
    try {
        int days = load_retention_days();
        std::string cutoff =
            util::format_local(util::now() - std::chrono::hours(24) * days, "%Y-%m-%d %H:%M:%S");
        std::lock_guard<std::mutex> guard(db_lock());
        SQLite::Database db = connect_log_db();
        db.exec(CREATE_LOGS);
        SQLite::Statement del(db, "DELETE FROM logs WHERE timestamp < ?");
        del.bind(1, cutoff);
        int count = del.exec();
        std::cout << "[Logs] Purged " << count << " entries older than " << days << " days." << std::endl;
    } catch (const std::exception& e) {
        std::cout << "Failed to cleanup old logs: " << e.what() << std::endl;
    }
}

std::size_t queued_entries() {
    return queue().size();
}

void discard_queue_for_tests() {
    queue().clear();
}

}  // namespace bunkhold::activity
