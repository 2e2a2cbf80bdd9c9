#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/bed_status.h"

// The rooms-and-beds map: every room with its beds, who lives in each, which token holds it and what is
// owed, read in a handful of set-wise queries so that the map stays quick on a large hostel; and the rules
// the map page draws by (filters, search, captions, the token look-up, a bed's status change by hand).
namespace bunkhold::room_map {

// An amount as stored: its number when the column holds one (or text that reads as one), and the stored
// text, so that a value that is no number can still be shown as it stands.
struct StoredAmount {
    std::optional<double> value;
    std::string text;
};

// The student of a bed's "Active" allocation.
struct Occupant {
    std::int64_t allocation_id = 0;
    std::int64_t student_id = 0;
    std::string full_name, phone, gender;
    std::string allocation_date, expected_checkout;
    StoredAmount rent;
    std::string allocation_status;
};

enum class TokenSource { WalkIn, Student };

// The live token that holds a bed.
struct BedToken {
    std::string token;
    TokenSource source = TokenSource::WalkIn;
};

// A walk-in token ("Active" quick_booking row) as the bed panel shows it.
struct WalkInHold {
    std::string token;
    std::string guest_name, guest_phone;
    std::int64_t bed_count = 0;
    StoredAmount advance;
    std::string booked_date, checkout_date;
};

// A student booking ("Active" or "Booked") with its student, as the bed panel shows it.
struct StudentHold {
    std::int64_t booking_id = 0;
    std::int64_t student_id = 0;
    std::string token;  // empty when none was assigned
    std::string student_name, phone;
    std::string allocation_date, expected_checkout;
    StoredAmount advance;
};

struct MapBed {
    std::int64_t bed_id = 0;
    std::int64_t bed_number = 0;
    std::optional<util::BedStatus> status;  // nothing for a stored text outside the set (or NULL)
    std::string status_text;                // as stored, as the map shows it; empty for NULL
    std::optional<Occupant> occupant;       // the "Active" allocation read last
    std::optional<BedToken> token;          // a walk-in token first, else a student booking's token
    // Unpaid monthly or daily fee rows of the occupant's student in this bed's room.
    bool pending = false;
    std::optional<WalkInHold> walk_in;         // the walk-in token of `token`, when it is one
    std::optional<StudentHold> token_booking;  // the student booking of `token`, when it is one
    // The newest live booking on the bed (highest booking id), token or not.
    std::optional<StudentHold> latest_booking;
};

struct MapRoom {
    std::int64_t room_id = 0;
    std::string room_number;
    std::string room_type;     // empty when the room's type is missing
    std::vector<MapBed> beds;  // by bed number
};

struct Figures {
    std::size_t total_rooms = 0;
    std::size_t occupied = 0;
    std::size_t available = 0;
    std::size_t out_of_order = 0;  // "Booked" beds count in none of the three
};

struct RoomMap {
    std::vector<MapRoom> rooms;  // by room number compared as text ("10" before "2")
    Figures figures;
};

// The whole map in one read. Rooms, beds and active allocations must read (their failure is thrown); the
// dues and the two token reads fall back to nothing when they fail (the token column may not exist yet).
RoomMap load_room_map(SQLite::Database& db);

// ---- what the page draws ----

enum class Filter { All, Available, Occupied, OutOfOrder };
inline constexpr std::array<Filter, 4> FILTERS = {Filter::All, Filter::Available, Filter::Occupied,
                                                  Filter::OutOfOrder};
// "All rooms", "Available only", "Occupied", "Out of order"
const char* filter_label(Filter filter);

// Whether a room is drawn: the search text (trimmed, in any case of any script) is in its room number, in
// the name of a bed's occupant or in a bed's token; then the filter asks for one bed of its status. A room
// without beds passes only Filter::All.
bool room_passes(const MapRoom& room, const std::string& search, Filter filter);

// The rooms drawn, in map order.
std::vector<const MapRoom*> visible_rooms(const RoomMap& map, const std::string& search, Filter filter);

// The line under an empty grid.
std::string empty_grid_text(const std::string& search, Filter filter);

struct BedCounts {
    std::size_t occupied = 0, available = 0, out_of_order = 0;
};
BedCounts count_beds(const MapRoom& room);

// The third line of a bed tile: the occupant's name (longer than 12 characters: its first 11 and "…"),
// else "#" and the token, else the status word.
std::string tile_caption(const MapBed& bed);
// Whether the caption is the token (drawn bold).
bool caption_is_token(const MapBed& bed);

// A name cut for a tile: longer than `keep + 1` characters gives its first `keep` and "…" (characters,
// not bytes, of UTF-8 text).
std::string cut_name(const std::string& name, std::size_t keep = 11);

// "{symbol} 1,235", or the stored text when it is no number ("—" when empty).
std::string money_shown(const std::string& symbol, const StoredAmount& amount);

// ---- the token look-up ----

enum class TokenOutcome {
    Empty,            // nothing typed
    WalkIn,           // an "Active" walk-in token: the fulfilment window takes it
    StudentBooking,   // an "Active" student booking: the allocate-now window takes its student
    WalkInFinished,   // a walk-in token in another status
    BookingFinished,  // a student booking in another status
    NotFound,
};

struct TokenLookup {
    TokenOutcome outcome = TokenOutcome::NotFound;
    std::string token;   // trimmed
    std::string status;  // of the row found
    std::int64_t student_id = 0;
};

// Walk-in tokens first, then student bookings; tokens compare exactly (case and inner blanks count). A
// failing read of the bookings counts as no booking.
TokenLookup look_up_token(SQLite::Database& db, const std::string& typed);

// The dialog's message line for an outcome that does not open a window; empty for those that do.
std::string token_message(const TokenLookup& lookup);

// ---- a bed's status by hand ----

// Sets the bed's status only while it still has the status the map showed; false when the bed has changed
// (or is gone) and nothing was written.
bool change_bed_status(SQLite::Database& db, std::int64_t bed_id, const std::string& shown_status,
                       util::BedStatus new_status);

}  // namespace bunkhold::room_map
