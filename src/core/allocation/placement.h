#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "allocation/extra_charges.h"
#include "allocation/rent_quote.h"
#include "util/cycle.h"
#include "util/error.h"
#include "util/refusal.h"

// Placing a student on a bed: the one save of a new stay that every allocation form makes (the allocation
// form, the allocate-now form, and the windows that turn bookings into stays).
namespace bunkhold::allocation {

inline constexpr const char* FIRST_FEE_TYPE = "Rent & Security Deposit";

// A save refused before anything is written, in the box every form shows it in: a checkout before the
// allocation as a "Warning", the others as an "Error". The kind tells a form what else to do (the beds or
// students it offers may have changed meanwhile).
class SaveRefused : public Refusal {
public:
    enum class Kind { InvalidMeal, CheckoutBeforeAllocation, BedTaken, AlreadyAllocated, BookingGone };
    SaveRefused(Kind kind, const std::string& text);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

inline constexpr const char* INVALID_MEAL_TEXT = "Invalid meal plan selected";
inline constexpr const char* CHECKOUT_BEFORE_TEXT =
    "Expected checkout date cannot be before the allocation date.";
inline constexpr const char* BED_TAKEN_TEXT = "This bed was taken meanwhile. Please choose another bed.";
inline constexpr const char* ALREADY_ALLOCATED_TEXT = "This student already has an active allocation.";
inline constexpr const char* BOOKING_GONE_TEXT = "This booking is no longer active.";

// The student booking a placement turns into a stay.
struct BookingHold {
    std::int64_t booking_id = 0;
    std::int64_t bed_id = 0;  // the bed the booking holds; freed when another bed is chosen
    double advance = 0;       // already paid; taken off the first fee row
};

struct PlacementRequest {
    std::int64_t student_id = 0;
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    // The bed's status when its tile was drawn: the bed is taken only while it still has it. Empty: any
    // status that leaves the bed free ("Available" or "Booked").
    std::string bed_status_seen;
    std::int64_t meal_id = 0;
    std::string allocation_date;  // yyyy-mm-dd
    std::string expected_checkout;
    util::Cycle cycle = util::Cycle::Monthly;
    // As typed. On the Daily cycle the stay days are those between the two dates, whatever is typed.
    std::string rent;
    std::string deposit;
    std::string stay_days;
    std::optional<BookingHold> booking;
    std::vector<ChargePick> charges;
    // The "allocation_created" history event, under this user name.
    bool record_history = true;
    std::string username;
};

struct FirstFee {
    bool monthly = true;
    std::int64_t fee_id = 0;
    std::string month;  // monthly rows
    int year = 0;
    double amount = 0;
};

// What each step of a placement did. The stay with its first fee row is committed whole or not at all;
// every later step stands on it, runs on its own and reports its failure here instead of undoing the stay.
struct PlacementResult {
    std::int64_t allocation_id = 0;
    RentQuote quote;            // the figures the stay was saved with
    bool bed_released = false;  // the booking's bed was freed for another one
    bool history_written = false;
    FirstFee first_fee;
    int charges_assigned = 0;
    std::string charges_error;  // nothing of the charges was kept
    int bills_made = 0;
    std::string bills_error;  // the charge engine could not be reached
};

// The whole save of a new stay, on the caller's connection:
// 1. in one transaction, the "Active" allocation row, the chosen bed "Occupied" (only while it is free for
//    the allocation date and still has the status it was shown with), the student "Active" (only while the
//    student has no "Active" stay), from a booking the booking "Allocated" with its bed freed when another
//    bed was chosen, and the first fee row "Rent & Security Deposit": the total less the advance (never
//    below 0 from a booking), in monthly_fees for the allocation date's month or in daily_fees over the stay;
// 2. the student-history event "allocation_created" (when asked for);
// 3. the chosen charges from the allocation date, and the charge engine's first bills for them.
// Throws SaveRefused, bunkhold::Error (amounts or dates that do not read) or a database error when the
// stay is not written; nothing is kept then.
PlacementResult place_student(SQLite::Database& db, const PlacementRequest& in);

// The steps of a placement that other saves of new stays share, on the caller's transaction: the "Active"
// allocation row (with this advance, created at `created_date`, or now when it is empty) and the first fee
// row of `amount`. Both throw the database's error.
std::int64_t insert_stay(SQLite::Database& db, const PlacementRequest& in, const RentQuote& q,
                         double advance, const std::string& created_date = {});
FirstFee write_first_fee(SQLite::Database& db, const PlacementRequest& in, double amount);

}  // namespace bunkhold::allocation
