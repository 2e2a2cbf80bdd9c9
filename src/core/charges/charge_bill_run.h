#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Making one month's charge bills by hand: the assignments still to bill, and billing a chosen set.
namespace bunkhold::charges {

// An active assignment of an active allocation that applies in the month and has no bill for it yet.
struct UnbilledCharge {
    std::int64_t student_charge_id = 0;
    std::string full_name{};
    std::string room_number{};
    std::string bed_number{};
    std::string payment_cycle{};
    std::string charge_name{};
    std::string billing_type{};
    double amount_per_unit = 0;
    // The units typed for the month so far; none when nothing was typed.
    std::optional<double> pending_units{};
};

// Everything still to bill for the month, by student name and then charge name; one query. The charge
// type's own active flag is not consulted. Throws std::invalid_argument for a text that is not a month name.
std::vector<UnbilledCharge> list_unbilled_charges(const std::string& month, int year);

// One listed row to bill.
struct BillRequest {
    std::int64_t student_charge_id = 0;
    bool per_unit = false;
    double units = 0;  // used for a per-unit charge only
};

struct BillRunResult {
    int created = 0;
    int skipped = 0;
};

// Bills each request for the month, in the given order. Each bill stands on its own: one that the engine
// refuses (already billed, gone, a database error) is counted as skipped and leaves the others. With
// `skip_unmetered`, a per-unit request with 0 units is skipped without a bill. Throws when the database
// cannot be opened or the run cannot be committed (then no bill of the run is kept).
BillRunResult generate_month_bills(const std::vector<BillRequest>& requests, const std::string& month,
                                   int year, bool skip_unmetered);

}  // namespace bunkhold::charges
