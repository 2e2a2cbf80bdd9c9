#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "allocation/reservations.h"
#include "bookings/refusal.h"
#include "util/booking_status.h"

// Walk-in token bookings: one `quick_booking` row holding one or more beds under a token with one advance.
namespace bunkhold::bookings {

// The refusal shown when the token a screen or a step works on is gone.
inline constexpr const char* TOKEN_NOT_FOUND = "Token not found.";

// "R101/B1"
std::string bed_label(const std::string& room_number, std::int64_t bed_number);

// A token's stored bed list is read, and shrunk when an allocation takes one of its beds, by the allocation
// area below this one; the bookings keep calling them by these names.
using allocation::drop_bed_from_tokens;
using allocation::parse_bed_ids;

// ---- the walk-in window ----

struct AvailableBed {
    std::int64_t bed_id = 0;
    std::int64_t room_id = 0;
    std::string room_number;
    std::int64_t bed_number = 0;
};
// Every bed whose status is exactly "Available", by room number (as text), then bed number.
std::vector<AvailableBed> load_available_beds(SQLite::Database& db);

struct QuickBookingInput {
    std::vector<std::int64_t> bed_ids;  // in the order they are stored
    std::string advance;                // as typed
    std::string guest_name, guest_cnic, guest_phone, notes;
    std::string booked_date, allocation_date, checkout_date;
    std::string username;
};

// Some chosen bed is gone or no longer "Available"; the window reloads its beds.
class BedsChanged : public Refusal {
public:
    BedsChanged()
        : Refusal(Box::Error, "Beds changed",
                  "Some selected beds are no longer available. Refreshing list.") {}
};

struct CreatedQuickBooking {
    std::int64_t quick_booking_id = 0;
    std::string token;
    double advance = 0;
    std::vector<std::string> bed_labels;  // "R101/B1", in the stored order
};

// In one transaction: a new token of the configured length, the "Active" row (blank texts stored as NULL),
// every chosen bed "Booked" (only while still "Available"), and a "Token Advance" money row for an advance
// above 0. Refuses (Refusal, nothing written) no bed, an advance that is not a number or below 0, a bed that
// changed (BedsChanged) and a full token space; database errors propagate with nothing written.
CreatedQuickBooking create_quick_booking(SQLite::Database& db, const QuickBookingInput& in);

// ---- the bookings page ----

struct QuickBookingRow {
    std::int64_t quick_booking_id = 0;
    std::string token, guest_name, guest_cnic, guest_phone;
    std::int64_t bed_count = 0;
    double advance = 0;
    std::optional<util::BookingStatus> status;  // nothing for a stored text outside the set
    std::string status_text;                    // as stored, as the page shows it
    std::string booked_date, allocation_date, checkout_date, created_by, created_date, notes;
    std::string bed_ids;
};
// Every token of every status, newest first, each handed to `add_row` as it is read, so that a read
// failing part-way leaves the caller the rows before it; the failure is then thrown.
void list_quick_bookings(SQLite::Database& db, const std::function<void(const QuickBookingRow&)>& add_row);

struct TokenBed {
    std::string room_number;
    std::int64_t bed_number = 0;
    std::string room_type;
    std::string status;
};
struct QuickBookingDetail {
    QuickBookingRow row;
    std::vector<TokenBed> beds;  // by room number, then bed number; empty when they cannot be read
};
std::optional<QuickBookingDetail> load_quick_booking_detail(SQLite::Database& db,
                                                            std::int64_t quick_booking_id);

// The advance divided among the beds; 0 without beds.
double per_bed_share(double advance, std::int64_t bed_count);

struct TokenToCancel {
    std::int64_t quick_booking_id = 0;
    std::string token;
    double advance = 0;
};
// The checks before the user is asked: "Admin" only, the token exists ("Not found"), is "Active"
// ("Already finalised") and, for a refund, has an advance above 0 ("Nothing to refund").
TokenToCancel check_token_cancellation(SQLite::Database& db, const std::string& role,
                                       std::int64_t quick_booking_id, bool refund);

struct CancelledToken {
    std::string token;
    util::BookingStatus new_status = util::BookingStatus::Cancelled;  // or Refunded
    double advance = 0;
    int beds_freed = 0;
};
// In one transaction, after the same checks: every listed bed still "Booked" becomes "Available" (others
// are left alone), the token becomes "Refunded" or "Cancelled" (only while "Active"), and a refund writes an
// "Advance Refund" money row of minus the advance. The token keeps its advance and bed list.
CancelledToken cancel_quick_booking(SQLite::Database& db, const std::string& username,
                                    const std::string& role, std::int64_t quick_booking_id, bool refund);

}  // namespace bunkhold::bookings
