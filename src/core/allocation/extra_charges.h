#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <string>
#include <vector>

// The extra charges an allocation form offers: the active charge catalogue, which mandatory types apply to a
// payment cycle, and what a save writes for the ticked ones.
namespace bunkhold::allocation {

inline constexpr const char* ASSIGNED_NOTE = "Assigned at allocation";

struct ChargeOption {
    std::int64_t charge_type_id = 0;
    std::string name;
    std::string billing_type;
    double default_amount = 0;  // 0 when empty
    std::string unit_label;     // "unit" when empty
    bool is_mandatory = false;
    std::string mandatory_cycle;  // "", "both", "Monthly" or "Daily"
};

// Every active charge type, by name.
std::vector<ChargeOption> load_charge_options(SQLite::Database& db);

// Whether an untouched row is ticked on this cycle: mandatory types whose cycle is empty, "both" or this one.
bool auto_ticked(const ChargeOption& option, const std::string& rent_type);
// The name as the row shows it, with "  • mandatory ({cycle})" for a mandatory type.
std::string charge_label(const ChargeOption& option);
// "per {unit label}" or "fixed".
std::string charge_kind_text(const ChargeOption& option);

// One ticked row as the form holds it.
struct ChargePick {
    std::int64_t charge_type_id = 0;
    std::string amount;  // as typed; empty or unreadable gives the default amount
    double default_amount = 0;
    bool auto_assigned = false;  // mandatory and never clicked by the user
};

struct AssignedCharges {
    int count = 0;
    // Rows of fixed-price types flagged for automatic bills, in the order written.
    std::vector<std::int64_t> auto_bill_rows;
};

// Writes one student_charges row per pick, starting on `start_date`, as one all-or-nothing group on the
// caller's connection. A `note` given is written on every row in place of the form's notes; the rows are
// created at `created_date`, or now when it is empty. Throws database errors, or bunkhold::Error when the
// stay is no longer "Active", with nothing kept.
AssignedCharges assign_charges(SQLite::Database& db, std::int64_t allocation_id,
                               const std::string& start_date, const std::vector<ChargePick>& picks,
                               const std::string& note = {}, const std::string& created_date = {});

// Asks the charge engine for the current month's bill of each row, when the allocation has started by this
// month (a stay that begins in a later month is billed by the automatic run once it is due). Returns the
// bills made; the engine's refusals are not errors. Throws only when the engine cannot be reached.
int make_first_bills(const std::vector<std::int64_t>& rows, const std::string& allocation_date);

}  // namespace bunkhold::allocation
