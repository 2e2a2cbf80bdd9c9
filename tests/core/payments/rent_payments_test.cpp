/*
 * Checks how rent and daily fees are found, quoted and paid, from the list of owing students to
 * the stored payment, its receipt and the log. A payment touches several tables at once, so most
 * failure tests count rows afterwards to show that nothing of the attempt stayed. Time is held by
 * the fixture and, in one test, the random seed is reset, which makes dates and invoice numbers
 * predictable. The later fixture builds on the first and covers paying a single fee from a
 * student's own page.
 */
#include <gtest/gtest.h>

#include <optional>

#include "charges/charge_engine.h"
#include "payments/receipt_files.h"
#include "payments/rent_payments.h"
#include "payments/student_fees.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/payment_seed.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/paths.h"
#include "util/random.h"

using namespace bunkhold;
using namespace bunkhold::test;
using namespace bunkhold::payments;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Gives each test a connection, one stay and a clock held at 5 March 2026. The clock is a member
// with an initializer, so it is already fixed when SetUp inserts the stay.
class RentPaymentsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        db.emplace(store::connect_direct());
        stay = insert_stay(*db);
    }
    void TearDown() override {
        // The connection has to go before the base fixture is torn down, the reverse of the order
        // in SetUp.
        db.reset();
        AppTest::TearDown();
    }
    // Adds a monthly fee to the fixture's stay and returns its id, which the payment calls take as
    // their selection.
    Id fee(const std::string& month, int year, double amount, const std::string& status = "unpaid") {
        return insert_monthly_fee(*db, {.student_id = stay.student_id,
                                        .month = month,
                                        .year = year,
                                        .room_id = stay.room_id,
                                        .amount = amount,
                                        .status = status});
    }
    // The invoice number given here goes to the first fee paid; further fees in the same call get
    // numbers of their own.
    PaymentForm form(double total, double discount = 0,
                     const std::string& invoice = "INV-20260305100000-0001") {
        PaymentForm f;
        f.allocation_id = stay.allocation_id;
        f.payment_cycle = "Monthly";
        f.bill_month = "March 2026";
        f.total_amount = total;
        f.discount_percentage = discount;
        f.invoice_number = invoice;
        return f;
    }
    Rows fee_statuses() { return rows(*db, "SELECT status FROM monthly_fees ORDER BY fee_id"); }

    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    std::optional<SQLite::Database> db;
    Stay stay;
};

// The status is matched exactly, so the row marked Unpaid with a capital does not make its student
// owing. An unpaid row on an ended stay does not count either, while an unpaid daily fee counts
// like a monthly one.
TEST_F(RentPaymentsTest, OwingStudentsNeedAnActiveStayAndAnExactlyUnpaidRow) {
    fee("January", 2026, 100);
    auto capital =
        insert_stay(*db, {.full_name = "Capital Case", .roll_number = "C-1", .room_number = "102"});
    insert_monthly_fee(*db,
                       {.student_id = capital.student_id, .room_id = capital.room_id, .status = "Unpaid"});
    auto ended = insert_stay(*db, {.full_name = "Ended Stay", .room_number = "103", .status = "Ended"});
    insert_monthly_fee(*db, {.student_id = ended.student_id, .room_id = ended.room_id});
    auto daily = insert_stay(*db, {.full_name = "Aisha Daily", .roll_number = "XR-9", .room_number = "104"});
    insert_daily_fee(*db, {.student_id = daily.student_id, .room_id = daily.room_id});

    auto names = [](const std::vector<OwingStudent>& v) {
        std::vector<std::string> out;
        for (const auto& s : v) out.push_back(s.full_name);
        return out;
    };
    EXPECT_EQ(names(list_owing_students(*db)), (std::vector<std::string>{"Aisha Daily", "Sara Khan"}));
    EXPECT_EQ(names(list_owing_students(*db, "xr")), std::vector<std::string>{"Aisha Daily"});
    EXPECT_EQ(names(list_owing_students(*db, "khan")), std::vector<std::string>{"Sara Khan"});
    EXPECT_TRUE(list_owing_students(*db, "capital").empty());
    // This student has a stay but no row that counts as owed, and so gets no details to pay
    // against.
    EXPECT_FALSE(load_allocation_details(*db, capital.student_id));
    auto d = load_allocation_details(*db, stay.student_id);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->allocation_id, stay.allocation_id);
    EXPECT_TRUE(d->monthly());
}

// Rows are inserted out of order on purpose. The year decides first, then the month's place in the
// calendar, and a month name that is not known sorts ahead of January in its own year. Sorting by
// name would put January before March only by luck of the alphabet, and December ahead of both.
TEST_F(RentPaymentsTest, PendingMonthlyRowsFollowTheCalendarWithStrayMonthsFirst) {
    fee("March", 2026, 3);
    fee("December", 2025, 2);
    fee("January", 2026, 4);
    fee("Smarch", 2026, 5);
    fee("February", 2026, 0, "paid");
    std::vector<std::string> order;
    for (const auto& f : list_pending_fees(*db, stay.student_id, true))
        order.push_back(f.month + " " + std::to_string(f.year));
    EXPECT_EQ(order,
              (std::vector<std::string>{"December 2025", "Smarch 2026", "January 2026", "March 2026"}));
    // The last argument chooses the table: asked for daily fees, the monthly rows must not leak
    // in.
    EXPECT_TRUE(list_pending_fees(*db, stay.student_id, false).empty());
}

// Each failing call names a good row first, so the failure comes with work that may already be
// done and has to be undone.
TEST_F(RentPaymentsTest, PaymentIsAllOrNothing) {
    const Id a = fee("January", 2026, 1000), b = fee("February", 2026, 2000);
    const Id gone = 999;

    // A vanished row, a row already paid, an invoice number already stored: nothing of the attempt stays.
    EXPECT_THROW(process_payment(*db, form(3000), {a, gone}), Error);
    db->exec("UPDATE monthly_fees SET status = 'paid' WHERE fee_id = " + std::to_string(b));
    EXPECT_THROW(process_payment(*db, form(3000), {a, b}), FeeAlreadyPaid);
    // Put back to unpaid so that the next attempt can fail only on its invoice number.
    db->exec("UPDATE monthly_fees SET status = 'unpaid' WHERE fee_id = " + std::to_string(b));
    insert_payment(*db, {.allocation_id = stay.allocation_id, .invoice_number = "INV-TAKEN"});
    EXPECT_THROW(process_payment(*db, form(3000, 0, "INV-TAKEN"), {a, b}), DuplicatePayment);
    // The one payment left is the seeded INV-TAKEN; three failed attempts added none and left both
    // fees unpaid.
    EXPECT_EQ(store::count_rows(*db, "payment"), 1);
    EXPECT_EQ(fee_statuses(), (Rows{{"unpaid"}, {"unpaid"}}));

    const auto paid = process_payment(*db, form(3000, 12.5), {a, b});
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0].invoice_number, "INV-20260305100000-0001");
    EXPECT_NE(paid[1].invoice_number, paid[0].invoice_number);
    // The seeded payment has id 1 and is skipped. The discount is taken from each row by itself:
    // 1000 less 12.5% is 875, and 2000 less 12.5% is 1750.
    EXPECT_EQ(
        rows(*db,
             "SELECT total_amount, amount_with_discount, created_date FROM payment WHERE payment_id > 1"),
        (Rows{{"1000.0", "875.0", "2026-03-05 10:00:00"}, {"2000.0", "1750.0", "2026-03-05 10:00:00"}}));
    EXPECT_EQ(fee_statuses(), (Rows{{"paid"}, {"paid"}}));
}

// The range is 0 to 100, and a value just outside either end is refused before any payment is
// stored.
TEST_F(RentPaymentsTest, DiscountIsCheckedAndNeedsAPositiveTotal) {
    const Id a = fee("January", 2026, 1000);
    for (double bad : {-1.0, 100.01}) EXPECT_THROW(process_payment(*db, form(1000, bad), {a}), Error) << bad;
    EXPECT_EQ(store::count_rows(*db, "payment"), 0);
    // With a form total of 0 the 50% is not applied, so the row's full 1000 is stored instead of
    // 500.
    process_payment(*db, form(0, 50), {a});
    EXPECT_EQ(scalar(*db, "SELECT amount_with_discount FROM payment"), "1000.0");

    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Surrounding blanks are accepted, but an empty text is no value, not a discount of 0. The
    // text nan needs refusing by itself, since it compares false against both bounds and would
    // slip past a simple range check.
    for (const Case& c : {Case{"0", 0.0},
                          {" 12.5 ", 12.5},
                          {"100", 100.0},
                          {"", std::nullopt},
                          {"-0.1", std::nullopt},
                          {"1e3", std::nullopt},
                          {"nan", std::nullopt},
                          {"5%", std::nullopt}})
        EXPECT_EQ(parse_discount(c.text), c.value) << c.text;
}

// Works on plain values, so it needs no database. Amounts are rounded to cents before adding:
// 100.004 counts as 100.00, the total is 150, and 10% off leaves 135. The order of the selected
// ids does not matter.
TEST(PaymentQuoteTest, SelectedRowsAsListedLessTheDiscount) {
    std::vector<PendingFee> pending(3);
    pending[0].fee_id = 7;
    pending[0].amount = 100.004;  // listed as 100.00
    pending[1].fee_id = 9;
    pending[1].amount = 50;
    pending[2].fee_id = 4;
    pending[2].amount = 1000;
    auto q = quote_payment(pending, {9, 7}, "10");
    EXPECT_EQ(q.count, 2);
    EXPECT_DOUBLE_EQ(q.total, 150);
    EXPECT_DOUBLE_EQ(q.final_amount, 135);
    // A discount that does not read leaves nothing to pay yet; a row no longer listed is not counted.
    q = quote_payment(pending, {4, 99}, "abc");
    // Id 4 is in the list and 99 is not, so one row counts. The unreadable discount gives an empty
    // value instead of falling back to 0%, which would have quoted the full amount.
    EXPECT_EQ(q.count, 1);
    EXPECT_FALSE(q.discount);
    EXPECT_DOUBLE_EQ(q.final_amount, 0);
}

// Results come back in the order of the ids passed in, so the second one belongs to the charge
// row. The bill must point at that payment and not at the rent's, although both were made in one
// call.
TEST_F(RentPaymentsTest, ChargeBillsOwedThroughAPaidRowAreSettledWithIt) {
    const Id rent = fee("January", 2026, 1000), charge = fee("March", 2026, 300);
    const Id bill = insert_charge_bill(*db, stay.allocation_id, charge, 300);
    const auto paid = process_payment(*db, form(1300), {rent, charge});
    EXPECT_EQ(rows(*db, "SELECT status, payment_id FROM charge_bills WHERE charge_bill_id = " +
                            std::to_string(bill)),
              (Rows{{"paid", std::to_string(paid[1].payment_id)}}));
}

// INV-LATE is inserted before INV-EARLY, so going by id alone would pick the wrong one. INV-SAME
// then shares INV-LATE's time and wins by its higher id.
TEST_F(RentPaymentsTest, LatestPaymentIsTheNewestTimeThenTheHighestId) {
    EXPECT_FALSE(latest_payment(*db, stay.allocation_id));
    insert_payment(*db, {.allocation_id = stay.allocation_id,
                         .invoice_number = "INV-LATE",
                         .created_date = "2026-03-02 08:00:00"});
    insert_payment(*db, {.allocation_id = stay.allocation_id,
                         .invoice_number = "INV-EARLY",
                         .created_date = "2026-03-01 08:00:00"});
    EXPECT_EQ(latest_payment(*db, stay.allocation_id)->invoice_number, "INV-LATE");
    insert_payment(*db, {.allocation_id = stay.allocation_id,
                         .invoice_number = "INV-SAME",
                         .created_date = "2026-03-02 08:00:00"});
    EXPECT_EQ(latest_payment(*db, stay.allocation_id)->invoice_number, "INV-SAME");
    const auto list = list_allocation_payments(*db, stay.allocation_id);
    // Stops here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].invoice_number, "INV-SAME");
    EXPECT_EQ(list[2].invoice_number, "INV-EARLY");
}

// Recording a second receipt replaces the stored path, so the table keeps one row for the payment.
TEST_F(RentPaymentsTest, APaymentKeepsOneReceiptRow) {
    const Id p = insert_payment(*db, {.allocation_id = stay.allocation_id});
    EXPECT_FALSE(list_allocation_payments(*db, stay.allocation_id)[0].has_receipt);
    record_receipt(*db, p, "/first.pdf");
    record_receipt(*db, p, "/second.pdf");
    EXPECT_EQ(rows(*db, "SELECT payment_id, file_path FROM payment_receipts"),
              (Rows{{std::to_string(p), "/second.pdf"}}));
    EXPECT_TRUE(list_allocation_payments(*db, stay.allocation_id)[0].has_receipt);
}

// The number becomes part of a path, so it is checked before use. The accepted one has only
// letters, digits and hyphens; each refused one is empty or holds a dot, slash, backslash, colon
// or space.
TEST(ReceiptFile, OnlySystemMadeNumbersNameAFile) {
    TempHome home;
    EXPECT_EQ(receipt_file("INV-20260305100000-0001"), util::receipts_dir() / "INV-20260305100000-0001.pdf");
    for (const char* bad : {"", "../x", "a/b", "INV 1", "INV.1", "..", "C:\\x"})
        EXPECT_THROW(receipt_file(bad), Error) << bad;
}

// Stepping whole dates from the 31st goes wrong in short months: 31 December plus two months is 31
// February, which rolls over to 3 March, so February would be lost and March listed twice.
TEST(BillMonths, TwelveDifferentMonthsFromTheCurrentOneEvenOnThe31st) {
    util::ScopedFixedClock clock("2026-12-31 23:00:00");
    const auto months = generate_bill_months();
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front(), "December 2026");
    EXPECT_EQ(months[1], "January 2027");
    EXPECT_EQ(months[2], "February 2027");
    EXPECT_EQ(months.back(), "November 2027");
}

// Adds the request for paying one fee to the base fixture, whose stay and held clock it uses.
class StudentFeePaymentTest : public RentPaymentsTest {
protected:
    // The monthly flag decides which table the fee id refers to. The stay's cycle remains Monthly
    // even for a daily fee, so a stored payment shows the cycle of the stay and not of the fee.
    StudentFeePayment payment(Id fee_id, bool monthly, double amount, const std::string& discount = "0") {
        StudentFeePayment p;
        p.student_id = stay.student_id;
        p.allocation_id = stay.allocation_id;
        p.allocation_cycle = "Monthly";
        p.user = "staff1";
        p.fee_id = fee_id;
        p.monthly = monthly;
        p.payment_name = monthly ? "Monthly Rent" : "Daily Rent";
        p.listed_amount = amount;
        p.method = "Card";
        p.discount_text = discount;
        return p;
    }
    long long count(const std::string& table) { return scalar_int(*db, "SELECT COUNT(*) FROM " + table); }
};

TEST_F(StudentFeePaymentTest, PaysOneRowInItsTableAndRecordsIt) {
    struct Case {
        const char* name;
        bool daily;
        bool charge_bill;  // the fee row is owed through a charge bill
    };
    for (const Case& c :
         {Case{"rent row", false, false}, Case{"daily row", true, false}, Case{"charge row", false, true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts empty because the checks below read a single row without naming its id.
        // Rows that refer to others go first: charge_bills holds payment and fee ids, and payment
        // holds fee ids.
        db->exec(
            "DELETE FROM charge_bills; DELETE FROM payment; DELETE FROM monthly_fees; "
            "DELETE FROM daily_fees; DELETE FROM student_history;");
        const Id fee = c.daily
                           ? insert_daily_fee(
                                 *db, {.student_id = stay.student_id, .room_id = stay.room_id, .amount = 800})
                           : insert_rent_fee(*db, stay, 800, "January", 2026);
        const Id bill = c.charge_bill ? insert_charge_bill(*db, stay.allocation_id, fee, 800) : 0;
        const StudentFeePaid done = pay_student_fee(*db, payment(fee, !c.daily, 800, "10"));

        const std::string invoice = done.paid.invoice_number;
        EXPECT_EQ(done.message, "Payment processed.\nInvoice: " + invoice);
        // One of the two fee ids is null, and in SQL joining null to text makes the whole result
        // null, hence the coalesce. 800 less 10% is 720. The bill month is March 2026 from the
        // held clock, although the rent row is for January.
        EXPECT_EQ(scalar(*db,
                         "SELECT invoice_number || '|' || total_amount || '|' || amount_with_discount || "
                         "'|' || status || '|' || bill_month || '|' || payment_cycle || '|' || "
                         "payment_method || '|' || coalesce(monthly_fee_id, '-') || '|' || "
                         "coalesce(daily_fee_id, '-') FROM payment"),
                  invoice + "|800.0|720.0|paid|March 2026|Monthly|Card|" +
                      (c.daily ? "-|" + std::to_string(fee) : std::to_string(fee) + "|-"));
        EXPECT_EQ(scalar(*db, std::string("SELECT status FROM ") + (c.daily ? "daily_fees" : "monthly_fees")),
                  "paid");
        if (c.charge_bill) {
            EXPECT_EQ(
                scalar(*db, "SELECT status || '|' || payment_id FROM charge_bills WHERE charge_bill_id = " +
                                std::to_string(bill)),
                "paid|" + std::to_string(done.paid.payment_id));
        }
        // The history gives the amount after the discount, 720.00, while the log entry below gives
        // the full 800.00 with the percentage beside it.
        EXPECT_EQ(scalar(*db,
                         "SELECT event_description || '|' || created_by FROM student_history "
                         "WHERE event_type = 'payment_paid'"),
                  std::string("Paid ") +
                      (c.daily ? "daily_fees fee Daily Rent" : "monthly_fees fee Monthly Rent") +
                      ": 720.00 (Invoice " + invoice + ")|staff1");
        // The log is not cleared between cases, so the invoice number ties the entry to this one.
        EXPECT_TRUE(has_log("Process Rent Payment", "Student " + std::to_string(stay.student_id) +
                                                        " invoice " + invoice + " amount 800.00 disc 10.0%"));
    }
}

// A cancelled row is refused with the same error as one already paid. Unusable discount text
// raises InputError instead, so a caller can tell a typing mistake from a stale list.
TEST_F(StudentFeePaymentTest, RefusesWithNothingWritten) {
    struct Case {
        const char* name;
        const char* fee_status;  // the row's status when paid
        const char* discount;
        bool input_error;  // refused as typed input, else as a stale row
    };
    for (const Case& c :
         {Case{"stale row", "paid", "0", false}, Case{"cancelled row", "cancelled", "0", false},
          Case{"discount not a number", "unpaid", "ten", true},
          Case{"discount above 100", "unpaid", "150", true}}) {
        SCOPED_TRACE(c.name);
        db->exec("DELETE FROM payment; DELETE FROM monthly_fees;");
        const Id fee = insert_rent_fee(*db, stay, 800);
        // No condition is needed, as the table holds just the row inserted above.
        db->exec(std::string("UPDATE monthly_fees SET status = '") + c.fee_status + "'");
        if (c.input_error)
            EXPECT_THROW(pay_student_fee(*db, payment(fee, true, 800, c.discount)), InputError);
        else
            EXPECT_THROW(pay_student_fee(*db, payment(fee, true, 800, c.discount)), FeeAlreadyPaid);
        EXPECT_EQ(count("payment"), 0);
        EXPECT_EQ(scalar(*db, "SELECT status FROM monthly_fees"), c.fee_status);
        EXPECT_EQ(count("student_history"), 0);
        EXPECT_FALSE(has_log("Process Rent Payment"));
    }
}

TEST_F(StudentFeePaymentTest, TheInvoiceNumberIsDrawnInsideThePaymentsTransaction) {
    const Id fee = insert_rent_fee(*db, stay, 800);
    util::seed_random(42);
    // Draws the number that the payment will draw after the same seed is set again; drawing stores
    // nothing, so the number is still free.
    const std::string next = charges::_invoice_number(*db);
    // Another writer stores that very number once the row is marked, inside the payment's transaction:
    // the payment fails whole and its number stays free.
    db->exec(
        "CREATE TEMP TRIGGER takes_number AFTER UPDATE ON monthly_fees BEGIN "
        "INSERT INTO payment (allocation_id, invoice_number) VALUES (" +
        std::to_string(stay.allocation_id) + ", '" + next + "'); END");
    // Reset before each payment, because the draws made so far have moved the generator on.
    util::seed_random(42);
    EXPECT_THROW(pay_student_fee(*db, payment(fee, true, 800)), DuplicatePayment);
    // Zero also covers the row the trigger stored, which shows that it was written inside the
    // transaction and undone with it.
    EXPECT_EQ(count("payment"), 0);
    EXPECT_EQ(scalar(*db, "SELECT status FROM monthly_fees"), "unpaid");
    EXPECT_EQ(count("student_history"), 0);

    // Left in place, the trigger would take the number again and make the last payment fail too.
    db->exec("DROP TRIGGER takes_number");
    util::seed_random(42);
    EXPECT_EQ(pay_student_fee(*db, payment(fee, true, 800)).paid.invoice_number, next);
}

}  // namespace
