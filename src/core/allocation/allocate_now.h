#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>

// Turning a student's "Active" booking into an allocation: the booking as the form starts from, the totals
// with the advance already paid, the save with its bed, student and booking changes, and the first fee row.
namespace bunkhold::allocation {

inline constexpr const char* BOOKING_ACTIVE = "Active";
inline constexpr const char* BOOKING_ALLOCATED = "Allocated";

// The student's newest "Active" booking, with its student, room, bed and meal plan all present.
struct BookingForAllocation {
    std::int64_t booking_id = 0;
    std::int64_t student_id = 0;
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    std::int64_t meal_id = 0;
    std::int64_t room_type_id = 0;
    std::string booking_type;
    std::string payment_cycle;   // as stored
    std::int64_t stay_days = 1;  // 1 when empty
    double rent_amount = 0;      // the room rent, without the meal plan
    double security_deposit = 0;
    double advance_paid = 0;
    std::string expected_checkout;  // as stored
    // The student
    std::string full_name, college, roll_number, phone, email, status;
};

// Nothing when the student has no "Active" booking, or its student, room, bed or meal plan is gone.
std::optional<BookingForAllocation> _load_booking(SQLite::Database& db, std::int64_t student_id);

// Whether the student already lives in the hostel under an "Active" allocation.
bool has_active_allocation(SQLite::Database& db, std::int64_t student_id);

inline constexpr const char* ALREADY_ALLOCATED_TEXT = "This student already has an active allocation.";

// The form's fields as typed.
struct NowTotalsInput {
    std::string rent_type = "Monthly";
    std::string rent;
    std::string deposit;
    std::string stay_days;  // read on "Daily" only
    double advance = 0;
    double meal_price = 0;
};

struct NowTotals {
    double total = 0;
    double due_now = 0;  // total less the advance; may be below 0
};

// "Daily": rent + deposit + meal x days (at least one day); otherwise rent + deposit + meal. Nothing when a
// field cannot be read as a number.
std::optional<NowTotals> _calc_totals(const NowTotalsInput& in);

// "Total: {c} 1,000.00   |   Advance: {c} 0.00   |   Due Now: {c} 1,000.00"
std::string totals_text(const NowTotals& t, double advance, const std::string& symbol);

struct AllocateNowInput {
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    std::int64_t meal_id = 0;
    std::string expected_checkout;  // yyyy-mm-dd
    std::string rent_type = "Monthly";
    std::string rent;  // as typed
    std::string deposit;
    std::string stay_days;
    std::string today;  // the allocation date: the day of the save
};

struct AllocatedFromBooking {
    std::int64_t allocation_id = 0;
    double rent_amount = 0;  // as stored: the rent plus the meal plan's price
    double due_now = 0;      // the total less the advance, as computed at the save
    double advance = 0;
    bool bed_released = false;  // another bed was chosen and the booking's bed freed
};

// In one all-or-nothing group on the caller's connection: inserts the "Active" allocation dated today; when
// another bed was chosen, frees the booking's bed; occupies the chosen bed; sets the student "Active" and the
// booking "Allocated". Refuses (bunkhold::Error, nothing written) a student who already has an "Active"
// allocation, a booking that is no longer "Active", a bed that is no longer free for today, a meal plan that
// is gone and amounts that do not read as numbers.
AllocatedFromBooking commit_allocation_from_booking(SQLite::Database& db, const BookingForAllocation& booking,
                                                    const AllocateNowInput& in);

struct NowFee {
    bool monthly = true;
    std::int64_t fee_id = 0;
    double amount = 0;
};
// The first fee row of type "Rent & Security Deposit": the amount due now but at least 0, due today; in
// daily_fees from today to the expected check-out on "Daily", else in monthly_fees for today's month. Written
// every time, committed on its own. Throws database errors.
NowFee _create_fee(SQLite::Database& db, std::int64_t allocation_id, const std::string& payment_cycle,
                   const std::string& today, double due_now);

}  // namespace bunkhold::allocation
