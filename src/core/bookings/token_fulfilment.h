#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "allocation/extra_charges.h"
#include "bookings/refusal.h"
#include "util/cycle.h"

// Turning an "Active" walk-in token into students: the token with its beds as the fulfilment window loads
// it, the beds a card may move to, the checks of the cards, how the advance is shared out, and the
// confirmation as one transaction.
namespace bunkhold::bookings {

inline constexpr const char* TOKEN_BOOKING_TYPE = "Token Booking";
inline constexpr const char* FULFILMENT_CHARGE_NOTE = "Assigned at token fulfillment";

struct FulfilmentBed {
    std::int64_t bed_id = 0;
    std::int64_t bed_number = 0;
    std::string status;
    std::int64_t room_id = 0;
    std::string room_number;
    std::int64_t room_type_id = 0;
    std::string room_type;
    double monthly_price = 0;
    double daily_price = 0;
};
// "R101/B1"
std::string bed_tag(const FulfilmentBed& bed);
// A token bed a card can still be allocated to: one still "Booked" or "Available" when it was read.
bool bed_can_be_taken(const FulfilmentBed& bed);

struct TokenForFulfilment {
    std::int64_t quick_booking_id = 0;
    std::string token;
    double advance = 0;
    std::string guest_name, guest_cnic, guest_phone;
    std::string booked_date, allocation_date, checkout_date;
    std::vector<FulfilmentBed> beds;  // by room number (as text), then bed number
    // Beds neither "Booked" nor "Available", as "R101/B1"; the window asks before going on and leaves
    // their cards out.
    std::vector<std::string> troubled_beds;
};

// The token by its number, with its beds. Refuses (Refusal, with the window's box) an empty number, an
// unknown token, a token that is not "Active", a bed list that does not read or is empty, and beds gone.
TokenForFulfilment load_token_for_fulfilment(SQLite::Database& db, const std::string& token_text);

// ---- the bed-change dialog ----

// Room types come from allocation::load_room_type_choices.
struct RoomChoice {
    std::int64_t room_id = 0;
    std::string room_number;
    int beds = 0;  // beds in status "Available" or "Booked"
};
// Rooms of the type with at least one bed "Available" or "Booked", by room number (as text).
std::vector<RoomChoice> load_rooms_of_type(SQLite::Database& db, std::int64_t room_type_id);

struct BedChoice {
    FulfilmentBed bed;
    // Free for this fulfilment: one of the token's own beds, or "Available" and held by no other token or
    // booking. A bed on another card is taken off by the window.
    bool free = false;
};
// The room's beds in status "Available" or "Booked", by bed number.
std::vector<BedChoice> load_beds_of_room(SQLite::Database& db, std::int64_t room_id,
                                         const std::vector<std::int64_t>& token_bed_ids);

// ---- the confirmation ----

struct FulfilmentCard {
    int number = 0;  // from 1
    FulfilmentBed bed;
    std::string full_name, father_name, gender, phone, cnic, email;
    std::optional<std::int64_t> meal_id;
    double meal_price = 0;
    std::string rent, deposit;  // as typed
    util::Cycle cycle = util::Cycle::Monthly;
    std::string stay_days;  // as typed; read on the Daily cycle only
    std::string allocation_date, expected_checkout;
    std::vector<allocation::ChargePick> charges;  // the ticked rows, in name order
};

// Stay days as typed, by the whole part of a decimal; nothing when the text is no number.
std::optional<long> whole_days(const std::string& text);

// The first error text over the included cards, in card order, or nothing.
std::optional<std::string> validate_cards(const std::vector<FulfilmentCard>& included);

// What becomes of a bed of the token that no included card takes.
enum class LeftOutFate { Keep, ReleaseReturn, ReleaseDistribute };

struct LeftOutDecision {
    std::int64_t bed_id = 0;
    LeftOutFate fate = LeftOutFate::Keep;
};

// The token beds no included card sits on, in the token's order: the beds the confirmation asks about.
std::vector<FulfilmentBed> left_out_beds(const std::vector<FulfilmentBed>& token_beds,
                                         const std::vector<FulfilmentCard>& included);

// The advance shared out: one share per token bed. A token bed a card takes gives its share to that card;
// a kept bed leaves its share with the token; a released bed's share is returned or spread equally over
// the included cards. So every part of the advance is accounted for.
struct AdvanceShares {
    double share = 0;        // advance / token beds
    double returned = 0;     // R
    double distributed = 0;  // D
    double extra = 0;        // D / included cards
    // A returned or spread total of a cent or more: refunded, and named in the confirmation's message.
    bool any_returned() const { return returned > 0.005; }
    bool any_distributed() const { return distributed > 0.005; }
};

// Every figure of the advance the fulfilment window shows, and the confirmation books.
struct FulfilmentPreview {
    AdvanceShares split;                // for the decisions given
    double included_share = 0;          // the live summary's figure: advance / included cards, 0 with none
    bool share_to_settle = false;       // a released bed has a share to return or spread
    double kept = 0;                    // the advance the token keeps for its kept beds
    std::vector<double> card_advances;  // booked per included card, in their order
};
// `included_beds`: the bed of each included card, in card order; `decisions`: one per left-out token bed.
FulfilmentPreview preview_fulfilment(const TokenForFulfilment& token,
                                     const std::vector<std::int64_t>& included_beds,
                                     const std::vector<LeftOutDecision>& decisions = {});

struct FulfilmentRequest {
    TokenForFulfilment token;
    std::vector<FulfilmentCard> included;
    std::vector<LeftOutDecision> decisions;  // one per left-out token bed
    std::string username;
};

struct FulfilmentResult {
    std::vector<std::int64_t> allocation_ids;
    std::vector<std::int64_t> student_ids;
    std::vector<double> advances;  // booked per included card
    int kept = 0;
    int released = 0;
    AdvanceShares shares;
    int bills_made = 0;
};

// In one transaction: per included card a "Booked" student made "Active", an "Allocated" "Token Booking"
// row, an "Active" allocation, its first fee row, its charges, its bed "Occupied" and its advance record
// in booking_money; released beds "Available", a refund record for a returned total, and the token
// rewritten (kept beds and their advance, or "Allocated"); every row written carries one time stamp. Then,
// after the commit, this month's bills of automatically billed charges, whatever month a stay starts in
// (their failures dropped). Throws with nothing written.
FulfilmentResult fulfil_token(SQLite::Database& db, const FulfilmentRequest& request);

}  // namespace bunkhold::bookings
