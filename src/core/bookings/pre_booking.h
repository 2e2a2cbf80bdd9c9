#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "allocation/allocation_form.h"
#include "allocation/rent_quote.h"
#include "util/booking_status.h"
#include "util/cycle.h"

// The pre-booking of one bed for one registered student: what the window lists, the totals it shows and
// the save of a new or edited booking.
namespace bunkhold::bookings {

// The booking_type of every pre-booking.
inline constexpr const char* BOOKING_TYPE = "Booked";
inline const char* const PAYMENT_METHODS[] = {"Cash", "Bank Transfer", "Card", "Mobile Wallet"};

// A pre-booking as stored, for the edit mode.
struct StoredBooking {
    std::int64_t booking_id = 0;
    std::int64_t student_id = 0;
    std::int64_t room_id = 0, bed_id = 0, meal_id = 0;
    std::int64_t room_type_id = 0;  // of the booking's room; 0 when the room is gone
    std::string booking_type;
    std::optional<util::BookingStatus> status;  // nothing for a stored text outside the set
    std::string status_text;                    // as stored, as the refusal names it
    std::string booking_date, allocation_date, expected_checkout;
    util::Cycle cycle = util::Cycle::Monthly;  // "Monthly" when empty
    std::int64_t stay_days = 1;
    double rent = 0, deposit = 0, advance = 0, total = 0;
    std::string payment_method, token;
};
// The booking with this id that belongs to the student; nothing otherwise.
std::optional<StoredBooking> load_student_booking(SQLite::Database& db, std::int64_t booking_id,
                                                  std::int64_t student_id);

// What the pre-booking window opens on: the student and, in the edit mode, the booking.
struct PreBookingStart {
    allocation::StudentDetails student;
    std::optional<StoredBooking> stored;
};
// The window's opening checks. Refuses (Refusal, the box the window shows) a missing student; for a new
// booking a student who is not "Inactive"; for an edit a booking that is not the student's or not "Active".
PreBookingStart start_pre_booking(SQLite::Database& db, std::int64_t student_id,
                                  std::optional<std::int64_t> existing_booking_id);

struct BookingRoom {
    std::int64_t room_id = 0;
    std::string room_number;
    std::int64_t available_beds = 0;
    bool current = false;  // the edited booking's own room
};
// The rooms of a type with at least one "Available" bed, in stored order, and `own_room` whatever its count.
std::vector<BookingRoom> load_booking_rooms(SQLite::Database& db, std::int64_t room_type_id,
                                            std::optional<std::int64_t> own_room = std::nullopt);
// "Room {number} - {count} beds available", with " (current)" for the booking's own room.
std::string booking_room_entry(const BookingRoom& room);

struct BookingBed {
    std::int64_t bed_id = 0;
    std::int64_t bed_number = 0;
    bool current = false;
};
// A room's "Available" beds and `own_bed`, by bed number.
std::vector<BookingBed> load_booking_beds(SQLite::Database& db, std::int64_t room_id,
                                          std::optional<std::int64_t> own_bed = std::nullopt);

// The window's money fields as typed.
struct BookingTotalsInput {
    util::Cycle cycle = util::Cycle::Monthly;
    std::string rent, deposit, advance;
    std::string stay_days;  // read on "Daily" only
    double meal_price = 0;
};
// The stay's quote with the advance as paid now; nothing when a field does not read.
std::optional<allocation::RentQuote> quote_booking(const BookingTotalsInput& in);
// "Total: {c} 1,000.00   |   Due now: {c} 500.00", or "Total: error".
std::string booking_totals_text(const std::optional<allocation::RentQuote>& quote, const std::string& symbol);

struct PreBookingInput {
    std::int64_t student_id = 0;
    std::optional<std::int64_t> existing_booking_id;
    std::optional<std::int64_t> room_id, bed_id, meal_id;
    std::string allocation_date, expected_checkout;  // yyyy-mm-dd
    util::Cycle cycle = util::Cycle::Monthly;
    std::string stay_days;  // as typed; read on "Daily" only
    std::string rent, deposit, advance;
    std::string payment_method;
    std::string username;
};

struct SavedPreBooking {
    std::int64_t booking_id = 0;
    std::string token;
    double total = 0;
    double advance = 0;
    bool created = false;
};

// Saves the booking in one transaction and returns it. New: a fresh token unique across both booking
// tables, the "Active" booking, its bed "Booked" (only while "Available"), the student "Booked" (only while
// "Inactive"), and a "Booking Advance" money row for an advance above 0. Edit (only while "Active"): the
// room, bed, meal, dates, cycle and money rewritten, token, booking date and status kept; a new bed is
// booked and the old one freed; the student "Booked"; a changed advance records its difference.
// Refuses (Refusal) a missing room, bed or meal plan and a negative advance; fields that do not read as
// numbers throw Error naming the field; nothing is written then.
SavedPreBooking save_pre_booking(SQLite::Database& db, const PreBookingInput& in);

}  // namespace bunkhold::bookings
