/*
 * Runs the monthly rent, daily overstay and automatic charge bill generators under a fixed clock
 * and compares the rows they write with hand-worked ones. The fixture's stay() puts an allocation
 * in place together with its first fee row, the point from which the rent generators count on. A
 * test then calls a generator, usually on the fixture's connection, and reads the tables back
 * through the row helpers. Repeated runs, some after moving the clock, show that a period is
 * billed once. Other tests cover unreadable dates, broken foreign keys and which earlier rows
 * count as rent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "charges/charge_engine.h"
#include "fees/fee_generator.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/text.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Holds one open connection and one ground room with its meal plan for the length of a test. The
// daily rate is the room type's 300 plus the meal's 50, so the overstay amounts below start out
// from 350 a day.
class FeeGeneratorTest : public AppTest {
protected:
    void SetUp() override {
        // The base class goes first, since the connection is opened on what it sets up. TearDown
        // runs the other way round and closes the connection before the base class cleans up.
        AppTest::SetUp();
        db.emplace(open_main_db());
        ground =
            insert_ground(*db, {.daily_price = 300}, {.meal_type = "Full Package - 1 Day", .price = 50}, 12);
    }
    void TearDown() override {
        db.reset();
        AppTest::TearDown();
    }

    struct Stay {
        Id student = 0;
        Id allocation = 0;
    };
    // A new student on the next bed of the ground room, with the first fee row the allocation forms write
    // (monthly: for the allocation's month; daily: from the allocation date to the expected check-out date).
    Stay stay(AllocationRow row, bool first_row = true) {
        Stay s;
        // An id left at zero is filled in: a new student here, the ground room and meal plan
        // below. The bed is always overwritten, counting on from first_bed_id, so a bed_id passed
        // in has no effect.
        s.student = row.student_id ? row.student_id : insert_student(*db, {.status = "Active"});
        row.student_id = s.student;
        if (!row.room_id) row.room_id = ground.room_id;
        row.bed_id = ground.first_bed_id + next_bed++;
        if (!row.meal_id) row.meal_id = ground.meal_id;
        s.allocation = insert_allocation(*db, row);
        if (first_row) {
            // A date that does not parse gets no monthly row, even with first_row set. MONTHS is
            // indexed from zero, so January, month 1, reads entry 0.
            auto date = util::Date::parse(row.allocation_date);
            if (row.payment_cycle == "Monthly" && date)
                insert_monthly_fee(*db, {.student_id = s.student,
                                         .month = charges::MONTHS[date->month() - 1],
                                         .year = date->year(),
                                         .room_id = row.room_id,
                                         .amount = row.rent_amount,
                                         .due_date = row.allocation_date});
            else if (row.payment_cycle == "Daily")
                insert_daily_fee(*db, {.student_id = s.student,
                                       .start_date = row.allocation_date,
                                       .end_date = row.expected_checkout_date,
                                       .room_id = row.room_id,
                                       .amount = row.rent_amount,
                                       .due_date = row.allocation_date});
        }
        return s;
    }
    // The monthly rent rows of a student, those after fee row `after` only.
    Rows monthly_rows(Id student, long long after = 0) {
        // The type filter also leaves out the first row written by stay(), because that row keeps
        // the insert helper's default type. For an allocation of 31 January the result therefore
        // begins with February.
        return rows(
            *db, "SELECT month, year, amount, type, due_date, status FROM monthly_fees WHERE student_id = " +
                     std::to_string(student) + " AND fee_id > " + std::to_string(after) +
                     " AND type = 'Monthly Rent' ORDER BY fee_id");
    }
    // The overstay rows of a student, those after fee row `after` only.
    Rows overstay_rows(Id student, long long after = 0) {
        // Callers pick columns by position: 0 and 1 are the first and last day billed, 2 the room
        // and 3 the amount.
        return rows(*db,
                    "SELECT start_date, end_date, room_id, amount, due_date, status FROM daily_fees "
                    "WHERE student_id = " +
                        std::to_string(student) + " AND fee_id > " + std::to_string(after) +
                        " AND type = 'Overstay Rent & Meal' ORDER BY fee_id");
    }
    std::string expected_checkout(Id allocation) {
        return scalar(*db, "SELECT expected_checkout_date FROM allocation WHERE allocation_id = " +
                               std::to_string(allocation));
    }
    Id charge_type(ChargeTypeRow row) { return insert_charge_type(*db, row); }
    long long count(const std::string& sql) { return scalar_int(*db, sql); }

    std::optional<SQLite::Database> db;
    Ground ground;
    // Raised by each stay() call, so the stays of one test get different beds. GoogleTest builds a
    // new fixture for each test, which starts it at 0 again.
    int next_bed = 0;
};

// ---- monthly rent ----

TEST_F(FeeGeneratorTest, MonthlyRentForEachDueDateReachedByToday) {
    util::ScopedFixedClock clock("2025-04-30 10:00:00");
    // The due day steps on from the one before it: 31 January becomes 28 February and then stays
    // at 28 in March and April instead of returning to the month's end. Three of these dates have
    // been reached by 30 April.
    Stay month_end = stay({.allocation_date = "2025-01-31", .rent_amount = 9000});
    // 30 March leads to 30 April, which is today and already counts as reached. With the three
    // rows of the stay above, that makes the 4 expected.
    Stay due_today = stay({.allocation_date = "2025-03-30", .rent_amount = 8000});
    // Its April row is there from stay(), and the next due date, 30 May, is still ahead.
    Stay dated_today = stay({.allocation_date = "2025-04-30"});
    Stay future = stay({.allocation_date = "2025-05-10"});
    Stay checked_out = stay({.allocation_date = "2025-01-10", .status = "Checked Out"});
    Stay daily = stay(
        {.allocation_date = "2025-01-10", .expected_checkout_date = "2025-06-01", .payment_cycle = "Daily"});

    EXPECT_EQ(fees::generate_monthly_fees(*db), 4);
    EXPECT_EQ(monthly_rows(month_end.student),
              (Rows{{"February", "2025", "9000.0", "Monthly Rent", "2025-02-28", "unpaid"},
                    {"March", "2025", "9000.0", "Monthly Rent", "2025-03-28", "unpaid"},
                    {"April", "2025", "9000.0", "Monthly Rent", "2025-04-28", "unpaid"}}));
    EXPECT_EQ(monthly_rows(due_today.student),
              (Rows{{"April", "2025", "8000.0", "Monthly Rent", "2025-04-30", "unpaid"}}));
    for (const Stay& s : {dated_today, future, checked_out, daily})
        EXPECT_EQ(monthly_rows(s.student), Rows{});
    EXPECT_EQ(scalar(*db, "SELECT DISTINCT room_id FROM monthly_fees WHERE type = 'Monthly Rent'"),
              std::to_string(ground.room_id));

    // The due dates reached so far are covered, so a second run on the same day finds nothing to
    // add.
    EXPECT_EQ(fees::generate_monthly_fees(*db), 0);
    // By 30 May the due dates 28 May, 30 May and 30 May have come. The stay of 10 May is next due
    // on 10 June.
    clock.set("2025-05-30 08:00:00");
    EXPECT_EQ(fees::generate_monthly_fees(*db),
              3);  // May of the first three; the future one's May is its first
    EXPECT_EQ(monthly_rows(month_end.student).back(),
              (std::vector<std::string>{"May", "2025", "9000.0", "Monthly Rent", "2025-05-28", "unpaid"}));
}

TEST_F(FeeGeneratorTest, OnlyRentRowsOfTheStudentMarkAMonthBilled) {
    util::ScopedFixedClock clock("2025-03-20 10:00:00");
    Id other_room = insert_room(*db, {.room_type_id = ground.room_type_id, .room_number = "202"});
    Id wifi = charge_type({.name = "Wi-Fi"});

    struct Case {
        const char* name;
        // Puts a March row in place for the stay.
        std::function<void(const Stay&)> seed;
        // True when the run is expected to write the March rent, which means that the seeded row
        // did not count as rent.
        bool march_billed;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const Stay&) {}, true},
        {"a charge bill's fee row",
         [&](const Stay& s) {
             Id sc = insert_student_charge(
                 *db, {.allocation_id = s.allocation, .charge_type_id = wifi, .amount_per_unit = 900});
             // Goes through the billing function itself, so the fee row is the one a charge bill
             // writes. On failure ASSERT_TRUE leaves only this lambda, not the test.
             ASSERT_TRUE(charges::_generate_single_bill(*db, sc, "March", 2025, 0).success);
         },
         true},
        {"a rent-rise voucher",
         [&](const Stay& s) {
             // An adjustment comes on top of the rent, so it must not stand in for the 7000 due in
             // March.
             insert_monthly_fee(*db, {.student_id = s.student,
                                      .month = "March",
                                      .room_id = ground.room_id,
                                      .amount = 500,
                                      .type = "Rent Adjustment (Extra)",
                                      .due_date = "2025-03-02"});
         },
         true},
        {"rent under the room the stay was moved from",
         [&](const Stay& s) {
             // The room differs from the allocation's, yet the row still marks March as billed. If
             // the room had to match, moving a student would bill the same month twice.
             insert_monthly_fee(*db, {.student_id = s.student,
                                      .month = "March",
                                      .room_id = other_room,
                                      .amount = 7000,
                                      .type = "Monthly Rent",
                                      .due_date = "2025-03-10"});
         },
         false},
        {"any other row of the student",
         [&](const Stay& s) {
             // "Late fee" is neither a charge type set up here nor the rent adjustment, and it is
             // taken as the month's rent: even a row of 100 keeps the March rent from being
             // written.
             insert_monthly_fee(*db, {.student_id = s.student,
                                      .month = "March",
                                      .room_id = ground.room_id,
                                      .amount = 100,
                                      .type = "Late fee",
                                      .due_date = "2025-03-10"});
         },
         false},
    };
    std::vector<Stay> stays;
    for (const Case& c : cases) {
        // Allocated on 10 February, with the February row in place, each stay has one due date
        // open on 20 March, namely 10 March.
        stays.push_back(stay({.allocation_date = "2025-02-10", .rent_amount = 7000}));
        c.seed(stays.back());
    }
    // Taken after seeding and before the run, so that the rows read back are the run's own.
    // Without it the seeded "Monthly Rent" row of the moved stay would be mistaken for output.
    const long long seeded = count("SELECT MAX(fee_id) FROM monthly_fees");
    fees::generate_monthly_fees(*db);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Rows march = {{"March", "2025", "7000.0", "Monthly Rent", "2025-03-10", "unpaid"}};
        EXPECT_EQ(monthly_rows(stays[i].student, seeded), cases[i].march_billed ? march : Rows{});
    }
}

TEST_F(FeeGeneratorTest, UnreadableDatesPassOverOneAllocationOnly) {
    util::ScopedFixedClock clock("2025-03-13 10:00:00");
    Stay bad_monthly = stay({.allocation_date = "31/01/2025"}, false);
    // 28 February has been reached and 28 March has not, which gives the single monthly row
    // expected.
    Stay good_monthly = stay({.allocation_date = "2025-01-31", .rent_amount = 5000});
    Stay bad_checkout =
        stay({.allocation_date = "2025-03-01", .expected_checkout_date = "soon", .payment_cycle = "Daily"});
    // With no fee row to count on from, the overstay has to start at the creation day. The
    // unreadable created_date is therefore what stops this stay, although its expected check-out
    // can be read.
    Stay bad_created = stay({.allocation_date = "2025-03-01",
                             .expected_checkout_date = "2025-03-10",
                             .payment_cycle = "Daily",
                             .created_date = "yesterday"},
                            false);
    Stay good_daily = stay(
        {.allocation_date = "2025-03-01", .expected_checkout_date = "2025-03-10", .payment_cycle = "Daily"});

    // The generators name a date they cannot read on standard output. Capturing it lets the test
    // look for each bad value in the text.
    testing::internal::CaptureStdout();
    const int monthly = fees::generate_monthly_fees(*db);
    const int daily = fees::generate_daily_fee(*db);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(monthly, 1);
    EXPECT_EQ(daily, 1);
    EXPECT_NE(console.find("31/01/2025"), std::string::npos) << console;
    EXPECT_NE(console.find("soon"), std::string::npos) << console;
    EXPECT_NE(console.find("yesterday"), std::string::npos) << console;

    EXPECT_EQ(monthly_rows(bad_monthly.student), Rows{});
    EXPECT_EQ(monthly_rows(good_monthly.student),
              (Rows{{"February", "2025", "5000.0", "Monthly Rent", "2025-02-28", "unpaid"}}));
    EXPECT_EQ(overstay_rows(bad_checkout.student), Rows{});
    EXPECT_EQ(overstay_rows(bad_created.student), Rows{});
    // A stay that is passed over keeps its expected check-out, so the date does not suggest that
    // the days since then were billed.
    EXPECT_EQ(expected_checkout(bad_created.allocation), "2025-03-10");
    EXPECT_EQ(overstay_rows(good_daily.student).size(), 1u);
}

TEST_F(FeeGeneratorTest, ADatabaseErrorPartWayLeavesNothingOfTheRun) {
    util::ScopedFixedClock clock("2025-04-30 10:00:00");
    // This stay and the next are sound and due for rows of their own, so there is something to
    // undo when a later allocation fails.
    stay({.allocation_date = "2025-01-31"});
    stay({.allocation_date = "2025-03-01", .expected_checkout_date = "2025-03-10", .payment_cycle = "Daily"});
    // Later allocations whose room or student is gone: their rows break a foreign key.
    {
        // The direct connection accepts an id of 999 that refers to nothing. The error comes
        // later, when a generator copies that id into a fee row on a connection that enforces
        // foreign keys.
        auto direct = store::connect_direct();
        insert_allocation(direct, {.student_id = insert_student(direct),
                                   .room_id = 999,
                                   .bed_id = ground.first_bed_id,
                                   .meal_id = ground.meal_id,
                                   .allocation_date = "2025-02-01"});
        // The daily counterpart: it is overdue since 10 February, so the daily run gets as far as
        // inserting a fee row for the missing student.
        insert_allocation(direct, {.student_id = 999,
                                   .room_id = ground.room_id,
                                   .bed_id = ground.first_bed_id,
                                   .meal_id = ground.meal_id,
                                   .allocation_date = "2025-02-01",
                                   .expected_checkout_date = "2025-02-10",
                                   .payment_cycle = "Daily"});
    }
    const long long before =
        count("SELECT (SELECT COUNT(*) FROM monthly_fees) + (SELECT COUNT(*) FROM daily_fees)");
    // Called without a connection, unlike in the other tests, so the fixture's connection only
    // looks at what is left after the throw.
    EXPECT_THROW(fees::generate_monthly_fees(), SQLite::Exception);
    EXPECT_THROW(fees::generate_daily_fee(), SQLite::Exception);
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM monthly_fees) + (SELECT COUNT(*) FROM daily_fees)"),
              before);
    // Billing an overstay moves the expected check-out to today. Finding no 30 April here means
    // that the update of the sound daily stay was undone along with its fee row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM allocation WHERE expected_checkout_date = '2025-04-30'"), 0);
}

// ---- daily overstay ----

TEST_F(FeeGeneratorTest, OverstayBillsTheDaysPastTheExpectedCheckOut) {
    util::ScopedFixedClock clock("2025-03-13 10:00:00");
    // The first row pays through 10 March. The three days from the 11th to the 13th then cost 3 x
    // (300 + 50) = 1050.
    Stay s = stay({.allocation_date = "2025-03-01",
                   .expected_checkout_date = "2025-03-10",
                   .rent_amount = 3500,
                   .payment_cycle = "Daily"});
    const std::string room = std::to_string(ground.room_id);

    EXPECT_EQ(fees::generate_daily_fee(*db), 1);
    EXPECT_EQ(overstay_rows(s.student),
              (Rows{{"2025-03-11", "2025-03-13", room, "1050.0", "2025-03-13", "unpaid"}}));
    EXPECT_EQ(expected_checkout(s.allocation), "2025-03-13");

    // The first run moved the expected check-out to today, so the stay is no longer overdue.
    EXPECT_EQ(fees::generate_daily_fee(*db), 0);  // same day again

    // The rate is read anew each day from the room type and the meal plan.
    clock.set("2025-03-14 07:00:00");
    // 400 plus the meal's 50 gives 450 for the one new day. The agreed 3500 for ten days would
    // still give 350, so the amount below shows that rent_amount is not the source of the rate.
    exec_main("UPDATE room_type SET daily_price = 400");
    EXPECT_EQ(fees::generate_daily_fee(*db), 1);
    EXPECT_EQ(overstay_rows(s.student).back(),
              (std::vector<std::string>{"2025-03-14", "2025-03-14", room, "450.0", "2025-03-14", "unpaid"}));
    EXPECT_EQ(expected_checkout(s.allocation), "2025-03-14");
}

TEST_F(FeeGeneratorTest, OverstayStartsAfterTheLastRentDayOfThisStay) {
    util::ScopedFixedClock clock("2025-03-13 10:00:00");
    Id other_room = insert_room(*db, {.room_type_id = ground.room_type_id, .room_number = "202"});
    Id laundry = charge_type({.name = "Laundry"});
    // The cases either pass this to stay(), which takes its row by value, or copy it before
    // changing a field, so one case cannot affect the next.
    const AllocationRow base{
        .allocation_date = "2025-03-01", .expected_checkout_date = "2025-03-10", .payment_cycle = "Daily"};

    struct Case {
        const char* name;
        // Called from the loop further down, so the stays are made in the order of the list. The
        // lambdas refer to the locals above, which must outlive them.
        std::function<Stay()> make;
        std::optional<std::string> start;  // first day billed, none when nothing is billed
    };
    const std::vector<Case> cases = {
        {"a charge bill's fee row to the month's end",
         [&] {
             Stay s = stay(base);
             // The bill's fee row runs to the end of March. If charges counted as rent, it would
             // hide the whole overstay.
             Id sc = insert_student_charge(
                 *db, {.allocation_id = s.allocation, .charge_type_id = laundry, .amount_per_unit = 600});
             // EXPECT rather than ASSERT, because the lambda returns a Stay and the ASSERT macros
             // need a function returning void.
             EXPECT_TRUE(charges::_generate_single_bill(*db, sc, "March", 2025, 0).success);
             return s;
         },
         "2025-03-11"},
        {"a rent-rise voucher day",
         [&] {
             Stay s = stay(base);
             // Counting this row as rent would move the start to 13 March and lose the 11th and
             // 12th.
             insert_daily_fee(*db, {.student_id = s.student,
                                    .start_date = "2025-03-12",
                                    .end_date = "2025-03-12",
                                    .room_id = ground.room_id,
                                    .type = "Rent Adjustment (Extra)"});
             return s;
         },
         "2025-03-11"},
        {"an earlier stay's row that ends later",
         [&] {
             Stay s = stay(base);
             // It begins on 20 February, before the allocation date of 1 March, and so belongs to
             // an earlier stay, although it ends later than this stay's own row.
             insert_daily_fee(*db, {.student_id = s.student,
                                    .start_date = "2025-02-20",
                                    .end_date = "2025-03-12",
                                    .room_id = ground.room_id,
                                    .type = "Overstay Rent & Meal"});
             return s;
         },
         "2025-03-11"},
        {"rows under the room the stay was moved from",
         [&] {
             Stay s = stay(base);
             // The first fee row keeps the old room while the allocation gets the new one. The old
             // row still has to count, or the start would fall back to the creation day.
             exec_main("UPDATE allocation SET room_id = " + std::to_string(other_room) +
                       " WHERE allocation_id = " + std::to_string(s.allocation));
             return s;
         },
         "2025-03-11"},
        {"no row at all: the creation day",
         [&] {
             AllocationRow r = base;
             // The time is dropped, and the creation day itself is billed rather than the day
             // after: 5 to 13 March is 9 days, or 3150.
             r.created_date = "2025-03-05 16:45:00";
             return stay(r, false);
         },
         "2025-03-05"},
        {"already billed through today",
         [&] {
             Stay s = stay(base);
             // The expected check-out is still 10 March, so the stay looks overdue, but its last
             // rent day is today and no day is left to bill.
             insert_daily_fee(*db, {.student_id = s.student,
                                    .start_date = "2025-03-11",
                                    .end_date = "2025-03-13",
                                    .room_id = ground.room_id,
                                    .type = "Overstay Rent & Meal"});
             return s;
         },
         std::nullopt},
        {"expected check-out today",
         [&] {
             AllocationRow r = base;
             // Today is not past the expected check-out, so there is no overstay yet.
             r.expected_checkout_date = "2025-03-13";
             return stay(r);
         },
         std::nullopt},
        {"meal plan gone",
         [&] {
             AllocationRow r = base;
             r.meal_id = 999;
             // Only the direct connection takes a meal plan that does not exist, so the row is
             // completed by hand instead of through stay(). Without a meal price there is no rate,
             // and the stay is passed over.
             auto direct = store::connect_direct();
             r.student_id = insert_student(direct);
             r.bed_id = ground.first_bed_id;
             r.room_id = ground.room_id;
             Stay s{r.student_id, insert_allocation(direct, r)};
             return s;
         },
         std::nullopt},
    };
    std::vector<Stay> stays;
    std::vector<std::string> seeded_checkout;
    for (const Case& c : cases) {
        stays.push_back(c.make());
        // Kept because a stay that is billed nothing must still show the date it was seeded with.
        seeded_checkout.push_back(expected_checkout(stays.back().allocation));
    }
    const long long seeded = count("SELECT MAX(fee_id) FROM daily_fees");
    fees::generate_daily_fee(*db);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Rows got = overstay_rows(stays[i].student, seeded);
        if (cases[i].start) {
            // Both end days are billed, hence the added one: from 11 to 13 March days_until gives
            // 2, which makes 3 days and 1050.
            const long days =
                util::Date::from_string(*cases[i].start).days_until(util::Date::from_string("2025-03-13")) +
                1;
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0][0], *cases[i].start);
            EXPECT_EQ(got[0][1], "2025-03-13");
            EXPECT_DOUBLE_EQ(*util::parse_double(got[0][3]), 350.0 * double(days));
            EXPECT_EQ(expected_checkout(stays[i].allocation), "2025-03-13");
        } else {
            EXPECT_EQ(got, Rows{});
            EXPECT_EQ(expected_checkout(stays[i].allocation), seeded_checkout[i]);
        }
    }
    // The moved stay's row stands under its new room.
    EXPECT_EQ(overstay_rows(stays[3].student, seeded)[0][2], std::to_string(other_room));
}

// ---- automatic charge bills ----

TEST_F(FeeGeneratorTest, AutomaticBillsForEachMonthOfAnAssignment) {
    util::ScopedFixedClock clock("2025-05-02 10:00:00");
    Id wifi = charge_type({.name = "Wi-Fi", .default_amount = 700, .auto_generate = 1});
    // This type and the next two each miss one condition for automatic billing: auto_generate is
    // not set, the type is not active, or it is priced per unit.
    Id manual = charge_type({.name = "Pick & Drop"});
    Id off = charge_type({.name = "Gym", .is_active = 0, .auto_generate = 1});
    Id units = charge_type({.name = "Electricity", .billing_type = "per_unit", .auto_generate = 1});
    Stay monthly = stay({.allocation_date = "2025-01-15"});
    Stay daily = stay(
        {.allocation_date = "2025-04-20", .expected_checkout_date = "2025-06-30", .payment_cycle = "Daily"});
    Stay gone = stay({.allocation_date = "2025-01-15", .status = "Checked Out"});

    auto assign = [&](Id alloc, Id type, std::string start, std::optional<std::string> end = std::nullopt,
                      int active = 1) {
        return insert_student_charge(*db, {.allocation_id = alloc,
                                           .charge_type_id = type,
                                           .amount_per_unit = 700,
                                           .is_active = active,
                                           .start_date = start,
                                           .end_date = end});
    };
    // An end on 10 March still takes in the whole of March, so January, February and March are
    // billed.
    Id ended = assign(monthly.allocation, wifi, "2025-01-15", "2025-03-10");
    // A time after the date does not make the start unreadable; billing begins with April.
    Id open = assign(daily.allocation, wifi, "2025-04-20 11:30:00");
    Id bad_end = assign(monthly.allocation, wifi, "2025-04-01", "later");
    Id bad_start = assign(monthly.allocation, wifi, "soon");
    // Each of these misses one condition: the first three through their type, the fourth because
    // the assignment is inactive, the last because its stay is checked out.
    std::vector<Id> never = {assign(monthly.allocation, manual, "2025-01-01"),
                             assign(monthly.allocation, off, "2025-01-01"),
                             assign(monthly.allocation, units, "2025-01-01"),
                             assign(monthly.allocation, wifi, "2025-01-01", std::nullopt, 0),
                             assign(gone.allocation, wifi, "2025-01-01")};

    testing::internal::CaptureStdout();
    const int made = fees::generate_auto_charge_bills(*db);
    const std::string console = testing::internal::GetCapturedStdout();
    // Three bills for ended, and April and May for both open and bad_end: 3 + 2 + 2.
    EXPECT_EQ(made, 7);
    EXPECT_NE(console.find("soon"), std::string::npos) << console;

    auto bills = [&](Id sc) {
        return rows(
            *db, "SELECT month, year, amount, status, due_date FROM charge_bills WHERE student_charge_id = " +
                     std::to_string(sc) + " ORDER BY charge_bill_id");
    };
    // Bills fall due on the 28th whatever the start day. A month is billed once it has begun,
    // without waiting for that date, which is why May's bill is already there on 2 May.
    EXPECT_EQ(bills(ended), (Rows{{"January", "2025", "700.0", "unpaid", "2025-01-28"},
                                  {"February", "2025", "700.0", "unpaid", "2025-02-28"},
                                  {"March", "2025", "700.0", "unpaid", "2025-03-28"}}));
    EXPECT_EQ(bills(open), (Rows{{"April", "2025", "700.0", "unpaid", "2025-04-28"},
                                 {"May", "2025", "700.0", "unpaid", "2025-05-28"}}));
    EXPECT_EQ(bills(bad_end).size(), 2u);  // an end that is not a date is no end
    EXPECT_EQ(bills(bad_start), Rows{});
    for (Id sc : never) EXPECT_EQ(bills(sc), Rows{}) << sc;
    // The daily stay's bills owe through daily fee rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM daily_fees WHERE type = 'Wi-Fi' AND student_id = " +
                    std::to_string(daily.student)),
              2);

    EXPECT_EQ(fees::generate_auto_charge_bills(*db), 0);
    clock.set("2025-06-01 09:00:00");
    EXPECT_EQ(fees::generate_auto_charge_bills(*db), 2);  // June of the two open-ended assignments
}

TEST_F(FeeGeneratorTest, AutomaticRunGoesOnPastAFailingBill) {
    util::ScopedFixedClock clock("2025-02-10 10:00:00");
    Id wifi = charge_type({.name = "Wi-Fi", .auto_generate = 1});
    Id broken = 0;
    {
        auto direct = store::connect_direct();
        // Set up before the good assignment and in a room that does not exist. A run that stopped
        // at the first failure in this order would leave the good one without bills.
        Id student = insert_student(direct);
        Id alloc = insert_allocation(direct, {.student_id = student,
                                              .room_id = 999,
                                              .bed_id = ground.first_bed_id,
                                              .meal_id = ground.meal_id,
                                              .allocation_date = "2025-01-05"});
        broken = insert_student_charge(direct, {.allocation_id = alloc,
                                                .charge_type_id = wifi,
                                                .amount_per_unit = 500,
                                                .start_date = "2025-01-05"});
    }
    Stay s = stay({.allocation_date = "2025-01-05"});
    Id good = insert_student_charge(*db, {.allocation_id = s.allocation,
                                          .charge_type_id = wifi,
                                          .amount_per_unit = 500,
                                          .start_date = "2025-01-05"});
    testing::internal::CaptureStdout();
    const int made = fees::generate_auto_charge_bills(*db);
    const std::string console = testing::internal::GetCapturedStdout();
    // January and February of the good assignment. Bills that fail are not counted.
    EXPECT_EQ(made, 2);
    EXPECT_NE(console.find("FOREIGN KEY"), std::string::npos) << console;
    EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills WHERE student_charge_id = " + std::to_string(good)),
              2);
    // A bill and its fee row stand or fall together, so the foreign key error leaves no charge
    // bill behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills WHERE student_charge_id = " + std::to_string(broken)),
              0);
}

}  // namespace
