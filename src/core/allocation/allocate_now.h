#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>

#include "util/cycle.h"

// Turning a student's "Active" booking into an allocation: the booking the allocate-now form starts from and
// its totals line. The save itself is place_student (placement.h) with the booking.
namespace bunkhold::allocation {

// The student's newest "Active" booking, with its student, room, bed and meal plan all present.
struct BookingForAllocation {
    std::int64_t booking_id = 0;
    std::int64_t student_id = 0;
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    std::int64_t meal_id = 0;
    std::int64_t room_type_id = 0;
    std::string booking_type;
    util::Cycle cycle = util::Cycle::Monthly;  // read leniently from the stored text
    std::int64_t stay_days = 1;                // 1 when empty
    double rent_amount = 0;                    // the room rent, without the meal plan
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

// "Total: {c} 1,000.00   |   Advance: {c} 0.00   |   Due Now: {c} 1,000.00"
std::string totals_text(double total, double advance, double due_now, const std::string& symbol);

}  // namespace bunkhold::allocation
