/*
 * Follows a charge assigned to a student's allocation through its life: assigning, editing,
 * billing, deactivating and reactivating. The clock stands at 5 March 2026, so "current month"
 * means March 2026 throughout. A bill is a charge_bills row linked to a monthly_fees row, and the
 * tests look at both because their amounts have to move together. Setup goes through the seeding
 * helper or the functions under test, while results are read with plain SQL on the fixture's own
 * connection.
 */
#include <gtest/gtest.h>

#include <optional>

#include "charges/allocation_charges.h"
#include "charges/charge_assignments.h"
#include "charges/charge_engine.h"
#include "fees/fee_generator.h"
#include "support/charge_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"

using namespace bunkhold;
using namespace bunkhold::test;
using namespace bunkhold::charges;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ChargeAssignmentsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The connection must exist before the helper that is built from it, and the charge types
        // before the tests that assign them. WiFi is marked for automatic generation because the
        // reactivation test runs the automatic biller on it.
        db.emplace(open_main_db());
        place.emplace(*db);
        wifi = insert_charge_type(*db, {.name = "WiFi", .default_amount = 500, .auto_generate = 1});
        power =
            insert_charge_type(*db, {.name = "Power", .billing_type = "per_unit", .default_amount = 12.5});
        allocation = place->stay("Ali");
    }
    // Releases in reverse order: the helper built on the connection, then the connection, and the
    // base cleanup last, when the database is no longer held open here.
    void TearDown() override {
        place.reset();
        db.reset();
        AppTest::TearDown();
    }
    long long count(const std::string& sql) { return scalar_int(*db, sql); }
    std::string id(Id v) { return std::to_string(v); }

    // As a member it is in force before SetUp runs and until the fixture is destroyed, so seeded
    // rows and tested calls see the same moment.
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    std::optional<SQLite::Database> db;
    std::optional<ChargeGround> place;
    Id wifi = 0, power = 0, allocation = 0;
};

TEST_F(ChargeAssignmentsTest, AssignWithTheCurrentBillOnlyForFixedTypes) {
    const AssignmentInput input{800, "2026-03-01", std::nullopt, "corner room"};
    // The last argument asks for a bill for the current month as well. With the clock in March,
    // that is one March 2026 bill at the assigned 800, not at the type's default of 500.
    ChargeAssigned fixed = assign_charge(allocation, wifi, input, true);
    EXPECT_FALSE(fixed.bill_failure);
    EXPECT_EQ(rows(*db,
                   "SELECT allocation_id, charge_type_id, amount_per_unit, is_active, start_date, "
                   "COALESCE(end_date, '<none>'), notes, created_date FROM student_charges"),
              (Rows{{id(allocation), id(wifi), "800.0", "1", "2026-03-01", "<none>", "corner room",
                     "2026-03-05 10:00:00"}}));
    // The join finds a row only if the bill carries the id of its fee row, so this checks the link
    // as well as the equal amounts.
    EXPECT_EQ(rows(*db,
                   "SELECT b.month, b.year, b.amount, b.status, f.amount, f.status FROM charge_bills b "
                   "JOIN monthly_fees f ON f.fee_id = b.monthly_fee_id"),
              (Rows{{"March", "2026", "800.0", "unpaid", "800.0", "unpaid"}}));

    // The same type again is a second assignment; a per-unit type is never billed here.
    assign_charge(allocation, wifi, input, false);
    // Billing is requested here, yet the bill count stays at 1: a per-unit type has no amount
    // until units are known.
    assign_charge(allocation, power, {12.5, "2026-03-01", "2026-12-31", ""}, true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM student_charges"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills"), 1);

    const auto listed = list_assignments(allocation);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[2].charge_name, "Power");
    EXPECT_EQ(listed[2].end_date, "2026-12-31");

    // An unknown allocation is reported by the database itself, whereas impossible days such as 30
    // February and 31 April are rejected as input errors. The counts below show that none of these
    // calls left a row, even where a bill was requested.
    EXPECT_THROW(assign_charge(999, wifi, input, true), SQLite::Exception);
    EXPECT_THROW(assign_charge(allocation, wifi, {800, "2026-02-30", std::nullopt, ""}, true), InputError);
    EXPECT_THROW(assign_charge(allocation, power, {12.5, "2026-03-01", "2026-04-31", ""}, false), InputError);
    EXPECT_THROW(
        update_assignment(listed[2].student_charge_id, {12.5, "2026-03-01", "2026-04-31", ""}, false),
        InputError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM student_charges"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills"), 1);
    EXPECT_EQ(list_assignments(allocation)[2].end_date, "2026-12-31");
}

TEST_F(ChargeAssignmentsTest, EditRepricesOnlyWhenAskedAndNeverAPaidBill) {
    const Id a = place->assign(allocation, power, 10, "2026-01-01");
    // 40 units at 10 each make the bill of 400.
    ASSERT_TRUE(_generate_single_bill(*db, a, "March", 2026, 40));
    update_assignment(a, {15, "2026-02-01", "2026-06-30", "meter 2"}, false);
    EXPECT_EQ(rows(*db, "SELECT amount_per_unit, start_date, end_date, notes FROM student_charges"),
              (Rows{{"15.0", "2026-02-01", "2026-06-30", "meter 2"}}));
    EXPECT_EQ(scalar(*db, "SELECT amount FROM charge_bills"), "400.0");

    // With repricing on, the units stored on the bill are used again: 40 at 15 is 600, in the bill
    // and in its fee row. Passing no end date clears the stored one instead of keeping it.
    update_assignment(a, {15, "2026-02-01", std::nullopt, "meter 2"}, true);
    EXPECT_EQ(scalar(*db, "SELECT amount FROM charge_bills"), "600.0");
    EXPECT_EQ(scalar(*db, "SELECT amount FROM monthly_fees"), "600.0");
    EXPECT_EQ(scalar(*db, "SELECT COALESCE(end_date, '<none>') FROM student_charges"), "<none>");

    exec_main("UPDATE charge_bills SET status = 'paid'");
    // At the new price 40 units would come to 800, but a paid bill keeps its 600.
    update_assignment(a, {20, "2026-02-01", std::nullopt, ""}, true);
    EXPECT_EQ(scalar(*db, "SELECT amount FROM charge_bills"), "600.0");
    EXPECT_THROW(update_assignment(999, {1, "2026-01-01", std::nullopt, ""}, false), Error);
}

TEST_F(ChargeAssignmentsTest, TheStudentWindowsBillRefusesNegativeUnitsBeforeWriting) {
    const Id a = place->assign(allocation, power, 10, "2026-01-01");
    try {
        // The text is compared as well as the type, since other failures could also arrive as an
        // Error. The empty table afterwards shows that the check comes before any write.
        generate_student_charge_bill(*db, a, {"March", 2026}, -4);
        ADD_FAILURE() << "negative units were billed";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), UNITS_NEGATIVE);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills"), 0);

    ASSERT_TRUE(generate_student_charge_bill(*db, a, {"March", 2026}, 12));
    EXPECT_EQ(scalar(*db, "SELECT amount FROM charge_bills"), "120.0");
}

TEST_F(ChargeAssignmentsTest, DeactivationKeepsOrRemovesTheUnpaidCurrentBill) {
    // Bills of this month: unpaid, paid, and unpaid whose fee row was paid on the rent side.
    struct Case {
        bool remove;
        const char* bill_status;
        const char* fee_status;
        bool bill_stays;
        bool fee_stays;
    };
    // The March bill is removed only when removal is asked for, the bill is unpaid and its fee row
    // is not paid. With a cancelled fee row the bill goes but the fee row stays, which is why the
    // two expectations are separate.
    for (const Case& c :
         {Case{false, "unpaid", "unpaid", true, true}, Case{true, "unpaid", "unpaid", false, false},
          Case{true, "paid", "paid", true, true}, Case{true, "unpaid", "paid", true, true},
          Case{true, "unpaid", "cancelled", false, true}}) {
        SCOPED_TRACE(std::string(c.remove ? "No " : "Yes ") + c.bill_status + "/" + c.fee_status);
        // Each case starts from empty tables. Bills go first because they carry the ids of both
        // the fee rows and the assignments.
        exec_main("DELETE FROM charge_bills; DELETE FROM monthly_fees; DELETE FROM student_charges");
        const Id a = place->assign(allocation, wifi, 500, "2026-01-01");
        // The February bill is a control: it is unpaid like some of the March ones, so only its
        // month protects it.
        ASSERT_TRUE(_generate_single_bill(*db, a, "February", 2026));
        ASSERT_TRUE(_generate_single_bill(*db, a, "March", 2026));
        exec_main(std::string("UPDATE charge_bills SET status = '") + c.bill_status +
                  "' WHERE month = 'March'");
        exec_main(std::string("UPDATE monthly_fees SET status = '") + c.fee_status +
                  "' WHERE month = 'March'");

        EXPECT_TRUE(deactivate_assignment(a, c.remove));
        // The end date is the last day of the current month, whether or not the bill is removed.
        EXPECT_EQ(rows(*db, "SELECT is_active, end_date FROM student_charges"), (Rows{{"0", "2026-03-31"}}));
        EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills WHERE month = 'March'"), c.bill_stays ? 1 : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM monthly_fees WHERE month = 'March'"), c.fee_stays ? 1 : 0);
        // Other months are never touched.
        EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills WHERE month = 'February'"), 1);
        EXPECT_FALSE(deactivate_assignment(a, c.remove));  // already off
    }
}

TEST_F(ChargeAssignmentsTest, ReactivationStartsAgainThisMonthSoOffMonthsAreNotBilled) {
    // The final 0 makes the assignment inactive from the start, and its dates cover November only.
    const Id a = place->assign(allocation, wifi, 500, "2025-11-01", "2025-11-30", 0);
    ASSERT_TRUE(_generate_single_bill(*db, a, "November", 2025));
    EXPECT_FALSE(reactivate_assignment(999));
    EXPECT_TRUE(reactivate_assignment(a));
    EXPECT_FALSE(reactivate_assignment(a));  // already on
    // The start moves to the first of the current month and the old end date is cleared. Had the
    // start stayed in November, the months from December to February would lie inside the
    // assignment again.
    EXPECT_EQ(rows(*db, "SELECT is_active, start_date, COALESCE(end_date, '<none>') FROM student_charges"),
              (Rows{{"1", "2026-03-01", "<none>"}}));

    fees::generate_auto_charge_bills();
    EXPECT_EQ(rows(*db, "SELECT month, year FROM charge_bills ORDER BY charge_bill_id"),
              (Rows{{"November", "2025"}, {"March", "2026"}}));

    // A start still ahead stays where it was.
    const Id later = place->assign(allocation, wifi, 500, "2026-05-01", "2026-03-31", 0);
    // The start of 1 May is later than 1 March, so it is not pulled back.
    EXPECT_TRUE(reactivate_assignment(later));
    EXPECT_EQ(scalar(*db, "SELECT start_date FROM student_charges WHERE student_charge_id = " + id(later)),
              "2026-05-01");
}

TEST_F(ChargeAssignmentsTest, ListsAndTheHistoryEvent) {
    const Id second = place->stay("Bilal");
    place->stay("Aamir", "Monthly", "Completed");
    exec_main("UPDATE charge_types SET is_active = 0 WHERE name = 'Power'");
    insert_charge_type(*db, {.name = "Cooler", .default_amount = 200});

    const auto allocations = list_active_allocations();
    // The completed stay of "Aamir" is left out.
    ASSERT_EQ(allocations.size(), 2u);
    EXPECT_EQ(allocations[0].full_name, "Ali");
    EXPECT_EQ(allocations[1].allocation_id, second);
    EXPECT_EQ(allocations[1].room_number + "/" + allocations[1].bed_number, "101/2");

    const auto types = active_charge_types();
    // Power was switched off above. Cooler was added after WiFi but comes first, so the list is
    // not in order of creation.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].name, "Cooler");
    EXPECT_EQ(types[1].name, "WiFi");

    record_charge_assigned(allocation, "WiFi (fixed)", 500, "admin");
    record_charge_assigned(allocation, "", 12.5, "");
    // An unknown allocation writes no history and does not throw, so three calls give two rows. An
    // empty user name is stored as "system".
    record_charge_assigned(999, "WiFi (fixed)", 1, "admin");
    EXPECT_EQ(rows(*db, "SELECT event_type, event_description, created_by FROM student_history"),
              (Rows{{"charge_assigned", "Charge 'WiFi (fixed)' assigned with amount 500.0", "admin"},
                    {"charge_assigned", "Charge '' assigned with amount 12.5", "system"}}));

    for (const char* bad : {"12 rs", "abc"}) EXPECT_THROW(read_assignment_amount(bad), Error);
    // Empty text counts as zero, while text that is only partly a number is rejected. The sign is
    // not checked at this step.
    EXPECT_EQ(read_assignment_amount(""), 0);
    EXPECT_EQ(read_assignment_amount("-5.5"), -5.5);
}

}  // namespace
