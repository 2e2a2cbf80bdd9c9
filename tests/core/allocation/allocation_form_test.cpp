/*
 * Tests the pick lists behind an allocation: meals, room types, rooms and beds that can still be
 * chosen, and inactive students, along with the label for each entry. One test walks through them
 * in turn on a single seeded room, changing bed and student rows between the reads.
 */
#include <gtest/gtest.h>

#include "allocation/allocation_form.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::allocation;
using namespace bunkhold::test;

namespace {

class AllocationFormTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-05 10:00:00");
        db = std::make_unique<SQLite::Database>(store::connect_direct());
        ground = insert_ground(*db, {.daily_price = 500, .monthly_price = 12000},
                               {.meal_type = "Lunch", .price = 500});
        student = insert_student(*db, {.full_name = "Ali Raza"});
    }
    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
    Ground ground;
    Id student = 0;
};

TEST_F(AllocationFormTest, PickLists) {
    insert_meal(*db, {.meal_type = "Breakfast - 1 Day", .price = 5});
    auto meals = load_meal_choices(*db);
    ASSERT_EQ(meals.size(), 2u);
    // The meal added later comes second although its name sorts first, so the list is not ordered
    // by name. Hyphens in the name are kept in the label.
    EXPECT_EQ(meal_entry(meals[1], "Rs"), "Breakfast - 1 Day - Rs 5.0");
    EXPECT_EQ(room_type_entry(load_room_type_choices(*db).at(0), "Rs"), "Single Room - Rs 12000.0/month");

    // Rooms count only their free or booked beds; a type without such a bed lists none.
    const Id other = insert_room(*db, {.room_type_id = ground.room_type_id, .room_number = "102"});
    insert_bed(*db, {.room_id = other, .bed_number = 1, .status = "Occupied"});
    exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + std::to_string(ground.first_bed_id));
    // One of the room's four beds drops out, so three are open while number_of_beds still reports
    // all four.
    exec_main("UPDATE bed SET status = 'Out of Order' WHERE room_id = " + std::to_string(ground.room_id) +
              " AND bed_number = 4");
    auto rooms = load_open_rooms(*db, ground.room_type_id);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(room_entry(rooms[0]), "Room 101 - 3 beds (free or booked)");
    EXPECT_EQ(rooms[0].number_of_beds, 4);
    // Naming a room in the last argument lists it even though its only bed is occupied.
    EXPECT_EQ(load_open_rooms(*db, ground.room_type_id, other).size(), 2u);
    auto beds = load_open_beds(*db, ground.room_id);
    ASSERT_EQ(beds.size(), 3u);
    // The first bed was set to Booked above and is still offered, with its status passed along.
    EXPECT_EQ(beds[0].status, "Booked");

    // Students: only "Inactive" ones; the term is matched without regard to case and never as a pattern.
    insert_student(*db, {.full_name = "Sara Khan", .status = "Active"});
    insert_student(*db, {.full_name = "100% Sure"});
    exec_main("UPDATE student SET roll_number = 'CS-22' WHERE full_name = 'Ali Raza'");
    EXPECT_EQ(load_inactive_students(*db).size(), 2u);
    EXPECT_EQ(student_entry(load_inactive_students(*db)[0]),
              "Ali Raza (ID: " + std::to_string(student) + ", Roll: CS-22)");
    EXPECT_EQ(search_inactive_students(*db, "cs-2").size(), 1u);
    EXPECT_EQ(search_inactive_students(*db, "RAZA").size(), 1u);
    // Only the name that really contains a percent sign is found; as a wildcard it would match
    // both inactive students.
    EXPECT_EQ(search_inactive_students(*db, "%").size(), 1u);
    EXPECT_TRUE(search_inactive_students(*db, "sara").empty());
}

}  // namespace
