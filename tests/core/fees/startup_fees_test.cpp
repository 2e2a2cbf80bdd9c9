/*
 * Runs the fees made at session start against a small seeded database and compares a snapshot of
 * the fee tables with the exact rows expected. Four stays are seeded, the clock is held at 2 April
 * 2025, and the run is made twice on that day. Because whole lists are compared, an extra fee
 * fails the test as surely as a missing one. The run takes no arguments, so seed, run and check
 * meet only in the database. Ids in the expected rows come from insertion order, so moving a seed
 * statement changes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fees/fee_generator.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Both runs go through this one call, so the afternoon repeat exercises the same steps as the
// morning run.
void run_login_fee_steps() {
    fees::run_session_start_fees();
}

// Reads four tables as text into one list. The letter in the first column keeps rows of different
// tables apart, and ordering by id lets two snapshots be compared row by row. Allocations are
// included because the run also moves the expected checkout date of a guest who overstays.
Rows fee_tables() {
    auto db = open_main_db();
    Rows all;
    for (auto& r :
         rows(db,
              "SELECT 'M', fee_id, student_id, month, year, room_id, amount, type, due_date, status "
              "FROM monthly_fees ORDER BY fee_id"))
        all.push_back(r);
    for (auto& r :
         rows(db,
              "SELECT 'D', fee_id, student_id, start_date, end_date, room_id, amount, type, due_date, "
              "status FROM daily_fees ORDER BY fee_id"))
        all.push_back(r);
    for (auto& r :
         rows(db,
              "SELECT 'B', charge_bill_id, student_charge_id, allocation_id, month, year, units_used, "
              "amount, status, due_date, created_date, monthly_fee_id, daily_fee_id, payment_id "
              "FROM charge_bills ORDER BY charge_bill_id"))
        all.push_back(r);
    for (auto& r :
         rows(db, "SELECT 'A', allocation_id, expected_checkout_date FROM allocation ORDER BY allocation_id"))
        all.push_back(r);
    return all;
}

class StartupFeesTest : public AppTest {};

TEST_F(StartupFeesTest, LoginScreenBuildWritesExactlyWhatHasFallenDue) {
    {
        // This handle lives only to the end of the block, so seeding is finished before the fee
        // run starts.
        auto db = open_main_db();
        // The two grounds get room ids 1 and 2 in this order, and the expected rows spell those
        // ids out.
        Ground single = insert_ground(db, {.name = "Single Room", .daily_price = 500, .monthly_price = 12000},
                                      {}, 2, "101");
        // A day here costs 300 for the bed plus 25 for the meal, so 325; both of Bina's amounts
        // rest on it.
        Ground dorm = insert_ground(db, {.name = "Dormitory", .daily_price = 300, .monthly_price = 8000},
                                    {.meal_type = "Full Package - 1 Day", .price = 25}, 4, "201");
        // Ids follow this order: Ali 1, Bina 2, Chen 3, Dara 4.
        Id ali = insert_student(db, {.full_name = "Ali", .status = "Active"});
        Id bina = insert_student(db, {.full_name = "Bina", .status = "Active"});
        Id chen = insert_student(db, {.full_name = "Chen", .status = "Active"});
        Id dara = insert_student(db, {.full_name = "Dara", .status = "Checked out"});

        // 1: monthly since 31 January; February's rent already written by an earlier start and paid.
        insert_allocation(db, {.student_id = ali,
                               .room_id = single.room_id,
                               .bed_id = single.first_bed_id,
                               .meal_id = single.meal_id,
                               .allocation_date = "2025-01-31",
                               .expected_checkout_date = "2025-07-31",
                               .rent_amount = 12000,
                               .security_deposit = 5000});
        // The first fee of a stay carries the deposit too: 12000 rent plus 5000 security gives
        // 17000.
        insert_monthly_fee(db, {.student_id = ali,
                                .month = "January",
                                .year = 2025,
                                .room_id = single.room_id,
                                .amount = 17000,
                                .due_date = "2025-01-31",
                                .status = "paid"});
        // With February stored, the run must go on from March instead of writing February again.
        // The new rent is expected on 28 March, although the stay began on a 31st.
        insert_monthly_fee(db, {.student_id = ali,
                                .month = "February",
                                .year = 2025,
                                .room_id = single.room_id,
                                .amount = 12000,
                                .type = "Monthly Rent",
                                .due_date = "2025-02-28",
                                .status = "paid"});
        // 2: daily, expected out on 30 March and still here.
        insert_allocation(db, {.student_id = bina,
                               .room_id = dorm.room_id,
                               .bed_id = dorm.first_bed_id,
                               .meal_id = dorm.meal_id,
                               .allocation_date = "2025-03-25",
                               .expected_checkout_date = "2025-03-30",
                               .rent_amount = 1950,
                               .payment_cycle = "Daily",
                               .created_date = "2025-03-25 14:00:00"});
        // Both end days count: 25 to 30 March is six days, and 6 x 325 = 1950.
        insert_daily_fee(db, {.student_id = bina,
                              .start_date = "2025-03-25",
                              .end_date = "2025-03-30",
                              .room_id = dorm.room_id,
                              .amount = 1950,
                              .due_date = "2025-03-25"});
        // 3: monthly since 15 March with an automatic Wi-Fi charge and a per-unit electricity charge.
        Id chen_alloc = insert_allocation(db, {.student_id = chen,
                                               .room_id = dorm.room_id,
                                               .bed_id = dorm.first_bed_id + 1,
                                               .meal_id = dorm.meal_id,
                                               .allocation_date = "2025-03-15",
                                               .expected_checkout_date = "2025-09-15",
                                               .rent_amount = 8000});
        // Chen's next rent would fall in the middle of April, after the fixed day of 2 April, so
        // no new rent row is expected for him, only Wi-Fi.
        insert_monthly_fee(db, {.student_id = chen,
                                .month = "March",
                                .year = 2025,
                                .room_id = dorm.room_id,
                                .amount = 8000,
                                .due_date = "2025-03-15"});
        Id wifi = insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 1000, .auto_generate = 1});
        // Attached to Chen's stay just as Wi-Fi is, but not marked for automatic generation and
        // with no units recorded, so no bill for it may appear.
        Id power =
            insert_charge_type(db, {.name = "Electricity", .billing_type = "per_unit", .default_amount = 12});
        insert_student_charge(db, {.allocation_id = chen_alloc,
                                   .charge_type_id = wifi,
                                   .amount_per_unit = 1000,
                                   .start_date = "2025-03-15"});
        insert_student_charge(db, {.allocation_id = chen_alloc,
                                   .charge_type_id = power,
                                   .amount_per_unit = 12,
                                   .start_date = "2025-03-15"});
        // 4: checked out long ago, still with an automatic charge: nothing more.
        Id dara_alloc = insert_allocation(db, {.student_id = dara,
                                               .room_id = single.room_id,
                                               .bed_id = single.first_bed_id + 1,
                                               .meal_id = single.meal_id,
                                               .allocation_date = "2024-10-01",
                                               .expected_checkout_date = "2024-12-01",
                                               .status = "Checked Out"});
        insert_student_charge(db, {.allocation_id = dara_alloc,
                                   .charge_type_id = wifi,
                                   .amount_per_unit = 1000,
                                   .start_date = "2024-10-01"});
    }
    const Rows before = fee_tables();

    // The held time also becomes the created date of the new charge bills, which lets the expected
    // rows name it to the second.
    util::ScopedFixedClock clock("2025-04-02 08:00:00");
    run_login_fee_steps();

    // New here are M4 to M6, D2, B1 and B2. Bina's overstay covers 31 March to 2 April, three days
    // at 325, so 975, and her checkout date moves on to 2 April. Wi-Fi is written for April as
    // well, although that row is not due until the 28th. Each bill holds the id of the fee row it
    // is owed through, 5 and 6.
    Rows expected = {
        {"M", "1", "1", "January", "2025", "1", "17000.0", "Rent & Security Deposit", "2025-01-31", "paid"},
        {"M", "2", "1", "February", "2025", "1", "12000.0", "Monthly Rent", "2025-02-28", "paid"},
        {"M", "3", "3", "March", "2025", "2", "8000.0", "Rent & Security Deposit", "2025-03-15", "unpaid"},
        {"M", "4", "1", "March", "2025", "1", "12000.0", "Monthly Rent", "2025-03-28", "unpaid"},
        {"M", "5", "3", "March", "2025", "2", "1000.0", "Wi-Fi", "2025-03-28", "unpaid"},
        {"M", "6", "3", "April", "2025", "2", "1000.0", "Wi-Fi", "2025-04-28", "unpaid"},
        {"D", "1", "2", "2025-03-25", "2025-03-30", "2", "1950.0", "Rent & Security Deposit", "2025-03-25",
         "unpaid"},
        {"D", "2", "2", "2025-03-31", "2025-04-02", "2", "975.0", "Overstay Rent & Meal", "2025-04-02",
         "unpaid"},
        {"B", "1", "1", "3", "March", "2025", "0.0", "1000.0", "unpaid", "2025-03-28", "2025-04-02 08:00:00",
         "5", "<null>", "<null>"},
        {"B", "2", "1", "3", "April", "2025", "0.0", "1000.0", "unpaid", "2025-04-28", "2025-04-02 08:00:00",
         "6", "<null>", "<null>"},
        {"A", "1", "2025-07-31"},
        {"A", "2", "2025-04-02"},
        {"A", "3", "2025-09-15"},
        {"A", "4", "2024-12-01"},
    };
    EXPECT_EQ(fee_tables(), expected);
    // Proves that the seed alone does not already match, so the check above cannot pass on a run
    // that wrote nothing.
    EXPECT_NE(before, expected);

    // The screen built again the same day (after a logout) writes nothing.
    clock.set("2025-04-02 17:30:00");
    run_login_fee_steps();
    // The bills must still show 08:00:00; rows deleted and written again at 17:30 would give
    // themselves away here.
    EXPECT_EQ(fee_tables(), expected);
}

}  // namespace
