#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Charges assigned to allocations: the lists the assignment screens show, assigning and editing, and
// switching an assignment off and on again.
namespace bunkhold::charges {

// An allocation with status "Active", with what its pick-list entry shows.
struct ActiveAllocation {
    std::int64_t allocation_id = 0;
    std::string full_name{};
    std::string room_number{};
    std::string bed_number{};
    std::string payment_cycle{};
};

// Every active allocation, by the student's full name.
std::vector<ActiveAllocation> list_active_allocations();

struct Assignment {
    std::int64_t student_charge_id = 0;
    std::int64_t charge_type_id = 0;
    std::string charge_name{};
    std::string billing_type{};
    double amount_per_unit = 0;
    std::string start_date{};
    std::optional<std::string> end_date{};
    bool is_active = true;
    std::string notes{};
};

// All assignments of one allocation, active and not, by id. Without a connection it opens its own.
std::vector<Assignment> list_assignments(SQLite::Database& db, std::int64_t allocation_id);
std::vector<Assignment> list_assignments(std::int64_t allocation_id);
// One assignment; none when it is gone (its charge type and name may be empty when the type is gone).
std::optional<Assignment> find_assignment(std::int64_t student_charge_id);

// A charge type that new assignments may use.
struct ChargeTypeChoice {
    std::int64_t charge_type_id = 0;
    std::string name{};
    std::string billing_type{};
    double default_amount = 0;
};
// The active charge types, by name.
std::vector<ChargeTypeChoice> active_charge_types();

// The amount typed in the assignment dialog: empty is 0. Throws Error "Amount must be numeric.".
double read_assignment_amount(const std::string& text);

struct AssignmentInput {
    double amount_per_unit = 0;
    std::string start_date{};
    std::optional<std::string> end_date{};
    std::string notes{};
};

struct ChargeAssigned {
    std::int64_t student_charge_id = 0;
    // Set when the current month's bill was asked for but the database could not be opened for it.
    std::optional<std::string> bill_failure{};
};

// Inserts an active assignment and commits; a failure throws and writes nothing, as does a stay that is no
// longer "Active" (bunkhold::Error with the store::stay_refusal text). With `bill_now` and a
// fixed charge type, then makes the current month's bill; that bill's own refusal is not reported.
ChargeAssigned assign_charge(std::int64_t allocation_id, std::int64_t charge_type_id,
                             const AssignmentInput& input, bool bill_now);

// Rewrites amount, dates and notes of an assignment and commits (type, allocation and active flag stay).
// Throws Error when it is gone or its stay is no longer "Active". With `reprice_current`, then re-prices its
// unpaid bill of the current month; a failure there does not undo the edit.
void update_assignment(std::int64_t student_charge_id, const AssignmentInput& input, bool reprice_current);

// Writes the "charge_assigned" event of the allocation's student. Never throws; an allocation that is not
// found writes nothing.
void record_charge_assigned(std::int64_t allocation_id, const std::string& charge_label, double amount,
                            const std::string& username);

// Switches an active assignment off from next month: inactive, ending on the last day of this month. With
// `remove_current_bill` its unpaid bills of this month go too, each with its fee row while that row is
// unpaid; a bill whose fee row has been paid stays. One transaction. False when the assignment is gone or
// no longer active; throws Error, writing nothing, when its stay is no longer "Active".
bool deactivate_assignment(std::int64_t student_charge_id, bool remove_current_bill);

// Switches an inactive assignment on again without an end date, starting no earlier than the first day of
// this month, so the months it was off are never billed. False when it is gone or already active; throws
// Error, writing nothing, when its stay is no longer "Active".
bool reactivate_assignment(std::int64_t student_charge_id);

}  // namespace bunkhold::charges
