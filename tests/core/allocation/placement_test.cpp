/*
 * Checks how place_student saves a stay, reading the result and the stored rows back from an
 * SQLite database that the fixtures fill with a room, beds, a meal plan and a student. One fixture
 * starts from a free bed, the other from an active booking that holds a bed and an advance. A test
 * takes the fixture's valid request, changes some fields or rows and places the student. Frozen
 * clocks make the dates predictable. Before a second placement, a test has to end the first stay
 * and free its bed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "allocation/allocate_now.h"
#include "allocation/placement.h"
#include "fees/fee_generator.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::allocation;
using namespace bunkhold::test;
using util::Cycle;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Starts from an inactive student and a free bed on 5 March 2026. The clock and the connection sit
// behind pointers because they are made only after AppTest::SetUp has run.
class PlacementTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-05 10:00:00");
        db = std::make_unique<SQLite::Database>(store::connect_direct());
        ground = insert_ground(*db, {.daily_price = 500, .monthly_price = 12000},
                               {.meal_type = "Lunch", .price = 500});
        student = insert_student(*db, {.full_name = "Ali Raza"});
    }
    // Gives a valid request for tests to alter. Amounts and days are text, and the cycle keeps its
    // default, which the first test finds stored as Monthly.
    PlacementRequest monthly() const {
        PlacementRequest in;
        in.student_id = student;
        in.room_id = ground.room_id;
        in.bed_id = ground.first_bed_id;
        in.bed_status_seen = "Available";
        in.meal_id = ground.meal_id;
        in.allocation_date = "2026-03-05";
        in.expected_checkout = "2027-03-05";
        in.rent = "12000.0";
        in.deposit = "5000";
        in.stay_days = "1";
        in.username = "admin";
        return in;
    }
    std::string q(const std::string& sql) { return scalar(*db, sql); }
    std::string bed(Id id) { return q("SELECT status FROM bed WHERE bed_id = " + std::to_string(id)); }
    static std::string id(Id v) { return std::to_string(v); }

    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
    Ground ground;
    Id student = 0;
};

TEST_F(PlacementTest, MonthlyStayWithItsBedStudentHistoryAndFirstRowForTheMonth) {
    auto done = place_student(*db, monthly());
    // 12000 of rent plus 500 for the meal gives 12500, and the deposit of 5000 brings the total to
    // 17500. The year-long period does not multiply a monthly rent.
    EXPECT_EQ(done.quote.rent_amount, 12500.0);
    EXPECT_EQ(done.quote.total, 17500.0);
    // Cells are compared as text: a real number shows its decimal, as in 12500.0, and a NULL shows
    // as a marker, here for the check-out date of a running stay.
    EXPECT_EQ(rows(*db,
                   "SELECT student_id, room_id, bed_id, meal_id, allocation_date, expected_checkout_date, "
                   "checkout_date, allocation_status, rent_amount, security_deposit, advance_paid, "
                   "payment_cycle, created_date FROM allocation"),
              (Rows{{id(student), id(ground.room_id), id(ground.first_bed_id), id(ground.meal_id),
                     "2026-03-05", "2027-03-05", "<null>", "Active", "12500.0", "5000.0", "0.0", "Monthly",
                     "2026-03-05 10:00:00"}}));
    EXPECT_EQ(bed(ground.first_bed_id), "Occupied");
    EXPECT_EQ(q("SELECT status FROM student"), "Active");
    EXPECT_TRUE(done.history_written);
    // The description quotes the stored rent with the meal included, 12500.0, not the 12000.0
    // typed.
    EXPECT_EQ(
        q("SELECT event_type || ': ' || event_description || ' by ' || created_by FROM student_history"),
        "allocation_created: Allocated Room 101 / Bed 1 with Rent 12500.0 by admin");

    // Stops the test if no fee row was made, since its id is part of the row expected below.
    ASSERT_GT(done.first_fee.fee_id, 0);
    EXPECT_TRUE(done.first_fee.monthly);
    EXPECT_EQ(rows(*db, "SELECT fee_id, month, year, amount, type, due_date, status FROM monthly_fees"),
              (Rows{{id(done.first_fee.fee_id), "March", "2026", "17500.0", "Rent & Security Deposit",
                     "2026-03-05", "unpaid"}}));
    // The first row stands for the month's rent.
    EXPECT_EQ(fees::generate_monthly_fees(*db), 0);
}

TEST_F(PlacementTest, DailyStayIsBilledForTheDaysOfItsPeriod) {
    auto in = monthly();
    in.cycle = Cycle::Daily;
    in.rent = "2500.0";
    in.deposit = "1000";
    in.stay_days = "5";
    in.expected_checkout = "2026-03-10";
    auto done = place_student(*db, in);
    // 5 to 10 March is five days. The rent typed covers the whole stay, and the stored rent adds
    // the meal once: 2500 + 500 = 3000.
    EXPECT_EQ(done.quote.days, 5);
    EXPECT_EQ(done.quote.rent_amount, 3000.0);
    // The bill counts the meal for each day: 2500 + 1000 + 5 * 500 = 6000.
    EXPECT_EQ(rows(*db, "SELECT start_date, end_date, amount, type, due_date FROM daily_fees"),
              (Rows{{"2026-03-05", "2026-03-10", "6000.0", "Rent & Security Deposit", "2026-03-05"}}));

    // Days typed that disagree with the dates: the dates hold, so no day goes unbilled.
    exec_main("UPDATE allocation SET allocation_status = 'Checked out'; UPDATE bed SET status = 'Available'");
    // Two days are typed, but 26 February to 10 March spans twelve: two up to 28 February and ten
    // in March.
    in.stay_days = "2";
    in.allocation_date = "2026-02-26";
    done = place_student(*db, in);
    EXPECT_EQ(done.quote.days, 12);
    EXPECT_EQ(q("SELECT amount FROM daily_fees WHERE fee_id = " + id(done.first_fee.fee_id)),
              "9500.0");  // 2500 + 1000 + 12 days of the meal at 500
}

TEST_F(PlacementTest, EveryNewStayGetsItsOwnFirstRow) {
    // The same student back in the same room twice in one month, after check-outs.
    for (int stay = 0; stay < 3; ++stay) {
        // The check-out that follows is needed for the next round, which would otherwise meet an
        // occupied bed and be refused.
        place_student(*db, monthly());
        exec_main(
            "UPDATE allocation SET allocation_status = 'Checked out'; UPDATE bed SET status = 'Available'");
    }
    // A save that reused the month's existing row would leave fewer than three.
    EXPECT_EQ(scalar_int(*db,
                         "SELECT COUNT(*) FROM monthly_fees WHERE type = 'Rent & Security Deposit' "
                         "AND month = 'March' AND year = 2026"),
              3);
}

TEST_F(PlacementTest, ChargesAndTheirFirstBillsAndTheirFailures) {
    const Id wifi = insert_charge_type(*db, {.name = "Wi-Fi", .default_amount = 800, .auto_generate = 1});
    auto in = monthly();
    in.charges = {{wifi, "", 800, false}};
    auto done = place_student(*db, in);
    EXPECT_EQ(done.charges_assigned, 1);
    // Counts the Wi-Fi bill only; the row for rent and deposit is reported apart, in first_fee.
    EXPECT_EQ(done.bills_made, 1);
    EXPECT_TRUE(done.charges_error.empty());
    EXPECT_EQ(rows(*db, "SELECT month, amount, type FROM monthly_fees ORDER BY fee_id"),
              (Rows{{"March", "17500.0", "Rent & Security Deposit"}, {"March", "800.0", "Wi-Fi"}}));

    // Charges that cannot be written are reported; the stay and its first row stay.
    exec_main("UPDATE allocation SET allocation_status = 'Checked out'; UPDATE bed SET status = 'Available'");
    // With these tables gone, the charge step fails. place_student still returns normally and puts
    // SQLite's message into charges_error, so a caller learns of the failure only by looking at
    // that field.
    db->exec("DROP TABLE charge_bills; DROP TABLE student_charges");
    done = place_student(*db, in);
    EXPECT_EQ(done.charges_assigned, 0);
    EXPECT_NE(done.charges_error.find("no such table"), std::string::npos);
    EXPECT_GT(done.first_fee.fee_id, 0);
    EXPECT_EQ(q("SELECT allocation_status FROM allocation WHERE allocation_id = " + id(done.allocation_id)),
              "Active");
}

// Each case spoils the request or the database, and the save must fail while allocations, fees and
// the student's status stay as they were.
TEST_F(PlacementTest, RefusedSavesWriteNothing) {
    const std::string b = id(ground.first_bed_id);
    struct Case {
        const char* what;
        std::function<void(PlacementRequest&)> change;
        // Runs after the request is built, like a change made by somebody else while the form is
        // open.
        std::function<void()> meanwhile;
        std::optional<SaveRefused::Kind> kind;  // none: a plain error
    };
    const Case cases[] = {
        {"meal plan deleted", [](PlacementRequest& in) { in.meal_id = 999; }, [] {},
         SaveRefused::Kind::InvalidMeal},
        {"check-out first", [](PlacementRequest& in) { in.expected_checkout = "2026-03-04"; }, [] {},
         SaveRefused::Kind::CheckoutBeforeAllocation},
        {"daily check-out first",
         [](PlacementRequest& in) {
             in.cycle = Cycle::Daily;
             // Day 13 is later than day 5 but lies in an earlier month, so the whole date has to
             // be compared.
             in.expected_checkout = "2026-02-13";
         },
         [] {}, SaveRefused::Kind::CheckoutBeforeAllocation},
        {"rent not a number", [](PlacementRequest& in) { in.rent = "12k"; }, [] {}, std::nullopt},
        {"deposit empty", [](PlacementRequest& in) { in.deposit = ""; }, [] {}, std::nullopt},
        {"bed occupied meanwhile", [](PlacementRequest&) {},
         [b] { exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + b); },
         SaveRefused::Kind::BedTaken},
        {"bed taken by a token meanwhile", [](PlacementRequest&) {},
         [b] {
             // The bed's own status stays Available here, so the refusal has to come from the
             // token, which names the bed in bed_ids and is booked from the allocation date.
             exec_main(
                 "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date) "
                 "VALUES ('T1', '" +
                 b + "', 'Active', '2026-03-05', '2026-03-05')");
         },
         SaveRefused::Kind::BedTaken},
        {"bed of another room", [](PlacementRequest& in) { in.room_id = 999; }, [] {},
         SaveRefused::Kind::BedTaken},
        {"student gone", [](PlacementRequest& in) { in.student_id = 999; }, [] {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto in = monthly();
        c.change(in);
        c.meanwhile();
        // The first matching handler wins, so SaveRefused has to stand before the general one. Any
        // other exception passes only where the case names no kind.
        try {
            place_student(*db, in);
            ADD_FAILURE() << "saved";
        } catch (const SaveRefused& e) {
            // Wrapped in an optional, the kind of a SaveRefused also fails the cases that expect a
            // plain error, since theirs is empty.
            EXPECT_EQ(std::optional(e.kind()), c.kind);
        } catch (const std::exception&) {
            EXPECT_EQ(c.kind, std::nullopt);
        }
        EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM allocation"), 0);
        EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM monthly_fees") +
                      scalar_int(*db, "SELECT COUNT(*) FROM daily_fees"),
                  0);
        // The student was seeded as Inactive; a save that set Active before failing and did not
        // undo it would show here.
        EXPECT_EQ(q("SELECT status FROM student"), "Inactive");
        // Undoes what the case did meanwhile. Otherwise the next case could meet an occupied bed
        // or a token and be refused for the wrong reason.
        exec_main("UPDATE bed SET status = 'Available'");
        exec_main("DELETE FROM quick_booking");
    }
}

// Every form shows a refused save in the box the refusal names: the form's own dates as a warning, the rest
// as errors.
TEST(SaveRefusedBox, ACheckoutBeforeTheAllocationWarnsAndEveryOtherRefusalIsAnError) {
    using Kind = SaveRefused::Kind;
    const struct {
        Kind kind;
        Refusal::Box box;
        const char* title;
    } cases[] = {
        {Kind::CheckoutBeforeAllocation, Refusal::Box::Warning, "Warning"},
        {Kind::InvalidMeal, Refusal::Box::Error, "Error"},
        {Kind::BedTaken, Refusal::Box::Error, "Error"},
        {Kind::AlreadyAllocated, Refusal::Box::Error, "Error"},
        {Kind::BookingGone, Refusal::Box::Error, "Error"},
    };
    for (const auto& c : cases) {
        // Needs no database: the box and the title follow from the kind, and the text passes
        // through unchanged.
        const SaveRefused refused(c.kind, "text");
        EXPECT_EQ(refused.box(), c.box) << c.title;
        EXPECT_EQ(refused.title(), c.title);
        // what() gives a C string, so the characters are compared and not the pointers.
        EXPECT_STREQ(refused.what(), "text");
    }
}

// ---- from a booking ----

class BookingPlacementTest : public AppTest {
protected:
    // Seeds a booking whose student and bed are both Booked. It holds the first of three beds with
    // 500 paid in advance; the other two stay free for tests that move the student.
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
    }
    PlacementRequest same_bed() const {
        PlacementRequest in;
        in.student_id = student;
        in.room_id = g.room_id;
        in.bed_id = g.first_bed_id;
        in.meal_id = g.meal_id;
        in.allocation_date = "2026-03-10";
        in.expected_checkout = "2026-09-10";
        in.rent = "12000";
        in.deposit = "1000";
        in.stay_days = "1";
        // Carries the booking, the bed it holds and the advance. The held bed is given apart from
        // bed_id, so a different bed_id means that the old bed has to be released.
        in.booking = BookingHold{booking_id, g.first_bed_id, 500};
        // With this off, the result reports no history written and student_history stays empty.
        in.record_history = false;
        return in;
    }
    std::string bed(Id id) {
        return scalar(*db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(id));
    }
    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
    Ground g;
    Id student = 0, booking_id = 0;
};

TEST_F(BookingPlacementTest, TheFormStartsFromTheNewestActiveBookingWithAllItsRows) {
    const BookingForAllocation booking = *_load_booking(*db, student);
    EXPECT_EQ(booking.booking_id, booking_id);
    EXPECT_EQ(booking.room_type_id, g.room_type_id);
    EXPECT_EQ(booking.full_name, "Sara");
    EXPECT_DOUBLE_EQ(booking.advance_paid, 500);

    // Two bookings follow: an active one, which must win as the newest, and a later Cancelled one,
    // which must be passed over.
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
    // No meal plan has the id 999; foreign keys are off so that the update can leave such a
    // reference behind.
    db->exec("UPDATE booking SET meal_id = 999");
    EXPECT_FALSE(_load_booking(*db, student));
    EXPECT_FALSE(_load_booking(*db, 12345));
}

TEST_F(BookingPlacementTest, KeepingTheBookingsBedTakesTheAdvanceOff) {
    // The first fee row is written even when the month already has one.
    insert_monthly_fee(*db, {.student_id = student, .month = "March", .year = 2026, .room_id = g.room_id});
    auto a = place_student(*db, same_bed());
    EXPECT_EQ(rows(*db,
                   "SELECT student_id, room_id, bed_id, meal_id, allocation_date, expected_checkout_date, "
                   "checkout_date, allocation_status, rent_amount, security_deposit, advance_paid, "
                   "payment_cycle, created_date FROM allocation"),
              (Rows{{"1", "1", "1", "1", "2026-03-10", "2026-09-10", "<null>", "Active", "12025.0", "1000.0",
                     "500.0", "Monthly", "2026-03-10 10:00:00"}}));
    // 12000 + 25 for the meal + 1000 of deposit - 500 in advance = 12525, which is also the amount
    // of the fee row.
    EXPECT_DOUBLE_EQ(a.quote.due_now, 12525);
    EXPECT_FALSE(a.bed_released);
    EXPECT_FALSE(a.history_written);
    EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM student_history"), 0);
    EXPECT_EQ(bed(g.first_bed_id), "Occupied");
    EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM bed WHERE status = 'Available'"), 2);
    EXPECT_EQ(scalar(*db, "SELECT status FROM student"), "Active");
    // Only the status of the booking changes.
    EXPECT_EQ(rows(*db, "SELECT booking_status, allocation_date, advance_paid, cancelled_date FROM booking"),
              (Rows{{"Allocated", "2026-03-10", "500.0", "<null>"}}));
    ASSERT_GT(a.first_fee.fee_id, 0);
    // Picked by fee_id, because March 2026 now holds two rows for this student.
    EXPECT_EQ(
        rows(*db,
             "SELECT month, year, room_id, amount, type, due_date, status FROM monthly_fees WHERE fee_id = " +
                 std::to_string(a.first_fee.fee_id)),
        (Rows{{"March", "2026", "1", "12525.0", "Rent & Security Deposit", "2026-03-10", "unpaid"}}));
}

TEST_F(BookingPlacementTest, AnotherBedReleasesTheBookingsBedAndTheRowNeverGoesBelowZero) {
    PlacementRequest in = same_bed();
    in.bed_id = g.first_bed_id + 2;
    in.cycle = Cycle::Daily;
    // A typed rent of 0 is kept, not replaced by the room's 500 a day; with the meal once, 25.0 is
    // stored.
    in.rent = "0";
    in.deposit = "0";
    in.stay_days = "3";
    in.expected_checkout = "2026-03-13";
    auto a = place_student(*db, in);
    EXPECT_TRUE(a.bed_released);
    EXPECT_EQ(bed(g.first_bed_id), "Available");
    EXPECT_EQ(bed(in.bed_id), "Occupied");
    EXPECT_EQ(scalar(*db, "SELECT bed_id || '/' || rent_amount || '/' || payment_cycle FROM allocation"),
              std::to_string(in.bed_id) + "/25.0/Daily");
    // Three days of the meal make 75, and 75 - 500 = -425. due_now keeps the minus, while the fee
    // row below stops at 0.
    EXPECT_DOUBLE_EQ(a.quote.due_now, 75 - 500);
    EXPECT_EQ(rows(*db, "SELECT start_date, end_date, amount, type, due_date FROM daily_fees"),
              (Rows{{"2026-03-10", "2026-03-13", "0.0", "Rent & Security Deposit", "2026-03-10"}}));
}

TEST_F(BookingPlacementTest, ATokenHoldingTheBedKeepsItsOtherBeds) {
    // A token without dates holds its beds without blocking them.
    const std::string first = std::to_string(g.first_bed_id), second = std::to_string(g.first_bed_id + 1);
    // bed_ids is a comma-separated text with bed_count beside it, so taking one bed out has to
    // change both.
    db->exec("INSERT INTO quick_booking (token_number, bed_ids, bed_count, advance_amount, status, created_date) "
             "VALUES ('777777', '" + first + "," + second + "', 2, 400, 'Active', '2026-03-01')");
    db->exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + second);
    place_student(*db, same_bed());
    // Only the bed taken leaves the token, which stays Active with its whole advance of 400.
    EXPECT_EQ(rows(*db, "SELECT status, bed_ids, bed_count, advance_amount FROM quick_booking"),
              (Rows{{"Active", second, "1", "400.0"}}));
    EXPECT_EQ(bed(g.first_bed_id + 1), "Booked");
}

TEST_F(BookingPlacementTest, RefusalsWriteNothing) {
    // A free bed beside the booked one, for cases in which the student tries to move and finds it
    // taken.
    const Id other = g.first_bed_id + 1;
    struct Case {
        const char* what;
        std::function<void(PlacementRequest&)> prepare;
    };
    const Case cases[] = {
        {"student already allocated",
         [&](PlacementRequest&) {
             // The existing stay is on the third bed, so the bed asked for is not what causes the
             // refusal.
             insert_allocation(*db, {.student_id = student,
                                     .room_id = g.room_id,
                                     .bed_id = g.first_bed_id + 2,
                                     .meal_id = g.meal_id});
         }},
        {"booking no longer active",
         [&](PlacementRequest&) { db->exec("UPDATE booking SET booking_status = 'Cancelled'"); }},
        {"bed held by another student's booking",
         [&](PlacementRequest& in) {
             Id rival = insert_student(*db, {.full_name = "Rival", .status = "Booked"});
             insert_booking(
                 *db, {.student_id = rival, .room_id = g.room_id, .bed_id = other, .meal_id = g.meal_id});
             db->exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + std::to_string(other));
             in.bed_id = other;
         }},
        {"bed occupied meanwhile",
         [&](PlacementRequest& in) {
             db->exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + std::to_string(other));
             in.bed_id = other;
         }},
        {"bed held by a walk-in token",
         [&](PlacementRequest& in) {
             // Unlike the token without dates above, this one runs from 9 to 11 March and so
             // covers the arrival on the 10th.
             db->exec(
                 "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date, "
                 "checkout_date) VALUES ('555555', '" +
                 std::to_string(other) + "', 'Active', '2026-03-09', '2026-03-09', '2026-03-11')");
             in.bed_id = other;
         }},
        {"check-out already passed", [&](PlacementRequest& in) { in.expected_checkout = "2026-02-20"; }},
        {"meal plan gone", [&](PlacementRequest& in) { in.meal_id = 999; }},
        {"rent not a number", [&](PlacementRequest& in) { in.rent = "12k"; }},
        {"deposit not a number", [&](PlacementRequest& in) { in.deposit = ""; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Brings back the fixture's rows before each case. A transaction that is destroyed
            // uncommitted rolls back, so the reset holds only through the commit below.
            SQLite::Transaction reset(*db);
            // Allocations and bookings go before the students they point to. The ids of 1 rely on
            // a new database, in which the fixture's own rows come first.
            db->exec(
                "DELETE FROM allocation; DELETE FROM quick_booking; DELETE FROM booking WHERE booking_id > 1;"
                "DELETE FROM student WHERE student_id > 1; UPDATE booking SET booking_status = 'Active';"
                "UPDATE bed SET status = 'Available'; UPDATE bed SET status = 'Booked' WHERE bed_id = 1;"
                "UPDATE student SET status = 'Booked'");
            reset.commit();
        }
        PlacementRequest in = same_bed();
        c.prepare(in);
        // UNION ALL keeps equal rows. Bed 1 and student 1 can both read as 1 and Booked, and a
        // plain UNION would merge them and could hide a change.
        const std::string everything =
            "SELECT bed_id, status FROM bed UNION ALL SELECT booking_id, booking_status FROM booking "
            "UNION ALL SELECT student_id, status FROM student";
        // Taken after prepare, so rows that the case itself adds, such as the existing allocation,
        // do not count as written by the refused save.
        const auto before = rows(*db, everything);
        const auto allocations = store::count_rows(*db, "allocation");
        // Passes for an Error of whatever kind; this test does not tell the refusals apart.
        EXPECT_THROW(place_student(*db, in), Error);
        EXPECT_EQ(store::count_rows(*db, "allocation"), allocations);
        EXPECT_EQ(store::count_rows(*db, "monthly_fees"), 0);
        EXPECT_EQ(rows(*db, everything), before);
    }
}

}  // namespace
