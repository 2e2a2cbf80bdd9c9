#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The students whose stay has ended: the list and its search, what the detail pop-up shows, and
// "Allocate Again", which makes such a student "Inactive" so the allocation form offers them again.
namespace bunkhold::checkout {

struct CheckedOutStudent {
    std::int64_t student_id = 0;
    std::string full_name, father_name, phone, email, status, photo;
};

// Every "Checked out" student, newest first.
std::vector<CheckedOutStudent> list_checked_out(SQLite::Database& db);
// Those whose name, father name, phone or e-mail contains the text (as typed), in the database's order.
std::vector<CheckedOutStudent> search_checked_out(SQLite::Database& db, const std::string& keyword);

enum class FeeClass { Paid, Cancelled, Pending };
FeeClass fee_class(const std::string& status);
// Background and text colour of a history row.
const char* fee_background(FeeClass c);
const char* fee_text_colour(FeeClass c);

struct FeeRecord {
    std::string period;  // month name, or "start to end"
    std::string amount;  // the stored number (500.0), "" when missing
    std::string status;
    FeeClass cls = FeeClass::Pending;
    double value = 0;
};

struct FeeHistory {
    bool daily = false;
    std::string label;  // "Monthly Fee History" or "Daily Fee History"
    std::vector<FeeRecord> records;
    double paid = 0, cancelled = 0, pending = 0;
};

struct CheckedOutDetail {
    std::int64_t student_id = 0;
    std::string full_name, father_name, photo, dob, age, gender, phone, national_id, email, college, year,
        roll_number, status;
    std::string hostel_name, city;                               // of the first user row
    std::vector<std::pair<std::string, std::string>> documents;  // type, stored path
    std::string remarks, checkout_date, payment_cycle;           // of the latest stay
    FeeHistory history;
};

// Nothing when the student is gone.
std::optional<CheckedOutDetail> load_checked_out_detail(SQLite::Database& db, std::int64_t student_id);

// "Checked out" to "Inactive" in one statement; false when the student was not "Checked out".
bool mark_inactive(SQLite::Database& db, std::int64_t student_id);

}  // namespace bunkhold::checkout
