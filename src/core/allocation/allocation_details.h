#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/allocation_status.h"

// What the allocation details page reads: the allocations list with its filters, one allocation's details,
// and its payment history with the money figures. Nothing here writes.
namespace bunkhold::allocation {

inline constexpr const char* FILTER_ALL = "All";

// Every distinct room number in ascending text order ("101", "11", "2").
std::vector<std::string> load_room_numbers(SQLite::Database& db);

struct AllocationFilter {
    // Nothing for every status.
    std::optional<util::AllocationStatus> status = util::AllocationStatus::Active;
    std::string room = FILTER_ALL;  // a room number, or "All"
    std::string search = "";        // trimmed here; matches name, room number or telephone
};

struct AllocationListRow {
    std::int64_t allocation_id = 0;
    std::string student_name;
    std::string room_number;
    std::string bed_number;
    std::string allocation_date;
    std::string expected_checkout_date;
    std::optional<util::AllocationStatus> status;  // nothing for a stored text outside the set
    std::string status_text;                       // as stored, as the list shows it
    double rent_amount = 0;
};

// Allocations joined with their student, room and bed, newest allocation date first. The search is an SQL
// LIKE between two "%", so "%" and "_" typed in it act as wildcards.
std::vector<AllocationListRow> load_allocated_students(SQLite::Database& db, const AllocationFilter& filter);

struct StatusCounts {
    int total = 0;
    int active = 0;       // status exactly "Active"
    int checked_out = 0;  // status exactly "Checked Out"
};
StatusCounts count_statuses(const std::vector<AllocationListRow>& rows);

// One allocation with its student, room, bed, room type and meal plan, as stored (empty text for NULL).
struct AllocationDetails {
    std::int64_t allocation_id = 0;
    std::int64_t student_id = 0;
    // Student
    std::string full_name, phone, email, college, year, roll_number, student_status;
    std::string emergency_contact_name, emergency_contact_relation, emergency_contact_number;
    std::string father_name, national_id, dob, age, gender;
    // Allocation
    std::string room_number, bed_number, room_type;
    std::string allocation_date, expected_checkout_date, checkout_date, allocation_status;
    double rent_amount = 0;
    double security_deposit = 0;
    double advance_paid = 0;
    std::string meal_type;
    double meal_price = 0;
};
// Nothing when the allocation, or any row it is joined with, is missing.
std::optional<AllocationDetails> load_allocation_details(SQLite::Database& db, std::int64_t allocation_id);

struct PaymentHistoryRow {
    std::int64_t payment_id = 0;
    double total_amount = 0;
    // What was taken: the amount after discount, or the amount where none is stored. The history shows it
    // and Total Paid sums it.
    double amount_taken = 0;
    std::string created_date;
    std::string payment_method;
    std::string bill_month;
    std::string status;
};

struct PaymentHistory {
    std::vector<PaymentHistoryRow> rows;  // newest first
    // What was taken for the payments whose status reads "paid" in any case: the amount after discount,
    // or the amount before it where none is stored.
    double total_paid = 0;
    // The student's unpaid fee rows of the allocation's cycle table, over every stay.
    double pending = 0;
    // The newest payment's time when it is paid; nothing otherwise.
    std::optional<std::string> last_payment;
};
// Nothing when the allocation is missing.
std::optional<PaymentHistory> load_payment_history(SQLite::Database& db, std::int64_t allocation_id);

}  // namespace bunkhold::allocation
