#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/booking_status.h"

// Student bookings as the bookings page lists, shows, checks and cancels them.
namespace bunkhold::bookings {

// The refusal shown when the student booking a screen or a step works on is gone.
inline constexpr const char* BOOKING_NOT_FOUND = "Booking not found.";

// The booking date a list or detail shows: `booking_date`, else the date of `created_date`.
std::string booking_date_shown(const std::string& booking_date, const std::string& created_date);

struct BookingFilter {
    // Nothing keeps every status.
    std::optional<util::BookingStatus> status = util::BookingStatus::Active;
    std::string search;  // trimmed; matches the student's full name or the room number
    std::optional<std::int64_t> student_id;
};

struct StudentBookingRow {
    std::int64_t booking_id = 0;
    std::string student_name, room_number;
    std::int64_t bed_number = 0;
    std::string booking_type;
    std::optional<util::BookingStatus> status;  // nothing for a stored text outside the set
    std::string status_text;                    // as stored, as the list shows it
    std::string booked_on, allocation_date, expected_checkout;
    double total = 0, advance = 0;
    std::string token;
};
// Bookings with their student, room and bed, newest first.
std::vector<StudentBookingRow> list_student_bookings(SQLite::Database& db, const BookingFilter& filter);

struct BookingDetail {
    std::int64_t booking_id = 0;
    std::string status;  // as stored
    std::string full_name, college, roll_number, phone, email;
    std::string room_number;
    std::int64_t bed_number = 0;
    std::string meal_plan, booking_type, payment_cycle;
    std::int64_t stay_days = 1;
    std::string booked_on, allocation_date, expected_checkout, created_date, cancelled_date;
    std::optional<double> rent, deposit, advance, total;
    std::string payment_method;
};
// Nothing when the booking, its student, room, bed or meal plan is missing.
std::optional<BookingDetail> load_booking_detail(SQLite::Database& db, std::int64_t booking_id);

struct BookingState {
    std::int64_t booking_id = 0;
    std::int64_t student_id = 0;
    std::optional<util::BookingStatus> status;  // nothing for a stored text outside the set
    std::string status_text;                    // as stored, as the refusals name it
    double advance = 0;
};
// Nothing when the booking is gone.
std::optional<BookingState> read_booking_state(SQLite::Database& db, std::int64_t booking_id);

// The checks before the user is asked to cancel: "Admin" only; nothing when the booking is gone; a booking
// that is not "Active" ("Already finalised") or, for a refund, has no advance above 0 ("Nothing to refund")
// is refused.
std::optional<BookingState> check_booking_cancellation(SQLite::Database& db, const std::string& role,
                                                       std::int64_t booking_id, bool refund);

struct CancelledBooking {
    util::BookingStatus new_status = util::BookingStatus::Cancelled;  // or Refunded
    std::int64_t student_id = 0;
    std::string booking_type;
    double advance = 0;
    bool bed_freed = false;      // the bed was still "Booked" and is "Available" now
    bool student_reset = false;  // the student was still "Booked" and is "Inactive" now
};
// Cancels one "Active" student booking in one transaction ("Admin" only): the booking becomes "Refunded"
// or "Cancelled" with the cancellation time; its bed becomes "Available" only while it is "Booked" and its
// student "Inactive" only while "Booked"; a refund of an advance above 0 writes an "Advance Refund" money
// row. Nothing when the booking is not "Active". Database errors propagate with nothing written.
std::optional<CancelledBooking> cancel_booking(SQLite::Database& db, const std::string& username,
                                               const std::string& role, std::int64_t booking_id, bool refund);

// "Booking marked as {status}." and what became of the bed and the student.
std::string cancelled_booking_text(const CancelledBooking& c);

}  // namespace bunkhold::bookings
