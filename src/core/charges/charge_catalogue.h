#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/cycle.h"

// The catalogue of charge types: listing, saving (with an amount change carried over to the active
// assignments), switching types on and off, and giving mandatory types to every allocation.
namespace bunkhold::charges {

inline const std::vector<std::string> BILLING_TYPES = {"fixed", "per_unit"};
inline const std::vector<std::string> MANDATORY_CYCLES = {"both", util::cycle_text(util::Cycle::Monthly),
                                                          util::cycle_text(util::Cycle::Daily)};

struct ChargeType {
    std::int64_t charge_type_id = 0;
    std::string name{};
    std::string billing_type{};
    double default_amount = 0;
    std::string unit_label{};  // empty when none is stored
    std::string description{};
    bool is_active = true;
    bool is_mandatory = false;
    std::optional<std::string> mandatory_cycle{};
    bool auto_generate = false;
};

// Every charge type, switched off or not, by id.
std::vector<ChargeType> list_charge_types();
// One type as stored; none when it is gone.
std::optional<ChargeType> find_charge_type(std::int64_t charge_type_id);
// The names of all charge types, by name.
std::vector<std::string> charge_type_names();

// The charge-type dialog's fields as the user left them.
struct ChargeTypeForm {
    std::string name{};
    std::string billing_type{};
    std::string default_amount{};
    std::string unit_label{};
    std::string description{};
    bool is_mandatory = false;
    std::string mandatory_cycle{};
    bool auto_generate = false;
};

// The values a form stands for: the name and texts trimmed, the unit "unit" when empty, no cycle for an
// optional type, never automatic bills for a per-unit type. Throws Error "Name is required." or
// "Amount must be a number.".
ChargeType read_charge_type_form(const ChargeTypeForm& form);

// What a change of the default amount reaches beyond new assignments.
struct AmountChange {
    bool also_existing = false;  // the active assignments take the new amount
    bool apply_current = false;  // and their unpaid bill of this month is re-priced
};

struct ChargeTypeSaved {
    std::int64_t charge_type_id = 0;
    int created = 0;        // assignments made by the mandatory sync
    int propagated = 0;     // active assignments given the new amount
    int updated_bills = 0;  // current-month bills re-priced
    // Set when the type was saved but a step after it (propagation, re-pricing, sync) failed.
    std::string follow_up_error{};
};

// Inserts the type (active, created now) or rewrites the stored one, and commits. A failure of that save
// throws (SQLite::Exception for a name already taken; Error for a type that is gone) and changes nothing.
// Then carries an amount change to the active assignments and syncs a mandatory type; these steps never
// undo the saved type.
ChargeTypeSaved save_charge_type(std::optional<std::int64_t> charge_type_id, const ChargeType& values,
                                 const AmountChange& change = {});

// Flips a type between active and switched off. Throws Error when it is gone.
void toggle_charge_type_active(std::int64_t charge_type_id);

// Runs the mandatory sync for every active mandatory type, in one transaction; returns the assignments
// made.
int sync_all_mandatory();

}  // namespace bunkhold::charges
