#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "allocation/booking_helpers.h"

// What the allocation forms read: their pick lists, each one query. The money they show is in rent_quote.h
// and the save of a new stay in placement.h.
namespace bunkhold::allocation {

// ---- pick lists ----

struct StudentChoice {
    std::int64_t student_id = 0;
    std::string full_name;
    std::string roll_number;
};
// "{full name} (ID: {id}, Roll: {roll number})"
std::string student_entry(const StudentChoice& s);

// Every "Inactive" student, in id order.
std::vector<StudentChoice> load_inactive_students(SQLite::Database& db);
// "Inactive" students whose full name or roll number contains the term, without regard to the case of
// English letters; the term is taken as typed, never as a pattern.
std::vector<StudentChoice> search_inactive_students(SQLite::Database& db, const std::string& term);
// One student whatever the status (the form opened for a fixed student).
std::optional<StudentChoice> load_student_choice(SQLite::Database& db, std::int64_t student_id);

struct StudentDetails {
    std::int64_t student_id = 0;
    std::string full_name, college, roll_number, phone, email, status;
};
std::optional<StudentDetails> load_student_details(SQLite::Database& db, std::int64_t student_id);

struct MealChoice {
    std::int64_t meal_id = 0;
    std::string meal_type;
    double price = 0;
};
// "{meal name} - {symbol} {price as stored}"
std::string meal_entry(const MealChoice& m, const std::string& symbol);
std::vector<MealChoice> load_meal_choices(SQLite::Database& db);

struct RoomTypeChoice {
    std::int64_t room_type_id = 0;
    std::string name;
    double daily_price = 0;
    double monthly_price = 0;
    std::string description;
};
// "{type name} - {symbol} {monthly price as stored}/month"
std::string room_type_entry(const RoomTypeChoice& t, const std::string& symbol);
std::vector<RoomTypeChoice> load_room_type_choices(SQLite::Database& db);

struct RoomChoice {
    std::int64_t room_id = 0;
    std::string room_number;
    std::int64_t open_beds = 0;  // beds "Available" or "Booked"
    std::int64_t number_of_beds = 0;
};
// "Room {number} - {count} beds (free or booked)"
std::string room_entry(const RoomChoice& r);
// The rooms of a type with at least one "Available" or "Booked" bed, in id order; `also_room_id` is listed
// whatever its beds (the room of an allocation being edited).
std::vector<RoomChoice> load_open_rooms(SQLite::Database& db, std::int64_t room_type_id,
                                        std::optional<std::int64_t> also_room_id = std::nullopt);
// A room's "Available" and "Booked" beds by bed number, plus `also_bed_id` (the bed being edited).
std::vector<BedRow> load_open_beds(SQLite::Database& db, std::int64_t room_id,
                                   std::optional<std::int64_t> also_bed_id = std::nullopt);

struct BedLocation {
    std::int64_t bed_id = 0;
    std::int64_t room_id = 0;
    std::string room_number;
    std::int64_t room_type_id = 0;
};
// Where a bed is, for a form opened on a chosen bed; nothing when the bed or its room is gone.
std::optional<BedLocation> locate_bed(SQLite::Database& db, std::int64_t bed_id);

}  // namespace bunkhold::allocation
