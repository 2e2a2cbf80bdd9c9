#include <gtest/gtest.h>

#include "allocation/allocation_form.h"
#include "fees/fee_generator.h"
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
    NewAllocation monthly() const {
        NewAllocation in;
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
        return in;
    }
    std::string q(const std::string& sql) { return scalar(*db, sql); }

    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
    Ground ground;
    Id student = 0;
};

TEST_F(AllocationFormTest, Totals) {
    struct Case {
        TotalsInput in;
        std::optional<double> total;
    };
    for (const Case& c : {
             Case{{"Monthly", "12000.0", "5000", "1", 0, 500}, 17500.0},
             Case{{"Daily", "2500.0", "1000", "5", 0, 25}, 3625.0},  // only the meal follows the days
             Case{{"Daily", "500", "0", "0", 0, 25}, 525.0},         // no days count as one
             Case{{"Monthly", " 100 ", "0", "x", 30, 10}, 80.0},     // stay days are not read monthly
             Case{{"Monthly", "abc", "0", "1", 0, 0}, std::nullopt},
             Case{{"Monthly", "100", "", "1", 0, 0}, std::nullopt},
             Case{{"Daily", "100", "0", "two", 0, 0}, std::nullopt},
         }) {
        EXPECT_EQ(compute_total(c.in), c.total)
            << c.in.rent_type << " " << c.in.rent << " " << c.in.stay_days;
    }
}

TEST_F(AllocationFormTest, MonthlySaveCommitsAllocationBedAndStudentAndTheFirstRowStandsForTheMonth) {
    auto done = commit_new_allocation(*db, monthly());
    EXPECT_EQ(done.rent_amount, 12500.0);
    EXPECT_EQ(done.first_fee_amount, 17500.0);
    EXPECT_EQ(
        rows(*db,
             "SELECT student_id, room_id, bed_id, meal_id, allocation_date, expected_checkout_date, "
             "checkout_date, allocation_status, rent_amount, security_deposit, advance_paid, "
             "payment_cycle, created_date FROM allocation"),
        (std::vector<std::vector<std::string>>{
            {std::to_string(student), std::to_string(ground.room_id), std::to_string(ground.first_bed_id),
             std::to_string(ground.meal_id), "2026-03-05", "2027-03-05", "<null>", "Active", "12500.0",
             "5000.0", "0.0", "Monthly", "2026-03-05 10:00:00"}}));
    EXPECT_EQ(q("SELECT status FROM bed WHERE bed_id = " + std::to_string(ground.first_bed_id)), "Occupied");
    EXPECT_EQ(q("SELECT status FROM student"), "Active");

    auto fee = create_first_fee(done.allocation_id, done.first_fee_amount);
    EXPECT_TRUE(fee.written);
    EXPECT_EQ(rows(*db, "SELECT month, year, amount, type, due_date, status FROM monthly_fees"),
              (std::vector<std::vector<std::string>>{
                  {"March", "2026", "17500.0", "Rent & Security Deposit", "2026-03-05", "unpaid"}}));
    EXPECT_EQ(fees::generate_monthly_fees(*db), 0);
}

TEST_F(AllocationFormTest, DailyFirstRowRunsOverTheStayAndEveryNewStayGetsItsOwn) {
    auto in = monthly();
    in.rent_type = "Daily";
    in.rent = "2500.0";
    in.deposit = "1000";
    in.stay_days = "5";
    in.expected_checkout = "2026-03-10";
    auto done = commit_new_allocation(*db, in);
    EXPECT_EQ(done.rent_amount, 3000.0);
    EXPECT_EQ(done.first_fee_amount, 2500.0 + 1000 + 5 * 500.0);
    create_first_fee(done.allocation_id, done.first_fee_amount);
    EXPECT_EQ(rows(*db, "SELECT start_date, end_date, amount, type, due_date FROM daily_fees"),
              (std::vector<std::vector<std::string>>{
                  {"2026-03-05", "2026-03-10", "6000.0", "Rent & Security Deposit", "2026-03-05"}}));

    // The same student back in the same room twice in one month, after check-outs: each stay has its row.
    for (int stay = 0; stay < 2; ++stay) {
        exec_main("UPDATE allocation SET allocation_status = 'Checked out'");
        exec_main("UPDATE bed SET status = 'Available'");
        auto done_again = commit_new_allocation(*db, monthly());
        create_first_fee(done_again.allocation_id, done_again.first_fee_amount);
    }
    EXPECT_EQ(scalar_int(*db,
                         "SELECT COUNT(*) FROM monthly_fees WHERE type = 'Rent & Security Deposit' "
                         "AND month = 'March' AND year = 2026"),
              2);
    EXPECT_FALSE(create_first_fee(999, 1).written);
}

TEST_F(AllocationFormTest, RefusedSavesWriteNothing) {
    const std::string bed = std::to_string(ground.first_bed_id);
    struct Case {
        const char* what;
        std::function<void(NewAllocation&)> change;
        std::function<void()> meanwhile;
        std::optional<SaveRefused::Kind> kind;  // none: a plain error
    };
    const Case cases[] = {
        {"meal plan deleted", [](NewAllocation& in) { in.meal_id = 999; }, [] {},
         SaveRefused::Kind::InvalidMeal},
        {"check-out first", [](NewAllocation& in) { in.expected_checkout = "2026-03-04"; }, [] {},
         SaveRefused::Kind::CheckoutBeforeAllocation},
        {"rent not a number", [](NewAllocation& in) { in.rent = "12k"; }, [] {}, std::nullopt},
        {"deposit empty", [](NewAllocation& in) { in.deposit = ""; }, [] {}, std::nullopt},
        {"bed occupied meanwhile", [](NewAllocation&) {},
         [bed] { exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + bed); },
         SaveRefused::Kind::BedTaken},
        {"bed taken by a token meanwhile", [](NewAllocation&) {},
         [bed] {
             exec_main(
                 "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date) "
                 "VALUES ('T1', '" +
                 bed + "', 'Active', '2026-03-05', '2026-03-05')");
         },
         SaveRefused::Kind::BedTaken},
        {"bed of another room", [](NewAllocation& in) { in.room_id = 999; }, [] {},
         SaveRefused::Kind::BedTaken},
        {"student gone", [](NewAllocation& in) { in.student_id = 999; }, [] {}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto in = monthly();
        c.change(in);
        c.meanwhile();
        try {
            commit_new_allocation(*db, in);
            ADD_FAILURE() << c.what << ": saved";
        } catch (const SaveRefused& e) {
            EXPECT_EQ(std::optional(e.kind()), c.kind) << c.what;
        } catch (const std::exception&) {
            EXPECT_EQ(c.kind, std::nullopt) << c.what;
        }
        EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM allocation"), 0) << c.what;
        EXPECT_EQ(q("SELECT status FROM student"), "Inactive") << c.what;
        exec_main("UPDATE bed SET status = 'Available'");
        exec_main("DELETE FROM quick_booking");
    }
}

TEST_F(AllocationFormTest, PickLists) {
    insert_meal(*db, {.meal_type = "Breakfast - 1 Day", .price = 5});
    auto meals = load_meal_choices(*db);
    ASSERT_EQ(meals.size(), 2u);
    EXPECT_EQ(meal_entry(meals[1], "Rs"), "Breakfast - 1 Day - Rs 5.0");
    EXPECT_EQ(room_type_entry(load_room_type_choices(*db).at(0), "Rs"), "Single Room - Rs 12000.0/month");

    // Rooms count only their free or booked beds; a type without such a bed lists none.
    const Id other = insert_room(*db, {.room_type_id = ground.room_type_id, .room_number = "102"});
    insert_bed(*db, {.room_id = other, .bed_number = 1, .status = "Occupied"});
    exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + std::to_string(ground.first_bed_id));
    exec_main("UPDATE bed SET status = 'Out of Order' WHERE room_id = " + std::to_string(ground.room_id) +
              " AND bed_number = 4");
    auto rooms = load_open_rooms(*db, ground.room_type_id);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(room_entry(rooms[0]), "Room 101 - 3 beds (free or booked)");
    EXPECT_EQ(rooms[0].number_of_beds, 4);
    EXPECT_EQ(load_open_rooms(*db, ground.room_type_id, other).size(), 2u);
    auto beds = load_open_beds(*db, ground.room_id);
    ASSERT_EQ(beds.size(), 3u);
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
    EXPECT_EQ(search_inactive_students(*db, "%").size(), 1u);
    EXPECT_TRUE(search_inactive_students(*db, "sara").empty());
}

}  // namespace
