/*
 * Checks the billing of student charges against a real database, from month and due date rules to
 * bills, fee rows, pending units, repricing, mandatory assignment and the schema start-up step.
 * The fixture opens one connection and seeds a room. stay() then adds an allocation and assign()
 * puts a charge on it, and their ids are what the billing calls take. Results are read back from
 * the tables as text, so a REAL of 800 appears as 800.0. Tests that compare timestamps pin the
 * clock first, and those that need a particular invoice number seed the random source just before
 * the draw.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>

#include "charges/charge_engine.h"
#include "store/db.h"
#include "store/schema.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/random.h"
#include "util/real_text.h"
#include "util/text.h"

using namespace bunkhold;
using namespace bunkhold::test;
using namespace bunkhold::charges;

namespace {

// Holds one connection and one seeded room per test. Bills need the chain ground, stay(),
// assign(), in that order, because each step takes an id made by the one before.
class ChargeEngineTest : public AppTest {
protected:
    // The base set-up has to run first, and the connection must be open before the room can be
    // seeded through it.
    void SetUp() override {
        AppTest::SetUp();
        db.emplace(open_main_db());
        ground = insert_ground(*db, {}, {}, 6);
    }
    // Runs in the reverse order of SetUp, so the connection is closed before the base class tears
    // down what it was opened on.
    void TearDown() override {
        db.reset();
        AppTest::TearDown();
    }

    // A student on the next free bed of the ground room.
    Id stay(const std::string& cycle = "Monthly", const std::string& status = "Active") {
        // The student is Active whatever status is asked for; the status argument goes to the
        // allocation alone, which is the one the mandatory sync looks at.
        Id student = insert_student(*db, {.status = "Active"});
        // The post-increment gives each call its own bed. The bill amounts test makes six stays,
        // which take first_bed_id up to first_bed_id + 5.
        return insert_allocation(*db, {.student_id = student,
                                       .room_id = ground.room_id,
                                       .bed_id = ground.first_bed_id + next_bed++,
                                       .meal_id = ground.meal_id,
                                       .status = status,
                                       .payment_cycle = cycle});
    }
    // The amount is the price of one unit for a per-unit type and the whole price for a fixed one.
    Id assign(Id allocation, Id type, double amount) {
        return insert_student_charge(
            *db, {.allocation_id = allocation, .charge_type_id = type, .amount_per_unit = amount});
    }
    long long count(const std::string& sql) { return scalar_int(*db, sql); }
    // Sums the bills and both kinds of fee row, so a single comparison shows that a refused bill
    // left neither half behind.
    long long written() {
        return count(
            "SELECT (SELECT COUNT(*) FROM charge_bills) + (SELECT COUNT(*) FROM monthly_fees) + "
            "(SELECT COUNT(*) FROM daily_fees)");
    }

    // Optional because the connection can be opened only after the base set-up and must be closed
    // before the base tear-down, not when the members are destroyed.
    std::optional<SQLite::Database> db;
    Ground ground;
    // Starts at 0 in every test, since GoogleTest builds a new fixture object for each one.
    int next_bed = 0;
};

TEST(ChargeCalendar, MonthTablesDueDatesAndLastDays) {
    ASSERT_EQ(MONTHS.size(), 12u);
    EXPECT_EQ(MONTHS.front(), "January");
    EXPECT_EQ(MONTHS.back(), "December");
    // MONTHS counts from 0 and MONTH_INDEX from 1, so January is MONTHS[0] but maps to 1.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(MONTH_INDEX.at(MONTHS[i]), i + 1);

    // The due date is the 28th, a day that February has too, and a leap year does not move it. The
    // last day of the month is worked out separately.
    EXPECT_EQ(_due_date("February", 2024), "2024-02-28");
    EXPECT_EQ(_due_date("December", 2025), "2025-12-28");
    struct Case {
        const char* month;
        int year;
        int days;
    };
    // The years cover the whole leap rule: 2024 divides by 4, 1900 divides by 100 but not by 400
    // and so has 28 days, and 2000 divides by 400 and has 29.
    for (const Case& c : {Case{"February", 2024, 29}, Case{"February", 2025, 28}, Case{"February", 1900, 28},
                          Case{"February", 2000, 29}, Case{"April", 2025, 30}, Case{"December", 2025, 31}})
        EXPECT_EQ(_last_day(c.month, c.year), c.days) << c.month << " " << c.year;
    // Month names must match in full and in case. An unknown name throws instead of giving a date,
    // and billing depends on that to refuse a bad month.
    EXPECT_THROW(_due_date("february", 2024), std::invalid_argument);
    EXPECT_THROW(_last_day("Feb", 2024), std::invalid_argument);
}

TEST(ChargeCalendar, NowAndCurrentMonthFollowTheLocalClock) {
    util::ScopedFixedClock clock("2024-12-31 23:59:58");
    EXPECT_EQ(_now_ts(), "2024-12-31 23:59:58");
    EXPECT_EQ(_current_month_year(), (MonthYear{"December", 2024}));
    // Two seconds after 23:59:58 is midnight on 1 January, so month and year have to change
    // together.
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(_current_month_year(), (MonthYear{"January", 2025}));
}

TEST_F(ChargeEngineTest, InvoiceNumbersHaveTheFormatAndNeverRepeat) {
    util::ScopedFixedClock clock("2026-03-05 14:07:09");
    const std::string a = _invoice_number();
    const std::string b = _invoice_number();
    // The length is 4 for INV-, 14 for the timestamp digits, 1 for the dash and 4 for the random
    // digits, which makes 23. The first 19 characters depend on the clock alone.
    ASSERT_EQ(a.size(), 23u);
    EXPECT_EQ(a.substr(0, 19), "INV-20260305140709-");
    EXPECT_EQ(b.substr(0, 19), a.substr(0, 19));
    for (char c : a.substr(19)) EXPECT_TRUE(c >= '0' && c <= '9') << a;

    // A number already stored in payment is drawn again.
    util::seed_random(42);
    // Drawn right after seeding and not stored by the call, so the same seed can produce it once
    // more below.
    const std::string first = _invoice_number();
    Id alloc = stay();
    // Stored by hand, because drawing a number does not write a payment.
    SQLite::Statement pay(
        *db,
        "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month, "
        "payment_method, status, invoice_number) VALUES (?, 'Monthly Rent', 'Monthly', 1, "
        "'March 2026', 'Cash', 'Paid', ?)");
    pay.bind(1, alloc);
    pay.bind(2, first);
    pay.exec();
    // Seeding again makes the next first draw equal the stored number. Without this the collision
    // would come up only by rare chance.
    util::seed_random(42);
    const std::string redrawn = _invoice_number();
    EXPECT_NE(redrawn, first);
    EXPECT_EQ(redrawn.substr(0, 19), first.substr(0, 19));
    EXPECT_EQ(redrawn.size(), 23u);

    // Numbers handed out in one action before any is stored.
    std::set<std::string> taken;
    // Both calls start from seed 7 and so draw the same digits first. Nothing is in payment to
    // give the clash away, so only the set can force the second draw.
    util::seed_random(7);
    const std::string one = _invoice_number(*db, taken);
    util::seed_random(7);
    const std::string two = _invoice_number(*db, taken);
    EXPECT_NE(one, two);
    // The function adds what it returns to the set. The rejected draw was already in it, so
    // exactly two numbers are held.
    EXPECT_EQ(taken, (std::set<std::string>{one, two}));
}

// Runs each case through a new type, stay and assignment, then compares the bill with its monthly
// fee row.
TEST_F(ChargeEngineTest, BillAmountsFollowTheBillingType) {
    util::ScopedFixedClock clock("2024-02-10 08:30:00");
    struct Case {
        const char* billing;
        double per_unit;
        // Units can be given as a number, as text or left empty, because they may come from a form
        // field or from a stored value.
        Units units;
        double units_used;
        double amount;
    };
    // A fixed bill ignores the 7 units and records 0 used. Per-unit bills multiply: 12.5 * 40 =
    // 500 and 12.5 * 3.5 = 43.75. Empty units and blank text both count as 0 and still make a
    // bill, with amount 0.
    const Case cases[] = {
        {"fixed", 1500, 7, 0, 1500},
        {"per_unit", 12.5, "40", 40, 500},
        {"per_unit", 12.5, 3.5, 3.5, 43.75},
        {"per_unit", 12.5, {}, 0, 0},
        {"per_unit", 12.5, "", 0, 0},
        {"metered", 2, 10, 10, 20},  // every type but "fixed" is billed per unit
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billing) + " " + util::real_text(c.per_unit));
        // The counter keeps the type names distinct, since several cases share a billing type.
        Id type = insert_charge_type(*db, {.name = "Type " + std::to_string(n++), .billing_type = c.billing});
        Id sc = assign(stay(), type, c.per_unit);
        BillResult r = _generate_single_bill(sc, "February", 2024, c.units);
        ASSERT_TRUE(r.success) << r.message;
        EXPECT_EQ(r.message, "");
        auto bill = rows(*db,
                         "SELECT units_used, amount, status, due_date, created_date, monthly_fee_id, "
                         "daily_fee_id, payment_id FROM charge_bills WHERE charge_bill_id = " +
                             std::to_string(r.charge_bill_id));
        ASSERT_EQ(bill.size(), 1u);
        EXPECT_DOUBLE_EQ(*util::parse_double(bill[0][0]), c.units_used);
        EXPECT_DOUBLE_EQ(*util::parse_double(bill[0][1]), c.amount);
        EXPECT_EQ(bill[0][2], "unpaid");
        EXPECT_EQ(bill[0][3], "2024-02-28");
        EXPECT_EQ(bill[0][4], "2024-02-10 08:30:00");
        // The stay is Monthly by default, so the bill links to a monthly fee row and the daily
        // link stays null. The payment link is null until the bill is paid.
        EXPECT_EQ(bill[0][5], std::to_string(r.fee_id));
        EXPECT_EQ(bill[0][6], "<null>");
        EXPECT_EQ(bill[0][7], "<null>");
        // The fee row carries the same amount as the bill; the two are separate copies and later
        // code has to change both.
        EXPECT_DOUBLE_EQ(*util::parse_double(scalar(*db, "SELECT amount FROM monthly_fees WHERE fee_id = " +
                                                             std::to_string(r.fee_id))),
                         c.amount);
    }
}

// Bills the same charge for a monthly and a daily stay, to show that the payment cycle of the
// allocation picks the fee table.
TEST_F(ChargeEngineTest, FeeRowFollowsThePaymentCycle) {
    Id type = insert_charge_type(*db, {.name = "Laundry"});
    Id monthly = stay("Monthly");
    Id daily = stay("Daily");
    BillResult m = _generate_single_bill(assign(monthly, type, 800), "February", 2024, 0);
    BillResult d = _generate_single_bill(assign(daily, type, 800), "February", 2024, 0);
    ASSERT_TRUE(m.success && d.success) << m.message << d.message;
    // This flag tells which table fee_id belongs to. The id alone is ambiguous, because the two
    // tables number their rows separately.
    EXPECT_TRUE(m.monthly_fee);
    EXPECT_FALSE(d.monthly_fee);

    const std::string student_m =
        scalar(*db, "SELECT student_id FROM allocation WHERE allocation_id = " + std::to_string(monthly));
    const std::string student_d =
        scalar(*db, "SELECT student_id FROM allocation WHERE allocation_id = " + std::to_string(daily));
    const std::string room = std::to_string(ground.room_id);
    EXPECT_EQ(
        rows(*db,
             "SELECT student_id, month, year, room_id, amount, type, due_date, status FROM monthly_fees"),
        (std::vector<std::vector<std::string>>{
            {student_m, "February", "2024", room, "800.0", "Laundry", "2024-02-28", "unpaid"}}));
    // A daily stay gets one row covering the whole month at the full 800, not one row per day. The
    // range ends on the 29th in February 2024, while the due date remains the 28th.
    EXPECT_EQ(rows(*db,
                   "SELECT student_id, start_date, end_date, room_id, amount, type, due_date, status "
                   "FROM daily_fees"),
              (std::vector<std::vector<std::string>>{{student_d, "2024-02-01", "2024-02-29", room, "800.0",
                                                      "Laundry", "2024-02-28", "unpaid"}}));
    EXPECT_EQ(scalar(*db, "SELECT daily_fee_id FROM charge_bills WHERE charge_bill_id = " +
                              std::to_string(d.charge_bill_id)),
              std::to_string(d.fee_id));
    // scalar() returns an empty string for a null, whereas rows() shows it as <null>.
    EXPECT_EQ(scalar(*db, "SELECT monthly_fee_id FROM charge_bills WHERE charge_bill_id = " +
                              std::to_string(d.charge_bill_id)),
              "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills WHERE allocation_id = " + std::to_string(daily)), 1);
}

TEST_F(ChargeEngineTest, SecondBillOfAMonthAndUnknownAssignmentsWriteNothing) {
    Id type = insert_charge_type(*db, {.name = "Wi-Fi"});
    Id sc = assign(stay(), type, 1000);
    ASSERT_TRUE(_generate_single_bill(sc, "March", 2025, 0).success);
    // Taken after the first bill, so the refusals below are measured against a database that
    // already holds one.
    const long long before = written();

    BillResult again = _generate_single_bill(sc, "March", 2025, 0);
    EXPECT_FALSE(again.success);
    EXPECT_EQ(again.message, "exists");

    // Paying a bill does not free its month: the check looks for a bill of that assignment and
    // month whatever its status.
    exec_main("UPDATE charge_bills SET status = 'paid'");
    EXPECT_EQ(_generate_single_bill(sc, "March", 2025, 0).message, "exists");
    // An id well past the last assignment stands for one that does not exist. It is reported in
    // the message, not thrown.
    EXPECT_EQ(_generate_single_bill(sc + 100, "March", 2025, 0).message, "not found");
    EXPECT_EQ(written(), before);

    // Another month of the same assignment is a new bill.
    EXPECT_TRUE(_generate_single_bill(sc, "April", 2025, 0).success);
}

TEST_F(ChargeEngineTest, BillDropsOnlyItsOwnMonthsPendingUnits) {
    Id type = insert_charge_type(*db, {.name = "Electricity", .billing_type = "per_unit"});
    Id sc = assign(stay(), type, 10);
    Id other = assign(stay(), type, 10);
    // Pending units belong to one assignment and one month, so these three calls make three rows.
    // Both text and numbers are accepted.
    _save_pending_units(sc, "May", 2025, "12");
    _save_pending_units(sc, "June", 2025, 5);
    _save_pending_units(other, "May", 2025, 3);

    ASSERT_TRUE(_generate_single_bill(sc, "May", 2025, 12).success);
    // Only the May row of the billed assignment is gone. Its June row and the May row of the other
    // assignment would be lost if the delete matched on month or on assignment alone.
    EXPECT_EQ(rows(*db,
                   "SELECT student_charge_id, month, units FROM pending_charge_units ORDER BY "
                   "student_charge_id, month"),
              (std::vector<std::vector<std::string>>{{std::to_string(sc), "June", "5.0"},
                                                     {std::to_string(other), "May", "3.0"}}));
}

// Makes a bill fail in three different places and checks that the tables and the pending units are
// as they were each time.
TEST_F(ChargeEngineTest, FailedBillLeavesNothingAndKeepsPendingUnits) {
    Id type = insert_charge_type(*db, {.name = "Electricity", .billing_type = "per_unit"});
    Id good = assign(stay(), type, 10);
    // An allocation whose room is gone: the fee row breaks its foreign key.
    Id broken = 0;
    {
        // This connection accepts the allocation with room 999, which the engine's own connection
        // later rejects when the fee row repeats that room. The block closes it before any billing
        // starts.
        auto direct = store::connect_direct();
        Id student = insert_student(direct);
        Id alloc = insert_allocation(direct, {.student_id = student,
                                              .room_id = 999,
                                              .bed_id = ground.first_bed_id,
                                              .meal_id = ground.meal_id});
        broken = insert_student_charge(
            direct, {.allocation_id = alloc, .charge_type_id = type, .amount_per_unit = 10});
    }
    _save_pending_units(broken, "May", 2025, 4);
    _save_pending_units(good, "May", 2025, 4);

    // The database error is caught and returned as the message, so callers must look at success
    // and not wait for an exception.
    BillResult fk = _generate_single_bill(broken, "May", 2025, 4);
    EXPECT_FALSE(fk.success);
    EXPECT_NE(fk.message.find("FOREIGN KEY"), std::string::npos) << fk.message;

    // The message quotes the text that could not be read, so the user can see which entry to
    // correct.
    BillResult bad_units = _generate_single_bill(good, "May", 2025, "four");
    EXPECT_FALSE(bad_units.success);
    EXPECT_NE(bad_units.message.find("four"), std::string::npos) << bad_units.message;

    BillResult bad_month = _generate_single_bill(good, "Mai", 2025, 4);
    EXPECT_FALSE(bad_month.success);

    EXPECT_EQ(written(), 0);
    // A successful bill deletes its pending units, so both rows still being here shows that the
    // delete is undone with the rest and the typed units are not lost.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pending_charge_units"), 2);
}

TEST_F(ChargeEngineTest, BillInsideTheCallersTransactionIsPartOfIt) {
    Id type = insert_charge_type(*db, {.name = "Wi-Fi"});
    Id sc = assign(stay(), type, 1000);
    {
        // A failing bill undoes only itself: the caller's own writes stay and are committed by the caller.
        SQLite::Transaction tx(*db);
        insert_student(*db, {.full_name = "Kept"});
        // The failure comes back as a result and leaves the outer transaction usable, which is why
        // the next bill can succeed and be committed.
        EXPECT_EQ(_generate_single_bill(*db, sc, "Smarch", 2025, 0).success, false);
        ASSERT_TRUE(_generate_single_bill(*db, sc, "March", 2025, 0).success);
        tx.commit();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM student WHERE full_name = 'Kept'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills"), 1);
    {
        // A bill made inside a transaction the caller abandons goes with it.
        SQLite::Transaction tx(*db);
        // The block ends without a commit, and the destructor of the transaction rolls it back.
        // The bill reports success even so, because success means written, not yet committed.
        ASSERT_TRUE(_generate_single_bill(*db, sc, "April", 2025, 0).success);
    }
    // The one bill and the one fee row left are those of March, so the April pair disappeared
    // together.
    EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM monthly_fees"), 1);
}

TEST_F(ChargeEngineTest, PendingUnitsAreReplacedAndBadUnitsRefused) {
    util::ScopedFixedClock clock("2025-05-03 10:00:00");
    Id type = insert_charge_type(*db, {.name = "Electricity", .billing_type = "per_unit"});
    Id sc = assign(stay(), type, 10);
    _save_pending_units(sc, "May", 2025, "12.5");
    clock.set("2025-05-04 11:00:00");
    // Blank text is stored as 0 and does not mean leave as it is. The single row that comes back
    // shows that the 12.5 was replaced, and its date moves with the clock.
    _save_pending_units(sc, "May", 2025, "");
    EXPECT_EQ(rows(*db, "SELECT units, updated_date FROM pending_charge_units"),
              (std::vector<std::vector<std::string>>{{"0.0", "2025-05-04 11:00:00"}}));
    _save_pending_units(sc, "May", 2025, 7);
    // Saving throws on unreadable units, unlike billing, which returns a message. The value saved
    // before, 7, has to survive the refusal.
    EXPECT_THROW(_save_pending_units(sc, "May", 2025, "seven"), Error);
    EXPECT_EQ(scalar(*db, "SELECT units FROM pending_charge_units"), "7.0");
}

// Units below 0, typed or stored earlier, make no bill and are not stored; a fixed bill ignores its units.
TEST_F(ChargeEngineTest, NegativeUnitsAreNeitherBilledNorStored) {
    Id type = insert_charge_type(*db, {.name = "Electricity", .billing_type = "per_unit"});
    Id sc = assign(stay(), type, 14.5);
    // Written with plain SQL, because _save_pending_units refuses a negative number.
    exec_main("INSERT INTO pending_charge_units (student_charge_id, month, year, units) VALUES (" +
              std::to_string(sc) + ", 'May', 2025, -5)");
    const double stored = *util::parse_double(scalar(*db, "SELECT units FROM pending_charge_units"));
    // The same rule must hold for a stored number, for typed text and for a fraction. -0.5 shows
    // that the limit is 0 itself and that nothing is rounded first.
    for (const Units& units : {Units(stored), Units("-5"), Units(-0.5)}) {
        BillResult r = _generate_single_bill(sc, "May", 2025, units);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.message, UNITS_NEGATIVE);
        EXPECT_THROW(_save_pending_units(sc, "May", 2025, units), Error);
    }
    EXPECT_EQ(written(), 0);
    // The refused saves neither replace nor remove the row that was already there.
    EXPECT_EQ(scalar(*db, "SELECT units FROM pending_charge_units"), "-5.0");

    // The type is fixed by default, so the -5 is not looked at and the bill is made.
    Id fixed = assign(stay(), insert_charge_type(*db, {.name = "Wi-Fi"}), 500);
    EXPECT_TRUE(_generate_single_bill(fixed, "May", 2025, -5).success);
}

// Takes one assignment through each state a bill can be in; the return value tells whether a bill
// was repriced.
TEST_F(ChargeEngineTest, RepricingTouchesOnlyTheUnpaidCurrentMonthBill) {
    util::ScopedFixedClock clock("2025-06-15 10:00:00");
    Id fixed = insert_charge_type(*db, {.name = "Wi-Fi"});
    Id per_unit = insert_charge_type(*db, {.name = "Electricity", .billing_type = "per_unit"});

    Id no_bill = assign(stay(), fixed, 1000);
    EXPECT_FALSE(_update_current_month_bill(no_bill, 1200));

    // The clock stands in June, so the unpaid May bill is out of reach.
    Id old_month = assign(stay(), fixed, 1000);
    ASSERT_TRUE(_generate_single_bill(old_month, "May", 2025, 0).success);
    EXPECT_FALSE(_update_current_month_bill(old_month, 1200));

    Id paid = assign(stay(), fixed, 1000);
    BillResult p = _generate_single_bill(paid, "June", 2025, 0);
    exec_main("UPDATE charge_bills SET status = 'paid' WHERE charge_bill_id = " +
              std::to_string(p.charge_bill_id));
    EXPECT_FALSE(_update_current_month_bill(paid, 1200));
    EXPECT_EQ(scalar(*db, "SELECT amount FROM charge_bills WHERE charge_bill_id = " +
                              std::to_string(p.charge_bill_id)),
              "1000.0");

    // Here the fee row is paid while the bill is still unpaid. The bill goes to 1200 but the paid
    // fee keeps 1000, so each row is guarded by its own status.
    Id fee_paid = assign(stay(), fixed, 1000);
    BillResult f = _generate_single_bill(fee_paid, "June", 2025, 0);
    exec_main("UPDATE monthly_fees SET status = 'paid' WHERE fee_id = " + std::to_string(f.fee_id));
    EXPECT_TRUE(_update_current_month_bill(fee_paid, 1200));
    EXPECT_EQ(scalar(*db, "SELECT amount FROM charge_bills WHERE charge_bill_id = " +
                              std::to_string(f.charge_bill_id)),
              "1200.0");
    EXPECT_EQ(scalar(*db, "SELECT amount FROM monthly_fees WHERE fee_id = " + std::to_string(f.fee_id)),
              "1000.0");

    Id units = assign(stay("Daily"), per_unit, 12.5);
    BillResult u = _generate_single_bill(units, "June", 2025, 40);
    // The new price is applied to the units kept on the bill: 40 * 15 = 600, up from 40 * 12.5 =
    // 500. The stay is Daily, so the daily fee row has to follow.
    EXPECT_TRUE(_update_current_month_bill(units, 15));
    EXPECT_EQ(scalar(*db, "SELECT amount FROM charge_bills WHERE charge_bill_id = " +
                              std::to_string(u.charge_bill_id)),
              "600.0");
    EXPECT_EQ(scalar(*db, "SELECT amount FROM daily_fees WHERE fee_id = " + std::to_string(u.fee_id)),
              "600.0");
}

TEST_F(ChargeEngineTest, MandatorySyncGivesTheTypeToEachActiveAllocationOfItsCycle) {
    util::ScopedFixedClock clock("2025-04-02 09:15:00");
    Id monthly = stay("Monthly");
    Id daily = stay("Daily");
    // This allocation is in none of the expected lists, so a sync that ignored the status would
    // fail every case.
    stay("Monthly", "Checked Out");

    struct Case {
        std::optional<std::string> cycle;
        std::vector<Id> expected;
    };
    // A type without a cycle is treated like one marked both and reaches all active allocations.
    const Case cases[] = {{"Daily", {daily}},
                          {"Monthly", {monthly}},
                          {"both", {monthly, daily}},
                          {std::nullopt, {monthly, daily}}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle.value_or("<none>"));
        Id type = insert_charge_type(*db, {.name = "Mandatory " + std::to_string(n++),
                                           .default_amount = 250,
                                           .is_mandatory = 1,
                                           .mandatory_cycle = c.cycle});
        // The return value counts the assignments made by this call, not those that exist.
        EXPECT_EQ(_sync_mandatory(type), int(c.expected.size()));
        std::vector<std::vector<std::string>> expected;
        for (Id a : c.expected)
            expected.push_back({std::to_string(a), "250.0", "1", "2025-04-02", "<null>",
                                "Auto-assigned (mandatory)", "2025-04-02 09:15:00"});
        // The price comes from the default amount of the type, the start date is the day on the
        // clock, and the end stays open.
        EXPECT_EQ(rows(*db,
                       "SELECT allocation_id, amount_per_unit, is_active, start_date, end_date, notes, "
                       "created_date FROM student_charges WHERE charge_type_id = " +
                           std::to_string(type) + " ORDER BY allocation_id"),
                  expected);
        // A second run finds an active assignment on each allocation and adds nothing, so the sync
        // can be repeated without making duplicates.
        EXPECT_EQ(_sync_mandatory(type), 0);
    }

    // A deactivated assignment does not count; an optional or unknown type assigns nothing.
    Id type = insert_charge_type(*db, {.name = "Security", .is_mandatory = 1, .mandatory_cycle = "both"});
    // Monthly holds only a deactivated assignment and daily an active one. The sync therefore adds
    // exactly one row, for monthly, next to the inactive one.
    insert_student_charge(*db, {.allocation_id = monthly, .charge_type_id = type, .is_active = 0});
    insert_student_charge(*db, {.allocation_id = daily, .charge_type_id = type});
    EXPECT_EQ(_sync_mandatory(type), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM student_charges WHERE charge_type_id = " + std::to_string(type) +
                    " AND allocation_id = " + std::to_string(monthly) + " AND is_active = 1"),
              1);
    Id optional_type = insert_charge_type(*db, {.name = "Optional"});
    EXPECT_EQ(_sync_mandatory(optional_type), 0);
    EXPECT_EQ(_sync_mandatory(optional_type + 100), 0);
}

TEST_F(ChargeEngineTest, StartUpStepChangesNothingOnAStartUpDatabase) {
    // Includes the SQL of every table and index, so an altered column or an added index shows up
    // as well as a new table.
    auto dump = [this] { return rows(*db, "SELECT type, name, sql FROM sqlite_master ORDER BY name"); };
    auto before = dump();
    // The fixture's database has its schema already, so this is a repeated run and has to leave it
    // alone.
    store::initialize_database();
    EXPECT_EQ(dump(), before);
}

// Uses its own temporary home instead of the fixture, so that the old table is in the file before
// the start-up step first runs.
TEST(ChargeSchema, StartUpStepCompletesAnOlderFile) {
    TempHome home;
    {
        auto db = store::connect_db();
        // This table lacks is_mandatory, mandatory_cycle and auto_generate, the three columns
        // expected at the end of the list below.
        db.exec(
            "CREATE TABLE charge_types (charge_type_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL "
            "UNIQUE, billing_type TEXT NOT NULL DEFAULT 'fixed', default_amount REAL NOT NULL DEFAULT 0, "
            "unit_label TEXT DEFAULT 'unit', description TEXT, is_active INTEGER DEFAULT 1, created_date "
            "TEXT)");
        db.exec("INSERT INTO charge_types (name) VALUES ('Wi-Fi')");
    }
    store::initialize_database();
    auto db = store::connect_db();
    for (const char* t : {"student_charges", "charge_bills", "pending_charge_units"})
        EXPECT_TRUE(store::table_exists(db, t)) << t;
    // Added columns come after the existing ones, so the order differs from a table that was
    // created with them elsewhere in the list.
    EXPECT_EQ(columns(db, "charge_types"),
              (std::vector<std::string>{"charge_type_id", "name", "billing_type", "default_amount",
                                        "unit_label", "description", "is_active", "created_date",
                                        "is_mandatory", "mandatory_cycle", "auto_generate"}));
    // The row from before the step is kept and takes the defaults: not mandatory, no cycle, not
    // generated automatically.
    EXPECT_EQ(rows(db, "SELECT name, is_mandatory, mandatory_cycle, auto_generate FROM charge_types"),
              (std::vector<std::vector<std::string>>{{"Wi-Fi", "0", "<null>", "0"}}));
    // The old file held charge_types alone, so the payment table and this column both come from
    // the start-up step.
    EXPECT_TRUE(store::column_exists(db, "payment", "daily_fee_id"));
    EXPECT_EQ(scalar_int(db,
                         "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                         "name = 'idx_charge_bills_student_charge'"),
              1);
}

}  // namespace
