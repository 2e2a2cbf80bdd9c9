/*
 * Checks how charge bills are paid and listed: one payment and invoice per bill, discounts,
 * missing fee rows, refusals that write nothing, and the filters of the outstanding and invoice
 * lists. Tests set up a stay and an assignment through the seeded place, turn it into a bill with
 * the charge engine, pay it, and then compare the bill, its fee row and the payment, which must
 * agree. The clock is fixed for the whole fixture, so timestamps and the first part of each
 * invoice number are known in advance. Two separate entry points are covered, one paying a list of
 * bills and one paying a single bill for a student with history and log.
 */
#include <gtest/gtest.h>

#include <optional>

#include "charges/allocation_charges.h"
#include "charges/charge_engine.h"
#include "charges/charge_payments.h"
#include "support/charge_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/random.h"

using namespace bunkhold;
using namespace bunkhold::test;
using namespace bunkhold::charges;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Gives each test a connection, a seeded place and two charge types, one fixed and one billed per
// unit.
class ChargePaymentsTest : public AppTest {
protected:
    // The place is built on the open connection, so it has to come after it.
    void SetUp() override {
        AppTest::SetUp();
        db.emplace(open_main_db());
        place.emplace(*db);
        wifi = insert_charge_type(*db, {.name = "WiFi", .default_amount = 400});
        power = insert_charge_type(*db, {.name = "Power", .billing_type = "per_unit", .default_amount = 10});
    }
    // The place was built from the connection and is released before it; the base class goes last.
    void TearDown() override {
        place.reset();
        db.reset();
        AppTest::TearDown();
    }
    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. After a
    // failure the test goes on with whatever id the result holds.
    Id bill(Id assignment, const std::string& month, int year = 2026, double units = 0) {
        BillResult r = _generate_single_bill(*db, assignment, month, year, units);
        EXPECT_TRUE(r) << r.message;
        return r.charge_bill_id;
    }
    long long count(const std::string& sql) { return scalar_int(*db, sql); }

    // Set when the fixture object is built, before SetUp, so seeded rows get this time too. Tests
    // that need a later date move it with set().
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    std::optional<SQLite::Database> db;
    std::optional<ChargeGround> place;
    Id wifi = 0, power = 0;
};

TEST_F(ChargePaymentsTest, EachBillGetsItsOwnPaymentAndInvoiceWithItsShareOfTheDiscount) {
    const Id monthly = place->stay("Ali");
    const Id daily = place->stay("Bilal", "Daily");
    // This bill is created first but paid second, which lets the checks below tell creation order
    // from payment order.
    const Id b400 = bill(place->assign(monthly, wifi, 400), "March");
    // 40 units at 15 come to 600. The stay is Daily, so this bill has a daily fee row.
    const Id b600 = bill(place->assign(daily, power, 15), "February", 2026, 40);

    // Payments are written in the order of the list, so the 600 bill gets payment 1. The discount
    // is a percentage taken from each bill: 600 becomes 540 and 400 becomes 360.
    ChargePayment paid = pay_charge_bills({b600, b400}, "Card", 10);
    ASSERT_EQ(paid.invoice_numbers.size(), 2u);
    EXPECT_NE(paid.invoice_numbers[0], paid.invoice_numbers[1]);
    EXPECT_EQ(paid.invoice_numbers[0].substr(0, 19), "INV-20260305100000-");
    // Each payment links to just one kind of fee row, and the dash stands for the null link. Both
    // ids are 1 because each fee table has its own numbering.
    EXPECT_EQ(
        rows(*db,
             "SELECT allocation_id, payment_type, payment_cycle, total_amount, bill_month, "
             "payment_method, discount_percentage, amount_with_discount, status, created_date, "
             "COALESCE(monthly_fee_id, '-'), COALESCE(daily_fee_id, '-') FROM payment ORDER BY payment_id"),
        (Rows{{std::to_string(daily), "Power", "Daily", "600.0", "February 2026", "Card", "10.0", "540.0",
               "paid", "2026-03-05 10:00:00", "-", "1"},
              {std::to_string(monthly), "WiFi", "Monthly", "400.0", "March 2026", "Card", "10.0", "360.0",
               "paid", "2026-03-05 10:00:00", "1", "-"}}));
    // Ordered by bill, the payment ids read 2 then 1, the reverse of the order in which the bills
    // were made.
    EXPECT_EQ(rows(*db, "SELECT status, payment_id FROM charge_bills ORDER BY charge_bill_id"),
              (Rows{{"paid", "2"}, {"paid", "1"}}));
    EXPECT_EQ(scalar(*db, "SELECT status FROM monthly_fees"), "paid");
    EXPECT_EQ(scalar(*db, "SELECT status FROM daily_fees"), "paid");

    // Paid bills are not payable again: nothing is written.
    EXPECT_TRUE(pay_charge_bills({b400, b600}, "Cash", 0).invoice_numbers.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM payment"), 2);
}

TEST_F(ChargePaymentsTest, OnlyBillsWhoseFeeRowIsStillUnpaidArePaid) {
    const Id a = place->stay("Ali");
    const Id sc = place->assign(a, wifi, 400);
    const Id fee_paid = bill(sc, "January");
    const Id cancelled = bill(sc, "February");
    const Id payable = bill(sc, "March");
    // Only the fee rows are changed here. The bills still say unpaid, so the payment has to look
    // at the fee row to turn them down.
    exec_main("UPDATE monthly_fees SET status = 'paid' WHERE month = 'January'");
    exec_main("UPDATE monthly_fees SET status = 'cancelled' WHERE month = 'February'");

    // The payable bill is listed twice and must be charged once. Bills that cannot be paid are
    // passed over and do not stop the others.
    ChargePayment paid = pay_charge_bills({fee_paid, cancelled, payable, payable}, "Cash", 0);
    EXPECT_EQ(paid.invoice_numbers.size(), 1u);
    EXPECT_EQ(
        rows(*db,
             "SELECT month, status, COALESCE(payment_id, '-') FROM charge_bills ORDER BY charge_bill_id"),
        (Rows{{"January", "unpaid", "-"}, {"February", "unpaid", "-"}, {"March", "paid", "1"}}));
    // With a discount of 0 the discounted amount is still filled in, equal to the total.
    EXPECT_EQ(scalar(*db, "SELECT amount_with_discount FROM payment"), "400.0");
}

TEST_F(ChargePaymentsTest, ABillWithoutAFeeRowGetsOneAtPayment) {
    const Id monthly = place->stay("Ali"), daily = place->stay("Bilal", "Daily");
    const Id m = bill(place->assign(monthly, wifi, 400), "February", 2024);
    const Id d = bill(place->assign(daily, wifi, 400), "February", 2024);
    // The links are cleared before the fee rows are deleted, because the bills refer to those
    // rows.
    exec_main("UPDATE charge_bills SET monthly_fee_id = NULL, daily_fee_id = NULL");
    exec_main("DELETE FROM monthly_fees; DELETE FROM daily_fees");

    pay_charge_bills({m, d}, "Cash", 0);
    // The new row is worked out from the month and year of the bill, not from the payment date in
    // March 2026. It is already paid when the payment ends.
    EXPECT_EQ(rows(*db, "SELECT month, year, amount, type, due_date, status FROM monthly_fees"),
              (Rows{{"February", "2024", "400.0", "WiFi", "2024-02-28", "paid"}}));
    // The daily row covers the whole of February 2024 up to the 29th, with the due date on the
    // 28th.
    EXPECT_EQ(rows(*db, "SELECT start_date, end_date, due_date, status FROM daily_fees"),
              (Rows{{"2024-02-01", "2024-02-29", "2024-02-28", "paid"}}));
    // The bill and its payment point at the new row.
    EXPECT_EQ(rows(*db,
                   "SELECT b.monthly_fee_id = f.fee_id, p.monthly_fee_id = f.fee_id, p.daily_fee_id IS NULL "
                   "FROM charge_bills b JOIN monthly_fees f JOIN payment p ON p.payment_id = b.payment_id "
                   "WHERE b.charge_bill_id = " +
                       std::to_string(m)),
              (Rows{{"1", "1", "1"}}));
    EXPECT_EQ(rows(*db,
                   "SELECT b.daily_fee_id = f.fee_id, p.daily_fee_id = f.fee_id, b.monthly_fee_id IS NULL "
                   "FROM charge_bills b JOIN daily_fees f JOIN payment p ON p.payment_id = b.payment_id "
                   "WHERE b.charge_bill_id = " +
                       std::to_string(d)),
              (Rows{{"1", "1", "1"}}));
}

TEST_F(ChargePaymentsTest, AFailureLeavesNothingOfThePayment) {
    const Id a = place->stay("Ali");
    const Id sc = place->assign(a, wifi, 400);
    const Id ok = bill(sc, "February");
    const Id broken = bill(sc, "March");
    // Without a fee row the payment must create one, and it cannot work out a due date for an
    // unknown month name. That makes this bill fail in the middle of a payment.
    exec_main("UPDATE charge_bills SET month = 'Marzo', monthly_fee_id = NULL WHERE charge_bill_id = " +
              std::to_string(broken));
    // The good bill is first in the list, so its work also has to be undone when the second one
    // fails.
    EXPECT_ANY_THROW(pay_charge_bills({ok, broken}, "Cash", 5));
    EXPECT_EQ(count("SELECT COUNT(*) FROM payment"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM charge_bills WHERE status = 'paid'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM monthly_fees WHERE status = 'paid'"), 0);
}

TEST(ChargeDiscount, MustBeAPercentage) {
    // An empty field means no discount, surrounding spaces are dropped, and 100 itself is allowed.
    EXPECT_EQ(read_discount(""), 0);
    EXPECT_EQ(read_discount(" 12.5 "), 12.5);
    EXPECT_EQ(read_discount("100"), 100);
    // Covers text, a value below the range, a value just above it, and a number followed by a
    // percent sign, which is not cut off.
    for (const char* bad : {"abc", "-1", "100.01", "10%"}) {
        try {
            read_discount(bad);
            // Reached only if the call did not throw, so an accepted bad value fails the test by
            // name.
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            // All bad values give the same message, whether they are unreadable or out of range.
            EXPECT_STREQ(e.what(), "Discount must be a number from 0 to 100.");
        }
    }
}

TEST_F(ChargePaymentsTest, OutstandingListFiltersAndOrder) {
    const Id ali = place->stay("Ali Raza"), zara = place->stay("Zara");
    // Ali has the fixed charge and Zara the per-unit one, so a filter on student and a filter on
    // charge pick different bills.
    const Id a = place->assign(ali, wifi, 400), z = place->assign(zara, power, 10);
    for (const char* m : {"March", "April", "May"}) bill(a, m);
    bill(a, "December", 2025);
    bill(z, "March", 2026, 3);
    // Zara's stay ended after her bill was made; the bill is still owed.
    exec_main("UPDATE allocation SET allocation_status = 'Completed' WHERE allocation_id = " +
              std::to_string(zara));
    // A paid bill for Ali in March 2026, which must stay out of every list below.
    const Id paid = bill(place->assign(ali, power, 10), "March", 2026, 1);
    pay_charge_bills({paid}, "Cash", 0);

    // Reduces each bill to name, month and year, so that one comparison checks both which bills
    // are listed and their order.
    auto months = [](const std::vector<OutstandingBill>& bills) {
        std::vector<std::string> out;
        for (const auto& b : bills) out.push_back(b.full_name + " " + b.month + " " + std::to_string(b.year));
        return out;
    };
    // The later year comes first. Within a year months are sorted by their text, so April stands
    // before March and May, and bills of the same month are sorted by student name.
    EXPECT_EQ(months(list_outstanding_bills({})),
              (std::vector<std::string>{"Ali Raza April 2026", "Ali Raza March 2026", "Zara March 2026",
                                        "Ali Raza May 2026", "Ali Raza December 2025"}));
    // The student filter ignores case and outer spaces and matches part of the name. Filters
    // combine, so only the March bill of Ali is left.
    EXPECT_EQ(months(list_outstanding_bills({.student = " raza ", .month = "March"})),
              (std::vector<std::string>{"Ali Raza March 2026"}));
    EXPECT_EQ(months(list_outstanding_bills({.charge = "Power"})),
              (std::vector<std::string>{"Zara March 2026"}));
    // The year is typed text as well and is trimmed before it is read.
    EXPECT_EQ(list_outstanding_bills({.year = " 2025 "}).size(), 1u);
    EXPECT_EQ(list_outstanding_bills({.year = "twenty"}).size(), 5u);  // not a year: ignored
    const auto first = list_outstanding_bills({.student = "Zara"}).at(0);
    EXPECT_EQ(first.due_date, "2026-03-28");
    // Three units at 10 each.
    EXPECT_EQ(first.amount, 30);
    EXPECT_EQ(first.charge_name, "Power");

    // Ali also has the paid Power bill for this month. Only the unpaid WiFi bill is returned.
    const auto bills = list_allocation_bills(ali, "March", 2026);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0].charge_name, "WiFi");
    EXPECT_EQ(bills[0].status, "unpaid");
}

TEST_F(ChargePaymentsTest, InvoiceListHoldsOnlyChargePayments) {
    const Id ali = place->stay("Ali"), bilal = place->stay("Bilal");
    const Id a = bill(place->assign(ali, wifi, 400), "March");
    const Id b = bill(place->assign(bilal, wifi, 400), "March");
    // Half of 400 leaves the 200 checked below.
    pay_charge_bills({a}, "Cash", 50);
    // Moves the second payment to a later day, which gives the order and the date filters
    // something to tell apart.
    clock.set("2026-03-09 08:00:00");
    pay_charge_bills({b}, "UPI", 0);
    // A rent payment whose type happens to be a charge's name is no charge invoice.
    exec_main(
        "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month, "
        "payment_method, status, invoice_number, created_date) VALUES (" +
        std::to_string(ali) +
        ", 'WiFi', 'Monthly', 5, 'March 2026', 'Cash', 'Paid', 'INV-X', "
        "'2026-03-10 09:00:00')");

    auto names = [](const std::vector<ChargeInvoice>& list) {
        std::vector<std::string> out;
        for (const auto& i : list) out.push_back(i.full_name);
        return out;
    };
    // The newest invoice comes first. The rent payment of 10 March would head the list if the name
    // of its type were enough to count it.
    const auto all = list_charge_invoices({});
    EXPECT_EQ(names(all), (std::vector<std::string>{"Bilal", "Ali"}));
    EXPECT_EQ(all[1].amount_with_discount, 200);
    EXPECT_EQ(all[1].bill_month, "March 2026");
    EXPECT_EQ(names(list_charge_invoices({.from_date = "2026-03-06"})), (std::vector<std::string>{"Bilal"}));
    // The end date includes its whole day: the payment made at 10:00 on 5 March is still found.
    EXPECT_EQ(names(list_charge_invoices({.to_date = "2026-03-05"})), (std::vector<std::string>{"Ali"}));
    EXPECT_EQ(names(list_charge_invoices({.student = "bil"})), (std::vector<std::string>{"Bilal"}));
    // A piece from the middle of the number is enough. These 12 characters are digits of the
    // timestamp, which differs between the two payments, so only one matches.
    EXPECT_EQ(names(list_charge_invoices({.invoice = all[1].invoice_number.substr(5, 12)})),
              (std::vector<std::string>{"Ali"}));
    EXPECT_TRUE(list_charge_invoices({.charge = "Power"}).empty());
    // February 2026 has 28 days and April has 30. Dates that do not exist are refused, not moved
    // on to the next month.
    EXPECT_THROW(list_charge_invoices({.from_date = "2026-02-30"}), InputError);
    EXPECT_THROW(list_charge_invoices({.to_date = "2026-04-31"}), InputError);
}

// Pays one bill for each kind of stay and follows the result through payment, bill, fee row,
// student history and log.
TEST_F(ChargePaymentsTest, TheStudentWindowPaysOneBillAndRecordsIt) {
    struct Case {
        const char* name;
        const char* cycle;
        const char* fee_table;  // the fee row the bill is paid through, made with the payment
    };
    for (const Case& c :
         {Case{"monthly stay", "Monthly", "monthly_fees"}, Case{"daily stay", "Daily", "daily_fees"}}) {
        SCOPED_TRACE(c.name);
        const Id stay = place->stay(c.name, c.cycle);
        const Id b = bill(place->assign(stay, wifi, 300), "March");
        // The bill is paid with no fee row yet: the payment makes it.
        const std::string id = std::to_string(b);
        // Notes the fee ids before the links are cleared. The kind the bill does not use reads as
        // 0, which matches no row in the delete below.
        const Rows made = rows(*db,
                               "SELECT coalesce(monthly_fee_id, 0), coalesce(daily_fee_id, 0) FROM "
                               "charge_bills WHERE charge_bill_id = " +
                                   id);
        // The link has to go before the row it points to.
        exec_main(
            "UPDATE charge_bills SET monthly_fee_id = NULL, daily_fee_id = NULL WHERE charge_bill_id = " +
            id);
        exec_main("DELETE FROM monthly_fees WHERE fee_id = " + made[0][0]);
        exec_main("DELETE FROM daily_fees WHERE fee_id = " + made[0][1]);
        // stay() returns the allocation, while the payment asks for the student.
        const Id student =
            count("SELECT student_id FROM allocation WHERE allocation_id = " + std::to_string(stay));
        // The discount is passed as typed text. 10 percent of 300 is 30, which leaves 270.
        const StudentBillPaid paid = pay_student_charge_bill(*db, {.student_id = student,
                                                                   .user = "staff1",
                                                                   .charge_bill_id = b,
                                                                   .method = "UPI",
                                                                   .discount_text = "10"});
        ASSERT_TRUE(paid.paid);
        EXPECT_EQ(paid.message, "Payment processed.\nInvoice: " + paid.invoice_number);
        EXPECT_EQ(
            scalar(*db,
                   "SELECT total_amount || '|' || amount_with_discount || '|' || payment_method || '|' || "
                   "invoice_number FROM payment WHERE payment_id = " +
                       std::to_string(paid.payment_id)),
            "300.0|270.0|UPI|" + paid.invoice_number);
        // Joins the fee table that fits the cycle of the stay. A fee row made in the other table
        // would normally give no match and no text.
        EXPECT_EQ(scalar(*db, std::string("SELECT b.status || '|' || f.status FROM charge_bills b JOIN ") +
                                  c.fee_table +
                                  " f ON f.fee_id = coalesce(b.monthly_fee_id, b.daily_fee_id) "
                                  "WHERE b.charge_bill_id = " +
                                  std::to_string(b)),
                  "paid|paid");
        // The history shows the amount after discount with two decimals, and the user given with
        // the payment as its author.
        EXPECT_EQ(scalar(*db,
                         "SELECT event_description || '|' || created_by FROM student_history WHERE "
                         "event_type = 'charge_paid' AND student_id = " +
                             std::to_string(student)),
                  "Paid charge 'WiFi' for March 2026: 270.00 (Invoice " + paid.invoice_number + ")|staff1");
        EXPECT_TRUE(has_log("Process Charge Payment",
                            "Student " + std::to_string(student) + " invoice " + paid.invoice_number));
    }
}

// Has the payment refused at three different stages and checks after each that no table, history
// or log entry changed.
TEST_F(ChargePaymentsTest, TheStudentWindowsPaymentRefusedWritesNothing) {
    const Id stay = place->stay("Ali");
    const Id b = bill(place->assign(stay, wifi, 300), "March");
    exec_main("UPDATE charge_bills SET monthly_fee_id = NULL");
    exec_main("DELETE FROM monthly_fees");
    // With the clock fixed, seed 42 decides the next invoice number. Drawing it here stores
    // nothing, so the payment draws the same one after the seed is set again.
    util::seed_random(42);
    const std::string next = _invoice_number(*db);
    struct Case {
        const char* name;
        const char* discount;
        const char* bill_status;
        bool number_taken;  // another writer stores the payment's number inside its transaction
    };
    // The refusals differ in kind: a bill that is no longer payable gives a message, a bad
    // discount throws an input error, and a taken number throws while the payment is being
    // written.
    for (const Case& c :
         {Case{"stale bill", "0", "paid", false}, Case{"discount not a number", "ten", "unpaid", false},
          Case{"number taken", "0", "unpaid", true}}) {
        SCOPED_TRACE(c.name);
        // Set in every round, so that no case depends on the state left by the one before.
        exec_main(std::string("UPDATE charge_bills SET status = '") + c.bill_status + "'");
        // Fires when the payment updates its new fee row, after the number was drawn but before
        // the payment row goes in. A temporary trigger exists only on the connection that made it,
        // so the payment must run on this same one.
        if (c.number_taken)
            db->exec(
                "CREATE TEMP TRIGGER takes_number AFTER UPDATE ON monthly_fees BEGIN "
                "INSERT INTO payment (allocation_id, invoice_number) VALUES (" +
                std::to_string(stay) + ", '" + next + "'); END");
        // Makes the payment draw the number that the trigger stores; with any other number there
        // would be no clash.
        util::seed_random(42);
        const StudentBillPayment payment{.student_id = 1,
                                         .user = "staff1",
                                         .charge_bill_id = b,
                                         .method = "Cash",
                                         .discount_text = c.discount};
        if (std::string(c.bill_status) == "paid")
            EXPECT_EQ(pay_student_charge_bill(*db, payment).message, "Bill not payable.");
        else if (std::string(c.discount) == "ten")
            EXPECT_THROW(pay_student_charge_bill(*db, payment), InputError);
        else
            EXPECT_ANY_THROW(pay_student_charge_bill(*db, payment));
        // Dropped before the next payment on this connection, which would otherwise fail in the
        // same way.
        if (c.number_taken) db->exec("DROP TRIGGER takes_number");
        // Also covers the row put in by the trigger, which belongs to the payment's transaction
        // and is rolled back with it.
        EXPECT_EQ(count("SELECT COUNT(*) FROM payment"), 0);
        // The fee row that the payment makes for itself has to go as well.
        EXPECT_EQ(count("SELECT COUNT(*) FROM monthly_fees"), 0);
        EXPECT_EQ(scalar(*db, "SELECT status || '|' || coalesce(payment_id, '-') FROM charge_bills"),
                  std::string(c.bill_status) + "|-");
        EXPECT_EQ(count("SELECT COUNT(*) FROM student_history"), 0);
        EXPECT_FALSE(has_log("Process Charge Payment"));
    }
    // The number the failed payment drew is still free.
    exec_main("UPDATE charge_bills SET status = 'unpaid'");
    // A leftover payment with this number would force another draw, so getting the same number
    // again shows that nothing was kept.
    util::seed_random(42);
    EXPECT_EQ(
        pay_student_charge_bill(*db, {.student_id = 1, .user = "staff1", .charge_bill_id = b}).invoice_number,
        next);
}

}  // namespace
