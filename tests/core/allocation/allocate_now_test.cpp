#include <gtest/gtest.h>

#include "allocation/allocate_now.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"

using namespace bunkhold;
using namespace bunkhold::allocation;
using namespace bunkhold::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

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
        booking = *_load_booking(*db, student);
    }
    AllocateNowInput same_bed() const {
        return {g.room_id, g.first_bed_id, g.meal_id, "2026-09-10", "Monthly",
                "12000",   "1000",         "1",       "2026-03-10"};
    }
    std::string status_of(const std::string& table, const std::string& column, Id id) {
        return scalar(
            *db, "SELECT " + column + " FROM " + table + " WHERE " + table + "_id = " + std::to_string(id));
    }
    std::string bed(Id id) { return status_of("bed", "status", id); }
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
    insert_booking(*db, {.student_id = student,
                         .room_id = g.room_id,
                         .bed_id = g.first_bed_id + 2,
                         .meal_id = g.meal_id,
                         .booking_status = "Cancelled"});
    EXPECT_EQ(_load_booking(*db, student)->booking_id, newer);

    // A booking whose meal plan is gone counts as none.
    db->exec("PRAGMA foreign_keys = OFF");
    db->exec("UPDATE booking SET meal_id = 999");
    EXPECT_FALSE(_load_booking(*db, student));
    EXPECT_FALSE(_load_booking(*db, 12345));
}

TEST_F(AllocateNowTest, TotalsTakeTheAdvanceOff) {
    struct Case {
        NowTotalsInput in;
        std::optional<double> total, due;
    };
    for (const Case& c : {
             Case{{"Monthly", "12000", "1000", "x", 500, 25}, 13025, 12525},
             Case{{"Daily", "1500", "1000", "3", 500, 25}, 2575, 2075},
             Case{{"Daily", "1500", "0", "0", 0, 25}, 1525, 1525},  // fewer than one day count as one
             Case{{"Monthly", "100", "0", "", 500, 0}, 100, -400},  // an advance above the total
             Case{{"Monthly", "abc", "0", "1", 0, 0}, std::nullopt, std::nullopt},
             Case{{"Daily", "100", "0", "two", 0, 0}, std::nullopt, std::nullopt},
         }) {
        auto t = _calc_totals(c.in);
        ASSERT_EQ(t.has_value(), c.total.has_value()) << c.in.rent;
        if (!t) continue;
        EXPECT_DOUBLE_EQ(t->total, *c.total);
        EXPECT_DOUBLE_EQ(t->due_now, *c.due);
    }
    EXPECT_EQ(totals_text({13025, 12525}, 500, "Rs"),
              "Total: Rs 13,025.00   |   Advance: Rs 500.00   |   Due Now: Rs 12,525.00");
}

TEST_F(AllocateNowTest, KeepingTheBookingsBed) {
    auto a = commit_allocation_from_booking(*db, booking, same_bed());
    EXPECT_EQ(rows(*db,
                   "SELECT student_id, room_id, bed_id, meal_id, allocation_date, expected_checkout_date, "
                   "checkout_date, allocation_status, rent_amount, security_deposit, advance_paid, "
                   "payment_cycle, created_date FROM allocation"),
              (Rows{{"1", "1", "1", "1", "2026-03-10", "2026-09-10", "<null>", "Active", "12025.0", "1000.0",
                     "500.0", "Monthly", "2026-03-10 10:00:00"}}));
    EXPECT_DOUBLE_EQ(a.due_now, 12525);
    EXPECT_FALSE(a.bed_released);
    EXPECT_EQ(bed(g.first_bed_id), "Occupied");
    EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM bed WHERE status = 'Available'"), 2);
    EXPECT_EQ(status_of("student", "status", student), "Active");
    // Only the status of the booking changes.
    EXPECT_EQ(rows(*db, "SELECT booking_status, allocation_date, advance_paid, cancelled_date FROM booking"),
              (Rows{{"Allocated", "2026-03-10", "500.0", "<null>"}}));

    // The first fee row is written even when the month already has one.
    insert_monthly_fee(*db, {.student_id = student, .month = "March", .year = 2026, .room_id = g.room_id});
    auto fee = _create_fee(*db, a.allocation_id, "Monthly", "2026-03-10", a.due_now);
    EXPECT_TRUE(fee.monthly);
    EXPECT_EQ(
        rows(*db,
             "SELECT month, year, room_id, amount, type, due_date, status FROM monthly_fees WHERE fee_id = " +
                 std::to_string(fee.fee_id)),
        (Rows{{"March", "2026", "1", "12525.0", "Rent & Security Deposit", "2026-03-10", "unpaid"}}));
}

TEST_F(AllocateNowTest, AnotherBedReleasesTheBookingsBed) {
    AllocateNowInput in = same_bed();
    in.bed_id = g.first_bed_id + 2;
    in.rent_type = "Daily";
    in.rent = "1500";
    in.stay_days = "3";
    in.expected_checkout = "2026-03-13";
    auto a = commit_allocation_from_booking(*db, booking, in);
    EXPECT_TRUE(a.bed_released);
    EXPECT_EQ(bed(g.first_bed_id), "Available");
    EXPECT_EQ(bed(in.bed_id), "Occupied");
    EXPECT_EQ(scalar(*db, "SELECT bed_id || '/' || rent_amount || '/' || payment_cycle FROM allocation"),
              std::to_string(in.bed_id) + "/1525.0/Daily");

    auto fee = _create_fee(*db, a.allocation_id, "Daily", "2026-03-10", -20);  // never below 0
    EXPECT_FALSE(fee.monthly);
    EXPECT_EQ(rows(*db, "SELECT start_date, end_date, amount, type, due_date FROM daily_fees"),
              (Rows{{"2026-03-10", "2026-03-13", "0.0", "Rent & Security Deposit", "2026-03-10"}}));
}

TEST_F(AllocateNowTest, RefusalsWriteNothing) {
    const Id other = g.first_bed_id + 1;
    struct Case {
        const char* what;
        std::function<void(AllocateNowInput&)> prepare;
    };
    const Case cases[] = {
        {"student already allocated",
         [&](AllocateNowInput&) {
             insert_allocation(*db, {.student_id = student,
                                     .room_id = g.room_id,
                                     .bed_id = g.first_bed_id + 2,
                                     .meal_id = g.meal_id});
         }},
        {"booking no longer active",
         [&](AllocateNowInput&) { db->exec("UPDATE booking SET booking_status = 'Cancelled'"); }},
        {"bed held by another student's booking",
         [&](AllocateNowInput& in) {
             Id rival = insert_student(*db, {.full_name = "Rival", .status = "Booked"});
             insert_booking(
                 *db, {.student_id = rival, .room_id = g.room_id, .bed_id = other, .meal_id = g.meal_id});
             db->exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + std::to_string(other));
             in.bed_id = other;
         }},
        {"bed occupied meanwhile",
         [&](AllocateNowInput& in) {
             db->exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + std::to_string(other));
             in.bed_id = other;
         }},
        {"bed held by a walk-in token",
         [&](AllocateNowInput& in) {
             db->exec(
                 "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date, "
                 "checkout_date) VALUES ('555555', '" +
                 std::to_string(other) + "', 'Active', '2026-03-09', '2026-03-09', '2026-03-11')");
             in.bed_id = other;
         }},
        {"meal plan gone", [&](AllocateNowInput& in) { in.meal_id = 999; }},
        {"rent not a number", [&](AllocateNowInput& in) { in.rent = "12k"; }},
        {"deposit not a number", [&](AllocateNowInput& in) { in.deposit = ""; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            SQLite::Transaction reset(*db);
            db->exec(
                "DELETE FROM allocation; DELETE FROM quick_booking; DELETE FROM booking WHERE booking_id > 1;"
                "DELETE FROM student WHERE student_id > 1; UPDATE booking SET booking_status = 'Active';"
                "UPDATE bed SET status = 'Available'; UPDATE bed SET status = 'Booked' WHERE bed_id = 1;"
                "UPDATE student SET status = 'Booked'");
            reset.commit();
        }
        AllocateNowInput in = same_bed();
        c.prepare(in);
        const auto before = rows(*db,
                                 "SELECT bed_id, status FROM bed UNION ALL SELECT booking_id, booking_status "
                                 "FROM booking UNION ALL SELECT student_id, status FROM student");
        const auto allocations = store::count_rows(*db, "allocation");
        EXPECT_THROW(commit_allocation_from_booking(*db, booking, in), Error);
        EXPECT_EQ(store::count_rows(*db, "allocation"), allocations);
        EXPECT_EQ(rows(*db,
                       "SELECT bed_id, status FROM bed UNION ALL SELECT booking_id, booking_status "
                       "FROM booking UNION ALL SELECT student_id, status FROM student"),
                  before);
    }
}

}  // namespace
