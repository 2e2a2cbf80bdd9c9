#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace bunkhold::activity {

// Student-history event types.
inline constexpr const char* EVENT_STUDENT_ADDED = "student_added";
inline constexpr const char* EVENT_STUDENT_EDITED = "student_edited";
inline constexpr const char* EVENT_ALLOCATION_CREATED = "allocation_created";
inline constexpr const char* EVENT_ALLOCATION_EDITED = "allocation_edited";
inline constexpr const char* EVENT_DOCUMENT_UPLOADED = "document_uploaded";
inline constexpr const char* EVENT_CHARGE_ASSIGNED = "charge_assigned";
inline constexpr const char* EVENT_PAYMENT_CREATED = "payment_created";  // known to the history tab, never written
inline constexpr const char* EVENT_PAYMENT_PAID = "payment_paid";
inline constexpr const char* EVENT_CHARGE_PAID = "charge_paid";
inline constexpr const char* EVENT_CHECKOUT = "checkout";

inline constexpr const char* EVENT_TYPES[] = {
    EVENT_STUDENT_ADDED,   EVENT_STUDENT_EDITED,  EVENT_ALLOCATION_CREATED, EVENT_ALLOCATION_EDITED,
    EVENT_DOCUMENT_UPLOADED, EVENT_CHARGE_ASSIGNED, EVENT_PAYMENT_CREATED, EVENT_PAYMENT_PAID,
    EVENT_CHARGE_PAID,     EVENT_CHECKOUT,
};

// Adds one student_history row. A student id of 0 writes nothing; an empty username records "system".
// Never throws: a failure is printed and the caller goes on. Without a connection it opens its own.
void log_student_event(SQLite::Database& db, long long student_id, const std::string& event_type,
                       const std::string& description, const std::string& username);
void log_student_event(long long student_id, const std::string& event_type, const std::string& description,
                       const std::string& username);
// The same for an id held as text (empty or not a number: nothing written / printed failure).
void log_student_event(SQLite::Database& db, const std::string& student_id, const std::string& event_type,
                       const std::string& description, const std::string& username);
void log_student_event(const std::string& student_id, const std::string& event_type,
                       const std::string& description, const std::string& username);

}  // namespace bunkhold::activity
