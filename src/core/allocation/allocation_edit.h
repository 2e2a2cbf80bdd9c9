#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>

#include "util/allocation_status.h"

// Editing an existing allocation (room, bed, meal plan, rent, expected check-out) and the paid rent
// adjustment voucher that may follow a rise of the rent.
namespace bunkhold::allocation {

// A student's latest allocation as the student window hands it to the editing form: the stored values,
// joined with the room, bed and meal plan. `student_id` is absent in the window's copy; the allocation row
// then names the student.
struct AllocationSummary {
    std::int64_t allocation_id = 0;
    std::string allocation_date;
    std::string expected_checkout_date;
    double rent_amount = 0;
    double security_deposit = 0;
    double advance_paid = 0;
    std::string payment_cycle;
    std::optional<util::AllocationStatus> allocation_status;  // nothing for a stored text outside the set
    std::string allocation_status_text;                       // as stored, as the tabs show it
    std::string checkout_date;
    std::string room_number;
    std::string bed_number;
    std::string meal_type;
    double meal_price = 0;
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    std::int64_t meal_id = 0;
    std::optional<std::int64_t> student_id;
};

// The student's allocation with the latest allocation date, whatever its status; nothing without one.
// The record carries no student id, as the student window's does not.
std::optional<AllocationSummary> load_allocation_summary(SQLite::Database& db, std::int64_t student_id);

// Rounded to cents; a change counts when it is more than 0.009 either way.
double rent_difference(double old_rent, double new_rent);
bool rent_changed(double difference);
// "+0.01", "-500.00"
std::string signed_cents(double v);

struct EditChanges {
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    std::int64_t meal_id = 0;
    double rent = 0;
    std::string expected_checkout;  // yyyy-mm-dd
    // The date the bed grid was drawn for; a new bed must still be free for it.
    std::string allocation_date;
};

struct EditResult {
    std::int64_t student_id = 0;
    double old_rent = 0;
    double new_rent = 0;
    double difference = 0;  // rounded to cents
    std::int64_t old_bed_id = 0;
    std::int64_t new_bed_id = 0;
};

// Writes the edit as one all-or-nothing group on the caller's connection: when the bed changed, the old bed
// becomes "Available" (only while it is "Occupied") and the new one "Occupied" (only while it is still free
// for the allocation date); then the allocation row gets the new room, bed, meal plan, rent and expected
// check-out and keeps the record's deposit. Throws bunkhold::Error (meal plan gone, bed taken meanwhile,
// allocation no longer active) or a database error, with nothing kept. Once it is committed, the student's
// history gets the event "allocation_edited" under `username` (a failure there is only printed).
EditResult _save_edit_changes(SQLite::Database& db, const AllocationSummary& record,
                              const EditChanges& changes, const std::string& username = {});

// The history text and the activity-log details of a saved edit.
std::string edit_history_text(const EditChanges& changes);
std::string edit_log_details(const AllocationSummary& record, const EditResult& result,
                             const std::string& meal_entry, const std::string& expected_checkout);

inline constexpr const char* RENT_ADJUSTMENT_TYPE = "Rent Adjustment (Extra)";

struct Voucher {
    std::string invoice_number;
    std::int64_t student_id = 0;
    std::int64_t room_id = 0;
    std::int64_t fee_id = 0;
    bool daily = false;  // the fee row is in daily_fees
    std::int64_t payment_id = 0;
    std::string cycle;
};

// Records a paid rent adjustment: a "paid" fee row of type "Rent Adjustment (Extra)" for today (in
// daily_fees for a "Daily" record, else monthly_fees, under the record's room) and a "paid" payment row
// pointing at it, in one transaction on a connection of its own, while the stay is still "Active" (else
// bunkhold::Error). Then logs "Rent Adjustment Voucher". Throws on failure with nothing kept.
Voucher _insert_rent_diff_payment(const AllocationSummary& record, double amount, const std::string& method,
                                  const std::string& note, const std::string& username);

}  // namespace bunkhold::allocation
