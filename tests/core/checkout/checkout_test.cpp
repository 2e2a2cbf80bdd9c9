/*
 * Runs check-outs against an SQLite database and compares both the returned result and the rows
 * left behind. The fixture seeds one student in an active stay with a 500 deposit, a 100 advance
 * and no dues; a test adds fee rows or further stays, builds its input with request(), calls
 * check_out() and reads the tables back through SQL. Several queries have no WHERE clause and rely
 * on the fixture having put in a single student and a single allocation. The refusal tests also
 * check that the stored stay is unchanged after the exception.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "checkout/checkout.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/date.h"
#include "util/error.h"

using namespace bunkhold;
using namespace bunkhold::checkout;
using namespace bunkhold::test;

namespace {

class CheckoutTest : public AppTest {
protected:
    // The base set-up has to come first, since the connection is opened in what it prepares. The
    // rows then go in by dependence: rooms and beds before the allocation that names them, and the
    // student before its stay.
    void SetUp() override {
        AppTest::SetUp();
        db = std::make_unique<SQLite::Database>(store::connect_db());
        g = insert_ground(*db, {}, {.meal_type = "None"}, 3, "101");
        other_room = insert_room(*db, {.room_type_id = g.room_type_id, .room_number = "202"});
        other_bed = insert_bed(*db, {.room_id = other_room});
        student = insert_student(*db, {.full_name = "Sara", .status = "Active"});
        // This has no WHERE clause and runs after the bed inserts, so other_bed is marked as well.
        // A bed that reads "Available" after a check-out was therefore freed by that check-out and
        // did not simply start that way.
        db->exec("UPDATE bed SET status = 'Occupied'");
        // The dates and sums here are the base of the later arithmetic: fees for months before
        // February 2026 predate the stay, and the 500 deposit turns a settlement without dues into
        // -500. The creation time is set by hand so that a rewritten value would show.
        stay = insert_allocation(*db, {.student_id = student,
                                       .room_id = g.room_id,
                                       .bed_id = g.first_bed_id,
                                       .meal_id = g.meal_id,
                                       .allocation_date = "2026-02-10",
                                       .expected_checkout_date = "2026-12-31",
                                       .security_deposit = 500,
                                       .advance_paid = 100,
                                       .created_date = "2026-02-10 09:00:00"});
    }
    // The id is read from stay at the moment of the call, so a test that assigns another
    // allocation to stay gets a request for that one. The remarks carry outer spaces to show that
    // they are stored trimmed. Admin is the default role because dues alone do not stop it.
    CheckoutRequest request(FeeDecision d = FeeDecision::None, const std::string& role = "Admin") {
        return {.allocation_id = stay,
                .checkout_date = "2026-03-15",
                .remarks = "  left keys  ",
                .decision = d,
                .role = role};
    }
    // Monthly and daily fees are separate tables, so an id means nothing without its table; a
    // daily fee needs the second argument. A table name cannot be a bound parameter, which is why
    // the statement is put together as text from literals.
    std::string fee_status(Id fee, const char* table = "monthly_fees") {
        return scalar(*db,
                      std::string("SELECT status FROM ") + table + " WHERE fee_id = " + std::to_string(fee));
    }
    std::unique_ptr<SQLite::Database> db;
    Ground g;
    Id other_room = 0, other_bed = 0, student = 0, stay = 0;
};

// The final amount is pending less deposit, and its sign tells who owes whom: 0 - 500 = -500 is
// money due to the student. If the 100 advance were taken off too, the first result would be -600.
TEST_F(CheckoutTest, SettlementTakesTheDepositOffThePendingSumOnly) {
    auto a = *load_allocation(*db, stay);
    auto s = settle(*db, a);
    EXPECT_DOUBLE_EQ(s.pending, 0);
    EXPECT_DOUBLE_EQ(s.final_amount, -500);  // the advance is shown, not subtracted again
    EXPECT_FALSE(s.student_owes());

    // The pending sum becomes 1,200 monthly + 300 daily + 50 from the payment history = 1,550, and
    // less the 500 deposit that is 1,050. Of the two history rows just the one spelled "pending"
    // counts; the 70 under "Pending" would have made it 1,620.
    insert_monthly_fee(
        *db, {.student_id = student, .month = "March", .year = 2026, .room_id = g.room_id, .amount = 1200});
    // A row in the other cycle's table is owed all the same.
    insert_daily_fee(*db, {.student_id = student, .room_id = g.room_id, .amount = 300});
    insert_history_payment(*db, {.allocation_id = stay, .total_amount = 50, .status = "pending"});
    insert_history_payment(*db, {.allocation_id = stay, .total_amount = 70, .status = "Pending"});
    // The cycle is changed on the loaded copy and not in the database. Both values must give the
    // same sums, which shows that the cycle does not choose which fee table is read; the padded
    // lower-case form must do no harm either.
    for (const char* cycle : {"Monthly", " daily "}) {
        SCOPED_TRACE(cycle);
        a.payment_cycle = cycle;
        s = settle(*db, a);
        EXPECT_DOUBLE_EQ(s.pending, 1550);
        EXPECT_DOUBLE_EQ(s.final_amount, 1050);
        EXPECT_TRUE(s.student_owes());
    }

    // The dues are the two fee tables alone, 1,200 + 300 = 1,500. The pending history payment of
    // 50 is part of the settlement but not of the dues on which permission is decided.
    const auto dues = unpaid_sums(*db, student);
    EXPECT_DOUBLE_EQ(dues.monthly, 1200);
    EXPECT_DOUBLE_EQ(dues.daily, 300);
    EXPECT_DOUBLE_EQ(s.dues.total(), dues.total());
    EXPECT_TRUE(may_check_out("Admin", dues));
    EXPECT_FALSE(may_check_out("Manager", dues));
    // Empty dues are zero in both tables, and then a Manager may check the student out as well.
    EXPECT_TRUE(may_check_out("Manager", {}));
}

// With no dues and no other stay, one call changes three tables: the allocation is closed, its bed
// is freed and the student is marked as gone.
TEST_F(CheckoutTest, ClosesTheStayFreesTheBedAndKeepsTheCreationTime) {
    const auto r = check_out(*db, request(), "Rs");
    EXPECT_TRUE(r.student_checked_out);
    EXPECT_EQ(r.fee_status, "No outstanding fees (settled)");
    // The amount is shown without its sign; the words in brackets carry the direction. Here -500
    // becomes a refund of 500.
    EXPECT_EQ(r.amount_left, "Rs 500.00 (refund to student)");
    // The whole table is compared, so a second row would fail this too. The remarks have lost
    // their outer spaces, and the creation time is still the one the fixture wrote.
    EXPECT_EQ(rows(*db, "SELECT allocation_status, checkout_date, remarks, created_date FROM allocation"),
              (std::vector<std::vector<std::string>>{
                  {"Checked Out", "2026-03-15", "left keys", "2026-02-10 09:00:00"}}));
    EXPECT_EQ(scalar(*db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(g.first_bed_id)),
              "Available");
    EXPECT_EQ(scalar(*db, "SELECT status FROM student"), "Checked out");

    // A second check-out of the same stay changes nothing and says so.
    db->exec("UPDATE bed SET status = 'Occupied'");
    // The bed was just set back to "Occupied", as if somebody else now slept there. Were the
    // refused call to free the bed before noticing that the stay is closed, the last check would
    // find "Available".
    try {
        check_out(*db, request(), "Rs");
        // FAIL leaves the test by returning, so the handler below does not take it for the
        // expected error.
        FAIL() << "second check-out accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), ALREADY_CHECKED_OUT_TEXT);
    }
    EXPECT_EQ(scalar(*db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(g.first_bed_id)),
              "Occupied");
}

// A check-out date that is no day of the calendar is refused before the stay, its bed or its student change.
TEST_F(CheckoutTest, ADateThatIsNoDayIsRefusedAndNothingChanges) {
    // Both dates have the right shape and fail on the calendar alone: February 2026 ends on the
    // 28th and April on the 30th.
    for (const char* bad : {"2026-02-30", "2026-04-31"}) {
        // The role stays Admin, so the refusal cannot come from a missing permission. Cancelling
        // fees is asked for as well, which makes this a request that would write to several tables
        // if the date were accepted.
        CheckoutRequest r = request(FeeDecision::CancelFees);
        r.checkout_date = bad;
        try {
            check_out(*db, r, "Rs");
            // Unlike FAIL this does not leave the test, so the second date is still tried.
            ADD_FAILURE() << bad << " was taken";
        } catch (const InputError& e) {
            EXPECT_EQ(e.what(), util::not_a_date_text(bad));
        }
    }
    // In SQLite, joining text with NULL gives NULL. COALESCE turns the unset check-out date into
    // empty text, so the row reads "Active|" and a date written by mistake would appear after the
    // bar.
    EXPECT_EQ(scalar(*db, "SELECT allocation_status || '|' || COALESCE(checkout_date, '') FROM allocation"),
              "Active|");
    EXPECT_EQ(scalar(*db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(g.first_bed_id)),
              "Occupied");
    EXPECT_EQ(scalar(*db, "SELECT status FROM student"), "Active");
}

// The student has two active stays and one of them ends. The fee rows below differ from one
// another in room, month or status, so that each shows one reason for being cancelled or left.
TEST_F(CheckoutTest, AnotherActiveStayKeepsTheStudentAndItsFeeRows) {
    Id second = insert_allocation(*db, {.student_id = student,
                                        .room_id = other_room,
                                        .bed_id = other_bed,
                                        .meal_id = g.meal_id,
                                        .allocation_date = "2026-03-01"});
    // Same room as the ending stay and a month within it: this row is to be cancelled.
    Id this_stay = insert_monthly_fee(
        *db, {.student_id = student, .month = "March", .year = 2026, .room_id = g.room_id, .amount = 1000});
    // The room matches, but January lies before the stay began on 2026-02-10, so the row is left
    // unpaid.
    Id before_stay = insert_monthly_fee(
        *db, {.student_id = student, .month = "January", .year = 2026, .room_id = g.room_id, .amount = 400});
    // The month matches, but the room is that of the stay that goes on.
    Id other_stay = insert_monthly_fee(
        *db, {.student_id = student, .month = "March", .year = 2026, .room_id = other_room, .amount = 900});
    // Room and month both fit, yet a paid row is neither counted in the dues nor cancelled.
    Id paid = insert_monthly_fee(*db, {.student_id = student,
                                       .month = "February",
                                       .year = 2026,
                                       .room_id = g.room_id,
                                       .amount = 50,
                                       .status = "paid"});
    // Daily rows carry dates in place of a month. The status is spelled "Unpaid" on purpose: it
    // has to count as owed and be cancelled just like the lower-case form.
    Id daily = insert_daily_fee(*db, {.student_id = student,
                                      .start_date = "2026-02-11",
                                      .end_date = "2026-02-12",
                                      .room_id = g.room_id,
                                      .amount = 30,
                                      .status = "Unpaid"});
    Id ct = insert_charge_type(*db);
    Id sc = insert_student_charge(*db, {.allocation_id = stay, .charge_type_id = ct});
    // The bill is linked to the March fee row and has the same amount. The two are one debt, so
    // the dues hold that 1,000 once, and cancelling the fee row has to take the bill with it.
    db->exec(
        "INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, units_used, amount, "
        "status, "
        "due_date, created_date, monthly_fee_id) VALUES (" +
        std::to_string(sc) + ", " + std::to_string(stay) +
        ", 'March', 2026, 0, 1000, 'unpaid', '2026-03-28', '2026-03-01', " + std::to_string(this_stay) + ")");

    const auto r = check_out(*db, request(FeeDecision::CancelFees), "Rs");
    EXPECT_FALSE(r.student_checked_out);
    EXPECT_EQ(r.fee_rows_cancelled, 2);
    EXPECT_EQ(r.charge_bills_cancelled, 1);
    EXPECT_EQ(r.fee_status, "Outstanding fees marked CANCELLED");
    // The sum comes from the dues as they stood before the cancelling: 1,000 + 400 + 900 + 30 =
    // 2,330. It still holds the 1,030 that this call has just cancelled.
    EXPECT_EQ(r.amount_left, "Rs 1,830.00 (student owes)");  // 2,330 of dues less the 500 deposit
    EXPECT_EQ(fee_status(this_stay), "cancelled");
    EXPECT_EQ(fee_status(daily, "daily_fees"), "cancelled");
    EXPECT_EQ(fee_status(before_stay), "unpaid");
    EXPECT_EQ(fee_status(other_stay), "unpaid");
    EXPECT_EQ(fee_status(paid), "paid");
    EXPECT_EQ(scalar(*db, "SELECT status FROM charge_bills"), "cancelled");
    EXPECT_EQ(scalar(*db, "SELECT status FROM student"), "Active");
    EXPECT_EQ(scalar(*db, "SELECT allocation_status FROM allocation WHERE allocation_id = " +
                              std::to_string(second)),
              "Active");
    // The other stay keeps its bed; freeing goes by the bed of the closed stay and not by the
    // student.
    EXPECT_EQ(scalar(*db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(other_bed)), "Occupied");
}

// An edit that moves a stay to another room keeps it one stay: "Cancel Fees" cancels its unpaid rows under
// every room it was billed under, with their bills, and the dues the fee decision shows are what it
// cancels. Rows another stay of the student that is still "Active" may own are left.
TEST_F(CheckoutTest, CancelFeesCoversEveryRoomOfAMovedStay) {
    // The room is told from the side of the move: Before is the room the stay has left, After is
    // the one its allocation row names now, and OtherStays belongs to the second stay.
    enum Room { Before, After, OtherStays };
    // One unpaid monthly row together with the outcome expected of it. A row with charge set also
    // gets a bill of the same amount linked to it.
    struct Fee {
        Room room;
        const char* month;
        double amount;
        bool charge;  // a Wi-Fi row with its bill
        bool cancelled;
    };
    struct Case {
        const char* name;
        const char* start;
        std::vector<Fee> fees;
        const char* other_stay_start = nullptr;  // a second "Active" stay in a third room
    };
    const Id third_room = insert_room(*db, {.room_type_id = g.room_type_id, .room_number = "303"});
    const Id third_bed = insert_bed(*db, {.room_id = third_room});
    Id ct = insert_charge_type(*db);
    // In the first case everything goes: 1,000 + 1,000 + 500 + 1,000 + 500 = 4,000. In the second,
    // January precedes the start on 2026-04-01, leaving 2,500 of 3,200 to cancel. In the third,
    // the old room's rows are cancelled up to March, but from April on they might be the other
    // stay's, so 2,500 of 5,100 is cancelled.
    for (const Case& c : {
             Case{"moved on a later day",
                  "2026-02-10",
                  {{Before, "February", 1000, false, true},
                   {Before, "March", 1000, false, true},
                   {Before, "March", 500, true, true},
                   {After, "April", 1000, false, true},
                   {After, "April", 500, true, true}}},
             Case{"moved the same day",
                  "2026-04-01",
                  {{Before, "January", 700, false, false},  // before the stay began
                   {Before, "April", 1500, false, true},
                   {After, "May", 1000, false, true}}},
             Case{"another stay still active",
                  "2026-02-10",
                  {{Before, "February", 1000, false, true},
                   {Before, "March", 500, true, true},
                   {After, "April", 1000, false, true},
                   {OtherStays, "April", 900, false, false},
                   {OtherStays, "May", 900, true, false},
                   {Before, "April", 800, false, false}},  // that stay had begun: it may be its row
                  "2026-04-01"},
         }) {
        SCOPED_TRACE(c.name);
        // Rows that point at others are deleted before the ones they point at, so foreign keys
        // hold. The last round freed a bed and may have checked the student out; both statuses are
        // put back so that the rounds do not depend on each other.
        db->exec(
            "DELETE FROM charge_bills; DELETE FROM student_charges; DELETE FROM monthly_fees; "
            "DELETE FROM allocation; UPDATE bed SET status = 'Occupied'; UPDATE student SET status = "
            "'Active'");
        // The stay is stored as it looks after the move, with the new room only; nothing in this
        // row names the old one. Assigning to the member makes request() refer to this allocation.
        stay = insert_allocation(*db, {.student_id = student,
                                       .room_id = other_room,
                                       .bed_id = other_bed,
                                       .meal_id = g.meal_id,
                                       .allocation_date = c.start});
        Id other_stay = 0;
        if (c.other_stay_start)
            other_stay = insert_allocation(*db, {.student_id = student,
                                                 .room_id = third_room,
                                                 .bed_id = third_bed,
                                                 .meal_id = g.meal_id,
                                                 .allocation_date = c.other_stay_start});
        const Id stay_charge = insert_student_charge(*db, {.allocation_id = stay, .charge_type_id = ct});
        // Zero stands for no second stay. It is not bound below in those cases, because they list
        // no OtherStays rows.
        const Id other_charge =
            other_stay ? insert_student_charge(*db, {.allocation_id = other_stay, .charge_type_id = ct}) : 0;
        std::vector<Id> ids;
        double expected = 0;
        for (const Fee& f : c.fees) {
            const Id room = f.room == Before ? g.room_id : f.room == After ? other_room : third_room;
            const Id fee = insert_monthly_fee(
                *db,
                {.student_id = student, .month = f.month, .year = 2026, .room_id = room, .amount = f.amount});
            if (f.charge) {
                SQLite::Statement bill(
                    *db,
                    "INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, "
                    "units_used, amount, status, monthly_fee_id) "
                    "VALUES (?, ?, ?, 2026, 0, ?, 'unpaid', ?)");
                // Both ids must come from the same stay, since the charge belongs to the
                // allocation. SQLite numbers its parameters from 1.
                bill.bind(1, f.room == OtherStays ? other_charge : stay_charge);
                bill.bind(2, f.room == OtherStays ? other_stay : stay);
                bill.bind(3, f.month);
                bill.bind(4, f.amount);
                bill.bind(5, fee);
                bill.exec();
            }
            // The ids are kept in the order of c.fees, so the same index finds a row and its
            // expected outcome later on.
            ids.push_back(fee);
            if (f.cancelled) expected += f.amount;
        }
        // This has to be read before the check-out, as the cancelled rows no longer count
        // afterwards.
        const double shown = unpaid_sums(*db, student).total();

        const auto r = check_out(*db, request(FeeDecision::CancelFees), "Rs");
        int rows_cancelled = 0, bills_cancelled = 0;
        for (std::size_t i = 0; i < c.fees.size(); ++i) {
            SCOPED_TRACE(std::string(c.fees[i].month) + " " + std::to_string(c.fees[i].amount));
            EXPECT_EQ(fee_status(ids[i]), c.fees[i].cancelled ? "cancelled" : "unpaid");
            // A bool adds 0 or 1. For the first case this ends at 5 rows and 2 bills, for the
            // third at 3 rows and 1 bill.
            rows_cancelled += c.fees[i].cancelled;
            bills_cancelled += c.fees[i].cancelled && c.fees[i].charge;
        }
        EXPECT_EQ(r.fee_rows_cancelled, rows_cancelled);
        EXPECT_EQ(r.charge_bills_cancelled, bills_cancelled);
        // The count in the table is checked besides the reported one, so a bill of the other stay
        // cancelled without being reported would show.
        EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM charge_bills WHERE status = 'cancelled'"),
                  bills_cancelled);
        EXPECT_NEAR(shown - unpaid_sums(*db, student).total(), expected, 0.001);
        // With nothing of another stay or from before it, the figure shown is exactly what is cancelled.
        if (std::all_of(c.fees.begin(), c.fees.end(), [](const Fee& f) { return f.cancelled; })) {
            EXPECT_NEAR(shown, expected, 0.001);
        }
    }
}

// The one unpaid row is a daily fee and the monthly table is empty, so a rule that looked at
// monthly fees alone would let these roles through.
TEST_F(CheckoutTest, PermissionIsDecidedFromBothFeeTables) {
    Id fee = insert_daily_fee(*db, {.student_id = student, .room_id = g.room_id, .amount = 30});
    struct Case {
        const char* role;
        FeeDecision decision;
        const char* refusal;
    };
    // Choosing to keep the fees unpaid does not help a Manager: with dues open, the role is
    // refused whatever of these two decisions is sent.
    for (const Case& c : {Case{"Manager", FeeDecision::KeepUnpaid, DUES_NEED_ADMIN_TEXT},
                          Case{"Staff", FeeDecision::None, DUES_NEED_ADMIN_TEXT}}) {
        try {
            check_out(*db, request(c.decision, c.role), "Rs");
            ADD_FAILURE() << c.role << " checked out a student with dues";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.refusal);
        }
    }
    EXPECT_EQ(scalar(*db, "SELECT allocation_status FROM allocation"), "Active");

    // With the fee paid there are no dues left, so the refusal that follows can only be about
    // cancelling. The same Manager then succeeds by asking for no fee decision, and the paid row
    // is left as it was.
    db->exec("UPDATE daily_fees SET status = 'paid'");
    try {
        check_out(*db, request(FeeDecision::CancelFees, "Manager"), "Rs");
        ADD_FAILURE() << "a Manager cancelled fees";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), CANCEL_NEEDS_ADMIN_TEXT);
    }
    const auto r = check_out(*db, request(FeeDecision::None, "Manager"), "Rs");
    EXPECT_TRUE(r.student_checked_out);
    EXPECT_EQ(fee_status(fee, "daily_fees"), "paid");
}

// The second stay is inserted later but is due on 2026-04-01, ahead of the fixture's 2026-12-31,
// so the order cannot be that of insertion. The closed stay must be missing from the list.
TEST_F(CheckoutTest, ListsActiveStaysDueFirst) {
    Id s2 = insert_student(*db, {.full_name = "Omar", .status = "Active"});
    Id early = insert_allocation(*db, {.student_id = s2,
                                       .room_id = other_room,
                                       .bed_id = other_bed,
                                       .meal_id = g.meal_id,
                                       .expected_checkout_date = "2026-04-01",
                                       .rent_amount = 500});
    Id s3 = insert_student(*db, {.full_name = "Gone", .status = "Checked out"});
    insert_allocation(*db, {.student_id = s3,
                            .room_id = g.room_id,
                            .bed_id = g.first_bed_id + 1,
                            .meal_id = g.meal_id,
                            .status = "Checked Out"});
    const auto list = load_active_allocations(*db);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].allocation_id, early);
    EXPECT_EQ(list[0].student_name, "Omar");
    EXPECT_EQ(list[0].room_number, "202");
    EXPECT_EQ(list[1].allocation_id, stay);
}

}  // namespace
