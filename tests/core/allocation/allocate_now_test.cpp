/*
 * Checks which booking _load_booking picks for a student and when it finds none. The fixture seeds
 * a room, a booked student and one booking under a fixed clock, and the test then adds and damages
 * bookings over the same connection.
 */
#include <gtest/gtest.h>

#include "allocation/allocate_now.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::allocation;
using namespace bunkhold::test;

namespace {

class AllocateNowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        db = std::make_unique<SQLite::Database>(store::connect_db());
        g = insert_ground(*db, {.daily_price = 500, .monthly_price = 12000},
                          {.meal_type = "Breakfast - 1 Day", .price = 25}, 3);
        student = insert_student(*db, {.full_name = "Sara", .status = "Booked"});
        db->exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + std::to_string(g.first_bed_id));
        booking_id = insert_booking(*db, {.student_id = student,
                                          .room_id = g.room_id,
                                          .bed_id = g.first_bed_id,
                                          .meal_id = g.meal_id,
                                          .rent_amount = 12000,
                                          .security_deposit = 1000,
                                          .advance_paid = 500});
        // The result is dereferenced unchecked, so the rows seeded above must be complete enough
        // for the booking to load.
        booking = *_load_booking(*db, student);
    }
    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
    Ground g;
    Id student = 0, booking_id = 0;
    BookingForAllocation booking;
};

TEST_F(AllocateNowTest, LoadsTheNewestActiveBookingWithAllItsRows) {
    EXPECT_EQ(booking.booking_id, booking_id);
    EXPECT_EQ(booking.room_type_id, g.room_type_id);
    EXPECT_EQ(booking.full_name, "Sara");
    EXPECT_DOUBLE_EQ(booking.advance_paid, 500);

    Id newer = insert_booking(
        *db,
        {.student_id = student, .room_id = g.room_id, .bed_id = g.first_bed_id + 1, .meal_id = g.meal_id});
    // Inserted last but cancelled, so picking simply the latest booking would return this one
    // instead of `newer`.
    insert_booking(*db, {.student_id = student,
                         .room_id = g.room_id,
                         .bed_id = g.first_bed_id + 2,
                         .meal_id = g.meal_id,
                         .booking_status = "Cancelled"});
    EXPECT_EQ(_load_booking(*db, student)->booking_id, newer);

    // A booking whose meal plan is gone counts as none.
    db->exec("PRAGMA foreign_keys = OFF");
    // With foreign keys enforced, the unknown meal 999 could be refused. The update has no WHERE,
    // so every booking loses its meal and no older one is left to fall back on.
    db->exec("UPDATE booking SET meal_id = 999");
    EXPECT_FALSE(_load_booking(*db, student));
    // A student id without bookings gives the same empty result, not an error.
    EXPECT_FALSE(_load_booking(*db, 12345));
}

}  // namespace
