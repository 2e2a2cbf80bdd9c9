#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/state.h"
#include "store/stay_state.h"
#include "util/error.h"

// The end of a stay: what the student still owes or gets back, who may check the student out, and the
// check-out itself. The check-out page and the student window's check-out tab both use these.
namespace bunkhold::checkout {

inline constexpr const char* ALREADY_CHECKED_OUT_TEXT = store::STAY_CHECKED_OUT_TEXT;
inline constexpr const char* DUES_NEED_ADMIN_TEXT =
    "Only an Admin can check out a student who still has unpaid fees.";
inline constexpr const char* CANCEL_NEEDS_ADMIN_TEXT = "Only an Admin can cancel unpaid fees.";

// One row of the list of stays that can end.
struct ActiveAllocationRow {
    std::int64_t allocation_id = 0;
    std::string student_name;
    std::string room_number;
    std::string bed_number;
    std::string allocation_date;
    std::string expected_checkout;
    double rent_amount = 0;
};

// Every "Active" allocation whose student, room and bed exist, the stays due to end first at the top.
std::vector<ActiveAllocationRow> load_active_allocations(SQLite::Database& db);

struct CheckoutAllocation {
    std::int64_t allocation_id = 0;
    std::int64_t student_id = 0;
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    std::string student_name;
    std::string room_number;
    std::string bed_number;
    std::string allocation_date;
    std::string expected_checkout;
    double rent_amount = 0;
    double security_deposit = 0;
    double advance_paid = 0;
    std::string payment_cycle;  // trimmed; "Monthly" when empty
};

// The allocation with its student, room and bed; nothing when one of them is gone.
std::optional<CheckoutAllocation> load_allocation(SQLite::Database& db, std::int64_t allocation_id);

// Whether the stay is still "Active": one that a screen asked about may have ended before the answer came.
bool stay_is_active(SQLite::Database& db, std::int64_t allocation_id);

// The student's unpaid rows in each fee table, whatever the cycle.
struct UnpaidSums {
    double monthly = 0;
    double daily = 0;
    double total() const { return monthly + daily; }
    bool any() const;
};
UnpaidSums unpaid_sums(SQLite::Database& db, std::int64_t student_id);

// What both check-out screens show for a stay, from the same figures the fee decision and the permission
// are made of.
struct Settlement {
    UnpaidSums dues;     // the student's unpaid rows of both fee tables
    double pending = 0;  // the dues plus the stay's "pending" payments
    double security_deposit = 0;
    double advance_paid = 0;  // shown only: the first fee row was already written less the advance
    double final_amount = 0;  // pending less the deposit; above 0 the student owes
    bool student_owes() const { return final_amount > 0.005; }
};
// A row whose amount does not read as a number throws store::BadAmount naming it, here and in the sums
// above (and so in check_out).
Settlement settle(SQLite::Database& db, const CheckoutAllocation& a);

// "Admin" may always check a student out; another role only while nothing is owed in either fee table.
bool may_check_out(const std::string& role, const UnpaidSums& dues);

// What becomes of unpaid fee rows at check-out.
enum class FeeDecision { None, CancelFees, KeepUnpaid };

struct CheckoutRequest {
    std::int64_t allocation_id = 0;
    std::string checkout_date;  // yyyy-mm-dd, any real date (another text is refused)
    std::string remarks;        // stored trimmed
    FeeDecision decision = FeeDecision::None;
    std::string role;  // the role of the user checking out
};

struct CheckoutResult {
    bool student_checked_out = false;  // no other "Active" stay was left
    int fee_rows_cancelled = 0;
    int charge_bills_cancelled = 0;
    UnpaidSums dues;  // as found inside the check-out
    std::string
        amount_left;         // "{c} 1,200.00 (student owes)", "... (refund to student)", "{c} 0.00 (settled)"
    std::string fee_status;  // the log's fee-status text
};

// The check-out in one transaction: the allocation "Checked Out" with its date and remarks (only while it
// is still "Active"), its bed "Available", the student "Checked out" once no "Active" stay is left and, on
// CancelFees, the stay's unpaid fee rows, in every room the stay was billed under, and their unpaid charge
// bills "cancelled" (rows another "Active" stay of the student may own are left). The permission is
// decided here from the dues of both fee tables. Throws bunkhold::Error for a refusal (nothing written) or
// the database's error (rolled back).
CheckoutResult check_out(SQLite::Database& db, const CheckoutRequest& request, const std::string& currency);

}  // namespace bunkhold::checkout
