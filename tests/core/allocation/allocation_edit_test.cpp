/*
 * Exercises saving an edit to a running stay, and the payment voucher for the extra rent such an
 * edit can bring. The fixture loads a summary of the stay once; a save takes that record and the
 * wanted changes and checks them against the database as it stands at that moment. It then writes
 * the allocation and the bed statuses, or throws and leaves both as they were. The voucher writes
 * a paid fee row, a payment row that refers to it and a log entry, and a failure part way leaves
 * none of them. Time is fixed at 2026-03-10 10:00, so months, due dates and the start of the
 * invoice number can be compared as text.
 */
#include <gtest/gtest.h>

#include "allocation/allocation_edit.h"
#include "fees/fee_generator.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/cycle.h"
#include "util/error.h"

using namespace bunkhold;
using namespace bunkhold::allocation;
using namespace bunkhold::test;

namespace {

class AllocationEditTest : public AppTest {
protected:
    // The summary is loaded last, after the stay and everything it refers to have been inserted;
    // it is dereferenced without a check, so it must exist.
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        db = std::make_unique<SQLite::Database>(store::connect_db());
        // The room's 12000 plus the meal's 500 matches the stay's rent of 12500. Three beds leave
        // two to move to.
        g = insert_ground(*db, {.monthly_price = 12000}, {.meal_type = "Lunch", .price = 500}, 3);
        other_meal = insert_meal(*db, {.meal_type = "Dinner", .price = 800});
        student = insert_student(*db, {.full_name = "Ali", .status = "Active"});
        // The bed has to start as Occupied, because the tests check whether an edit keeps it so or
        // frees it.
        db->exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + std::to_string(g.first_bed_id));
        alloc = insert_allocation(*db, {.student_id = student,
                                        .room_id = g.room_id,
                                        .bed_id = g.first_bed_id,
                                        .meal_id = g.meal_id,
                                        .allocation_date = "2026-02-05",
                                        .expected_checkout_date = "2027-02-05",
                                        .rent_amount = 12500,
                                        .security_deposit = 5000});
        record = *load_allocation_summary(*db, student);
    }
    // Changes that repeat the stored values, for a test to alter one by one. They are filled by
    // position, and the last two are both dates as text: the expected check-out first, then the
    // allocation date. Swapping them would still compile.
    EditChanges same() const {
        return {g.room_id, g.first_bed_id, g.meal_id, 12500, "2027-02-05", "2026-02-05"};
    }
    std::string bed_status(Id bed) {
        return scalar(*db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(bed));
    }
    // Packs the columns an edit could touch into one string, so a single comparison shows whether
    // anything changed. In SQL, joining with a null gives null, so all six columns must be set.
    // Real numbers come out with a decimal, as in 13000.0.
    std::string allocation_row() {
        return scalar(
            *db,
            "SELECT room_id || '/' || bed_id || '/' || meal_id || '/' || rent_amount || '/' || "
            "security_deposit || '/' || expected_checkout_date FROM allocation WHERE allocation_id = " +
                std::to_string(alloc));
    }
    // Members are destroyed in reverse order, so the connection closes before the fixed time ends.
    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
    Ground g;
    Id other_meal = 0, student = 0, alloc = 0;
    AllocationSummary record;
};

TEST_F(AllocationEditTest, SummaryIsTheLatestStayWithoutStudentId) {
    EXPECT_EQ(record.allocation_id, alloc);
    EXPECT_EQ(record.room_number, "101");
    EXPECT_EQ(record.meal_type, "Lunch");
    EXPECT_EQ(record.payment_cycle, "Monthly");
    // The summary leaves the student id empty, so code that needs it has to get it from the
    // allocation row.
    EXPECT_FALSE(record.student_id);
    EXPECT_FALSE(load_allocation_summary(*db, 999));
}

TEST_F(AllocationEditTest, SavesRentMealAndCheckoutOnTheSameBed) {
    EditChanges c = same();
    c.meal_id = other_meal;
    c.rent = 13000;
    c.expected_checkout = "2026-12-31";
    record.security_deposit = 5000;
    auto r = _save_edit_changes(*db, record, c);
    EXPECT_EQ(r.student_id, student);  // read from the allocation row
    // 13000 - 12500 = 500, the new rent minus the rent in the record.
    EXPECT_DOUBLE_EQ(r.difference, 500);
    EXPECT_EQ(allocation_row(), std::to_string(g.room_id) + "/" + std::to_string(g.first_bed_id) + "/" +
                                    std::to_string(other_meal) + "/13000.0/5000.0/2026-12-31");
    // The stay's own bed is already Occupied; keeping it must not be refused as a bed taken by
    // somebody else.
    EXPECT_EQ(bed_status(g.first_bed_id), "Occupied");
    // Room 1 and Bed 1 are ids, not the room number 101. The rent is written as 13000.0 here but
    // with two decimals in the log text below.
    EXPECT_EQ(edit_history_text(c), "Allocation updated: Room 1, Bed 1, Rent 13000.0, Checkout 2026-12-31");
    // The log names the old and the new value for rent and bed, but only the new one for meal and
    // check-out. The meal label is passed in ready made.
    EXPECT_EQ(
        edit_log_details(record, r, "Dinner - Rs 800.0", c.expected_checkout),
        "Student 1 | Allocation 1 updated | Rent 12500.00 -> 13000.00 | Bed 1 -> 1 | Meal -> Dinner - Rs "
        "800.0 | Expected Checkout -> 2026-12-31");
}

// Both beds must change: leaving the old one Occupied would lose a free bed, and leaving the new
// one Available would offer it twice.
TEST_F(AllocationEditTest, MovingToAnotherBedSwapsTheBedStatuses) {
    const Id to = g.first_bed_id + 1;
    EditChanges c = same();
    c.bed_id = to;
    _save_edit_changes(*db, record, c);
    EXPECT_EQ(bed_status(g.first_bed_id), "Available");
    EXPECT_EQ(bed_status(to), "Occupied");
    // No WHERE is needed, as the fixture makes a single allocation.
    EXPECT_EQ(scalar_int(*db, "SELECT bed_id FROM allocation"), to);
}

TEST_F(AllocationEditTest, RefusalsKeepEverything) {
    const Id taken = g.first_bed_id + 1, tokened = g.first_bed_id + 2;
    db->exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + std::to_string(taken));
    // The hold exists only in the token's bed list. The bed row itself stays Available, so a check
    // of the bed status alone would let this move through. The token runs from 2026-03-01 to
    // 2026-03-20 and so covers today.
    db->exec(
        "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date, checkout_date) "
        "VALUES ('123456', '" +
        std::to_string(tokened) +
        "', 'Active', '2026-03-01', '2026-03-01', "
        "'2026-03-20')");
    // Each case spoils one thing, in the changes or in the record, so the refusal can be put down
    // to that alone.
    struct Case {
        const char* what;
        std::function<void(EditChanges&, AllocationSummary&)> change;
    };
    const Case cases[] = {
        {"bed occupied meanwhile", [&](EditChanges& c, AllocationSummary&) { c.bed_id = taken; }},
        {"bed held by a walk-in token", [&](EditChanges& c, AllocationSummary&) { c.bed_id = tokened; }},
        {"bed of another room", [&](EditChanges& c, AllocationSummary&) { c.room_id = 999; }},
        {"meal plan gone", [&](EditChanges& c, AllocationSummary&) { c.meal_id = 999; }},
        {"allocation gone", [&](EditChanges&, AllocationSummary& r) { r.allocation_id = 999; }},
        {"a check-out day February lacks",
         [&](EditChanges& c, AllocationSummary&) { c.expected_checkout = "2027-02-30"; }},
    };
    const std::string before = allocation_row();
    for (const auto& k : cases) {
        EditChanges c = same();
        // A rent of 1 differs from the stored 12500, so a rent written before the refusal would
        // show up in the row.
        c.rent = 1;
        // Works on a copy, so a spoiled record does not carry over into the next case.
        AllocationSummary r = record;
        k.change(c, r);
        EXPECT_THROW(_save_edit_changes(*db, r, c), Error) << k.what;
        EXPECT_EQ(allocation_row(), before) << k.what;
        EXPECT_EQ(bed_status(g.first_bed_id), "Occupied") << k.what;
        EXPECT_EQ(bed_status(taken), "Occupied") << k.what;
        // Still Available, so the refused move did not mark its target bed before it threw.
        EXPECT_EQ(bed_status(tokened), "Available") << k.what;
    }

    // A stay checked out meanwhile is not edited, and its bed is not taken again.
    db->exec("UPDATE allocation SET allocation_status = 'Checked Out'");
    // With the bed free again, the only thing left to refuse the edit is the status of the stay.
    db->exec("UPDATE bed SET status = 'Available' WHERE bed_id = " + std::to_string(g.first_bed_id));
    EditChanges c = same();
    EXPECT_THROW(_save_edit_changes(*db, record, c), Error);
    EXPECT_EQ(bed_status(g.first_bed_id), "Available");
}

TEST_F(AllocationEditTest, RentDifferenceCountsWholeCents) {
    struct Case {
        double old_rent, new_rent, diff;
        bool changed;
        const char* shown;
    };
    // Differences are rounded to cents: 12000.01 counts as a change of 0.01, while 12000.004
    // rounds to 0 and counts as none. Zero is shown with a plus sign.
    for (Case c : {Case{12000, 12000.01, 0.01, true, "+0.01"}, Case{12000, 12000.004, 0, false, "+0.00"},
                   Case{12000, 11500, -500, true, "-500.00"}, Case{12000.5, 12000.5, 0, false, "+0.00"}}) {
        double d = rent_difference(c.old_rent, c.new_rent);
        EXPECT_DOUBLE_EQ(d, c.diff) << c.new_rent;
        EXPECT_EQ(rent_changed(d), c.changed) << c.new_rent;
        EXPECT_EQ(signed_cents(d), c.shown) << c.new_rent;
    }
    EXPECT_EQ(util::read_cycle(" daily "), util::Cycle::Daily);
    // Whatever is not recognised as a cycle, empty text included, falls back to Monthly; spaces
    // around a known word are ignored.
    EXPECT_EQ(util::read_cycle("weekly"), util::Cycle::Monthly);
    EXPECT_EQ(util::read_cycle(""), util::Cycle::Monthly);
}

TEST_F(AllocationEditTest, MonthlyVoucherIsPaidAndLeavesTheMonthsRent) {
    // The stay's February row exists; the voucher stands in March.
    insert_monthly_fee(*db, {.student_id = student,
                             .month = "February",
                             .year = 2026,
                             .room_id = g.room_id,
                             .amount = 17500,
                             .due_date = "2026-02-05"});
    // The record still has no student id, so the voucher has to find the student through the
    // allocation.
    auto v = _insert_rent_diff_payment(record, 500, "Card", "Rent extra charge for allocation edit", "admin");
    EXPECT_FALSE(v.daily);
    EXPECT_EQ(v.student_id, student);
    // Month, year and due date come from today, not from the February row, and the fee is stored
    // as paid at once.
    EXPECT_EQ(
        rows(*db,
             "SELECT student_id, month, year, room_id, amount, type, due_date, status FROM monthly_fees "
             "WHERE fee_id = " +
                 std::to_string(v.fee_id)),
        (std::vector<std::vector<std::string>>{
            {"1", "March", "2026", "1", "500.0", "Rent Adjustment (Extra)", "2026-03-10", "paid"}}));
    // The payment type joins the fee type and the note with a dash. Only the monthly link is set;
    // the daily one stays null.
    EXPECT_EQ(rows(*db,
                   "SELECT allocation_id, payment_type, payment_cycle, total_amount, amount_with_discount, "
                   "bill_month, payment_method, discount_percentage, status, invoice_number, created_date, "
                   "monthly_fee_id, daily_fee_id FROM payment"),
              (std::vector<std::vector<std::string>>{
                  {"1", "Rent Adjustment (Extra) \u2014 Rent extra charge for allocation edit", "Monthly",
                   "500.0", "500.0", "March 2026", "Card", "0.0", "paid", v.invoice_number,
                   "2026-03-10 10:00:00", std::to_string(v.fee_id), "<null>"}}));
    // Only the start is fixed by the clock; the rest is read back from the voucher, so the test
    // does not depend on it.
    EXPECT_EQ(v.invoice_number.rfind("INV-20260310100000-", 0), 0u) << v.invoice_number;
    EXPECT_TRUE(
        has_log("Rent Adjustment Voucher",
                "Student 1 | Allocation 1 | Type Rent Adjustment (Extra) | Amount 500.00 | Method Card | "
                "Invoice " +
                    v.invoice_number + " | Cycle Monthly | Monthly fee #" + std::to_string(v.fee_id) +
                    " | Note: Rent extra charge for allocation edit"));

    // The adjustment does not stand for March's rent.
    fees::generate_monthly_fees(*db);
    // The type filter leaves out the voucher's own March row. A count of 0 would mean that the
    // generator took the voucher for the rent of the month.
    EXPECT_EQ(scalar_int(*db,
                         "SELECT COUNT(*) FROM monthly_fees WHERE type = 'Monthly Rent' AND month = 'March' "
                         "AND year = 2026 AND student_id = " +
                             std::to_string(student)),
              1);
}

TEST_F(AllocationEditTest, DailyVoucherRunsTodayToToday) {
    // Only the record is changed; the stored stay remains Monthly. The voucher follows the record
    // when it picks the fee table.
    record.payment_cycle = "Daily";
    record.student_id = student;
    auto v = _insert_rent_diff_payment(record, 0.01, "Cash", "n", "admin");
    EXPECT_TRUE(v.daily);
    EXPECT_EQ(rows(*db, "SELECT start_date, end_date, amount, type, status FROM daily_fees"),
              (std::vector<std::vector<std::string>>{
                  {"2026-03-10", "2026-03-10", "0.01", "Rent Adjustment (Extra)", "paid"}}));
    // COALESCE is needed because a null monthly id would turn the whole joined string into null.
    EXPECT_EQ(scalar(*db,
                     "SELECT COALESCE(monthly_fee_id, 'none') || '/' || daily_fee_id || '/' || payment_cycle "
                     "FROM payment"),
              "none/" + std::to_string(v.fee_id) + "/Daily");
    EXPECT_TRUE(has_log("Rent Adjustment Voucher", "| Cycle Daily | Daily fee #"));
}

TEST_F(AllocationEditTest, FailedVoucherLeavesNothing) {
    // The payment needs the id of the fee, so the fee is written first. Refusing the payment
    // therefore shows whether the fee is rolled back with it.
    db->exec(
        "CREATE TRIGGER no_pay BEFORE INSERT ON payment BEGIN SELECT RAISE(ABORT, 'payments closed'); END");
    EXPECT_THROW(_insert_rent_diff_payment(record, 500, "Cash", "n", "admin"), SQLite::Exception);
    EXPECT_EQ(store::count_rows(*db, "monthly_fees"), 0);
    EXPECT_FALSE(has_log("Rent Adjustment Voucher"));
}

}  // namespace
