/*
 * Adds rows to student_history for callers that either pass their own connection or have none. The
 * four public overloads differ in connection and id type, and all end in the numeric write_event;
 * text ids are first trimmed and parsed. Problems there are printed instead of thrown, so
 * recording history does not interrupt the caller's work.
 */
#include "activity/student_history.h"

#include <iostream>
#include <optional>

#include "store/db.h"
#include "util/clock.h"
#include "util/text.h"

namespace bunkhold::activity {

namespace {

// Writes the row on the caller's connection, or on one of its own when given none; a failure is printed.
void write_event(SQLite::Database* db, long long student_id, const std::string& event_type,
                 const std::string& description, const std::string& username) {
    if (student_id == 0) return;
    try {
        std::optional<SQLite::Database> own;
        // The connection is opened only when none was passed. It is declared before the statement,
        // so it is destroyed after it; the statement must not outlive its connection.
        if (!db) db = &own.emplace(store::connect_db());
        SQLite::Statement q(
            *db,
            "INSERT INTO student_history (student_id, event_type, event_description, created_by, "
            "created_at) VALUES (?, ?, ?, ?, ?)");
        q.bind(1, static_cast<int64_t>(student_id));
        q.bind(2, event_type);
        q.bind(3, description);
        q.bind(4, username.empty() ? std::string("system") : username);
        q.bind(5, util::now_local());
        q.exec();
    } catch (const std::exception& e) {
        std::cout << "[student_history] failed to log " << event_type << ": " << e.what() << std::endl;
    }
}

// Empty text and "0" mean no student and are dropped silently, while other text that does not
// parse is reported. A form such as "00" passes the first check, but once parsed to 0 it is
// stopped by the numeric overload.
void write_event(SQLite::Database* db, const std::string& student_id, const std::string& event_type,
                 const std::string& description, const std::string& username) {
    std::string id = util::trim(student_id);
    if (id.empty() || id == "0") return;
    auto n = util::parse_int(id);
    if (!n) {
        std::cout << "[student_history] failed to log " << event_type << ": invalid student id '" << student_id
                  << "'" << std::endl;
        return;
    }
    write_event(db, *n, event_type, description, username);
}

}  // namespace

void log_student_event(SQLite::Database& db, long long student_id, const std::string& event_type,
                       const std::string& description, const std::string& username) {
    // On the caller's connection the row belongs to whatever transaction is open there, so a
    // rollback removes it too.
    write_event(&db, student_id, event_type, description, username);
}

void log_student_event(long long student_id, const std::string& event_type, const std::string& description,
                       const std::string& username) {
    // With its own connection the row stands apart from the caller's transaction. If the caller
    // still holds a write lock, this insert has to wait for it.
    write_event(nullptr, student_id, event_type, description, username);
}

void log_student_event(SQLite::Database& db, const std::string& student_id, const std::string& event_type,
                       const std::string& description, const std::string& username) {
    write_event(&db, student_id, event_type, description, username);
}

void log_student_event(const std::string& student_id, const std::string& event_type,
                       const std::string& description, const std::string& username) {
    write_event(nullptr, student_id, event_type, description, username);
}

}  // namespace bunkhold::activity
