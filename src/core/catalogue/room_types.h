#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bunkhold::catalogue {

struct RoomTypeRow {
    std::int64_t room_type_id = 0;
    std::string room_type;
    double daily_price = 0;
    double monthly_price = 0;
    std::string description;
    std::string created_date;  // empty in search results
};

// What the add and edit dialogs hand over, as typed.
struct RoomTypeInput {
    std::string name;
    std::string daily_price;
    std::string monthly_price;
    std::string description;
};

// Every room type, newest first by creation time.
std::vector<RoomTypeRow> list_room_types();
// Room types whose name, description or either price (as stored text) contains `text`, in id order.
// The rows carry no creation time.
std::vector<RoomTypeRow> search_room_types(const std::string& text);

// Inserts a type stamped with the UTC time now and returns its id. Throws Error when a price is not a
// number. Required fields are the caller's to check.
std::int64_t add_room_type(const RoomTypeInput& input);
// Rewrites name, prices and description of one type; its creation time stays. Throws Error when a price
// is not a number or the type no longer exists.
void update_room_type(std::int64_t room_type_id, const RoomTypeInput& input);

std::int64_t count_rooms_of_type(std::int64_t room_type_id);
// Deletes a type that no room uses. Throws a Refusal when rooms use it (the count may have changed since
// the page asked) and Error when the type no longer exists.
void delete_room_type(std::int64_t room_type_id, const std::string& name);

// The refusal text for a type that `room_count` rooms use.
std::string delete_blocked_text(const std::string& name, std::int64_t room_count);

}  // namespace bunkhold::catalogue
