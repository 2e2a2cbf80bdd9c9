/*
 * Describes table rows as plain aggregates and declares the functions that store them. The ids
 * returned by one call fill the id fields of the next: room type to room to bed, then student,
 * room, bed and meal to allocation. Functions whose rows link to other rows take no default
 * argument, since an id field left at 0 names no row that was inserted before. Designated
 * initializers must follow declaration order, so moving a field can break the tests that name it.
 */
#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>

// Rows for tests, inserted on a given connection; each function returns the new row's id.
// Every field has a plain default, so a test names only what it is about:
//   auto rt = insert_room_type(db, {.daily_price = 300});
namespace bunkhold::test {

using Id = std::int64_t;

// The two prices are independent: setting daily_price to 300 leaves monthly_price at 12000.
struct RoomTypeRow {
    std::string name = "Single Room";
    double daily_price = 500;
    double monthly_price = 12000;
    std::string description = "";
    std::string created_date = "2025-01-01";
};
Id insert_room_type(SQLite::Database& db, const RoomTypeRow& r = {});

struct RoomRow {
    Id room_type_id = 0;
    std::string room_number = "101";
    int number_of_beds = 2;
};
Id insert_room(SQLite::Database& db, const RoomRow& r);

struct BedRow {
    Id room_id = 0;
    int bed_number = 1;
    std::string status = "Available";
};
Id insert_bed(SQLite::Database& db, const BedRow& r);

struct MealRow {
    std::string meal_type = "None";
    double price = 0;
};
Id insert_meal(SQLite::Database& db, const MealRow& r = {});

// The default status is not changed by insert_allocation, so a test about a current resident sets
// it here.
struct StudentRow {
    std::string full_name = "Test Student";
    std::string father_name = "Test Father";
    std::string gender = "Male";
    std::string national_id = "";
    std::string phone = "";
    std::string status = "Inactive";
    std::string created_date = "2025-01-01 09:00:00";
};
Id insert_student(SQLite::Database& db, const StudentRow& r = {});

// The four ids are passed on without being compared, so the caller must choose a bed_id that
// belongs to room_id. Dates are ISO text, which sorts in date order when compared as strings.
struct AllocationRow {
    Id student_id = 0;
    Id room_id = 0;
    Id bed_id = 0;
    Id meal_id = 0;
    std::string allocation_date = "2025-01-01";
    std::string expected_checkout_date = "2025-01-31";
    std::optional<std::string> checkout_date = std::nullopt;
    std::string status = "Active";
    double rent_amount = 12000;
    double security_deposit = 0;
    double advance_paid = 0;
    std::string payment_cycle = "Monthly";
    // Defaults to the allocation date at 09:00:00.
    std::optional<std::string> created_date = std::nullopt;
};
Id insert_allocation(SQLite::Database& db, const AllocationRow& r);

// The flags are stored as integers, 0 or 1. mandatory_cycle is not derived from is_mandatory; a
// test about a mandatory charge sets both.
struct ChargeTypeRow {
    std::string name = "Wi-Fi";
    std::string billing_type = "fixed";
    double default_amount = 0;
    std::string unit_label = "unit";
    int is_active = 1;
    int is_mandatory = 0;
    std::optional<std::string> mandatory_cycle = std::nullopt;
    int auto_generate = 0;
    std::string created_date = "2025-01-01 09:00:00";
};
Id insert_charge_type(SQLite::Database& db, const ChargeTypeRow& r = {});

// amount_per_unit is not taken from the charge type's default_amount; left out, it is stored as 0.
struct StudentChargeRow {
    Id allocation_id = 0;
    Id charge_type_id = 0;
    double amount_per_unit = 0;
    int is_active = 1;
    std::string start_date = "2025-01-01";
    std::optional<std::string> end_date = std::nullopt;
    std::string notes = "";
    std::string created_date = "2025-01-01 09:00:00";
};
Id insert_student_charge(SQLite::Database& db, const StudentChargeRow& r);

// The month is held by name, not number. due_date is not derived from month and year: a row for
// March keeps 2025-01-01 unless the test sets it.
struct MonthlyFeeRow {
    Id student_id = 0;
    std::string month = "January";
    int year = 2025;
    Id room_id = 0;
    double amount = 0;
    std::string type = "Rent & Security Deposit";
    std::string due_date = "2025-01-01";
    std::string status = "unpaid";
};
Id insert_monthly_fee(SQLite::Database& db, const MonthlyFeeRow& r);

// The amount is stored as given and not worked out from the dates. The defaults start and end on
// the same day.
struct DailyFeeRow {
    Id student_id = 0;
    std::string start_date = "2025-01-01";
    std::string end_date = "2025-01-01";
    Id room_id = 0;
    double amount = 0;
    std::string type = "Rent & Security Deposit";
    std::string due_date = "2025-01-01";
    std::string status = "unpaid";
};
Id insert_daily_fee(SQLite::Database& db, const DailyFeeRow& r);

// A room of a new room type with its beds numbered from 1, and a meal plan: the usual ground for a stay.
struct Ground {
    Id room_type_id = 0;
    Id room_id = 0;
    Id meal_id = 0;
    // Stays 0 when the ground is made with no beds.
    Id first_bed_id = 0;
};
Ground insert_ground(SQLite::Database& db, const RoomTypeRow& type = {}, const MealRow& meal = {},
                     int beds = 4, const std::string& room_number = "101");

}  // namespace bunkhold::test
