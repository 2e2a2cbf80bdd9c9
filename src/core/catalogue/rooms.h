#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bunkhold::catalogue {

struct RoomRow {
    std::int64_t room_id = 0;
    std::string room_number;
    std::string room_type;  // the type's name
    std::int64_t beds = 0;  // number_of_beds
};

struct RoomDetails {
    std::int64_t room_id = 0;
    std::string room_number;
    std::int64_t room_type_id = 0;
    std::int64_t number_of_beds = 0;
};

struct RoomTypeChoice {
    std::int64_t room_type_id = 0;
    std::string name;
};

// Every room with its type's name, in id order.
std::vector<RoomRow> list_rooms();
// Rooms whose number or type name contains `text`, in id order.
std::vector<RoomRow> search_rooms(const std::string& text);
// The room types for the room dialogs' choice list, in id order.
std::vector<RoomTypeChoice> room_type_choices();
std::optional<RoomDetails> find_room(std::int64_t room_id);

// The most beds one room may have; a larger count is refused before anything is written.
inline constexpr std::int64_t MAX_BEDS_PER_ROOM = 100;

// A bed count typed in a room dialog: a whole number above 0, blanks around it ignored.
std::optional<std::int64_t> parse_bed_count(const std::string& text);

// Inserts the room and its beds 1..bed_count ("Available") together; returns the room id. Throws a
// Refusal when bed_count is above MAX_BEDS_PER_ROOM.
std::int64_t add_room(const std::string& room_number, std::int64_t room_type_id, std::int64_t bed_count);

// Rewrites number, type and bed count in one transaction. Raising the count adds the bed numbers from 1
// to the count that the room lacks; lowering it deletes the "Available" beds numbered above it. Throws
// a Refusal ("Edit Not Allowed") when the count would drop an occupied, booked or token-held bed, a
// Refusal when it is above MAX_BEDS_PER_ROOM, and Error
// when the room is gone or other records refer to a bed that would be deleted; nothing changes then.
void update_room(std::int64_t room_id, const std::string& room_number, std::int64_t room_type_id,
                 std::int64_t bed_count);

// Throws a Refusal ("Delete Not Allowed") when the room has an occupied, booked or token-held bed.
void check_room_deletable(std::int64_t room_id);
// Deletes the room and all its beds together, after the same check. Throws Error when the room is gone or
// other records (allocations, bookings, fee rows) refer to it or its beds.
void delete_room(std::int64_t room_id);

}  // namespace bunkhold::catalogue
