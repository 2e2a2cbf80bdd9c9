/*
 * Checks that a stored amount which is not a number is refused instead of being counted as some
 * value. The two StoredAmount tests call the reading functions directly on in-memory databases.
 * BadAmountPathTest then takes the callers one at a time: each PathCase spoils one row of a
 * freshly seeded stay and runs an action that has to end in BadAmount, after which the main tables
 * are compared with a dump. Listings are held to a softer rule than payments and sums: they return
 * the row with its amount_error set rather than throwing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "charges/charge_payments.h"
#include "checkout/checkout.h"
#include "payments/rent_payments.h"
#include "payments/student_fees.h"
#include "store/columns.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/faults.h"
#include "support/payment_seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

// What a column of another program's file (or one edited by hand) may hold, and what it reads as.
TEST(StoredAmount, OnlyNumbersAndTextThatReadsAsOneAreAmounts) {
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    db.exec("CREATE TABLE t (n INTEGER PRIMARY KEY, v)");  // no type: every value keeps its own
    struct Case {
        const char* sql_value;
        std::optional<double> expected;
    };
    // The values are pasted into the SQL, so the inner quotes decide how they are stored: 1500 as
    // a number, '1500.25' as text. 1e999 overflows to infinity and is refused. x'3132' is a blob,
    // refused although its bytes spell 12. Spaces around a number in text are accepted, while an
    // exponent, hex, a decimal comma and inf are not.
    const Case cases[] = {
        {"1500", 1500.0}, {"12.5", 12.5},  {"'1500.25'", 1500.25}, {"' 7.5 '", 7.5},
        {"'-30'", -30.0}, {"'abc'", {}},   {"'12abc'", {}},        {"''", {}},
        {"NULL", {}},     {"x'3132'", {}}, {"1e999", {}},          {"-1e999", {}},
        {"'1e3'", {}},    {"'0x1F'", {}},  {"'1,5'", {}},          {"'inf'", {}},
    };
    for (const Case& c : cases) {
        // Emptying the table lets each case reuse key 1 and lets the SELECT below do without a
        // WHERE.
        db.exec("DELETE FROM t");
        db.exec(std::string("INSERT INTO t (n, v) VALUES (1, ") + c.sql_value + ")");
        SQLite::Statement q(db, "SELECT v FROM t");
        ASSERT_TRUE(q.executeStep());
        // An empty expected value equals an empty result, so one comparison covers both the
        // readable and the refused values.
        EXPECT_EQ(store::stored_amount(q.getColumn(0)), c.expected) << c.sql_value;
        if (!c.expected) {
            try {
                // The second argument is the caller's name for the row; it has to come back word
                // for word in the message.
                store::amount_or_refuse(q.getColumn(0), "Monthly fee row 7 (Monthly Rent)");
                ADD_FAILURE() << c.sql_value << " was read as an amount";
            } catch (const store::BadAmount& e) {
                EXPECT_NE(std::string(e.what()).find("Monthly fee row 7 (Monthly Rent) has an amount that is "
                                                     "not a number"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

// A stored amount of 10,000 letters is quoted short in the message.
TEST(StoredAmount, TheMessageQuotesALongTextShort) {
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    // Selecting a bound parameter gives a text column without needing a table.
    SQLite::Statement q(db, "SELECT ?");
    q.bind(1, std::string(10000, 'x'));
    ASSERT_TRUE(q.executeStep());
    try {
        store::amount_or_refuse(q.getColumn(0), "Charge bill 3 (Wi-Fi)");
        FAIL();
    } catch (const store::BadAmount& e) {
        // The bound leaves room for the row name and the wording, but not for the stored text
        // itself.
        EXPECT_LT(std::string(e.what()).size(), 200u);
        // The quote keeps 40 characters and adds three dots inside the closing quote mark.
        EXPECT_NE(std::string(e.what()).find("'" + std::string(40, 'x') + "...'"), std::string::npos);
    }
}

// Every place a fee row or charge bill is paid, or summed into a total shown for payment, refuses an amount
// that does not read as a number, names the row, and writes nothing.
class BadAmountPathTest;
// One way to reach an amount. The functions take the fixture by reference, which is why the class
// is declared ahead of this struct.
struct PathCase {
    const char* name;
    std::function<void(BadAmountPathTest&)> spoil;
    // Receives a connection opened after the spoiling; the charge payment case ignores it because
    // the functions it calls take none.
    std::function<void(BadAmountPathTest&, SQLite::Database&)> act;
    std::string row;  // how the refusal names the row: %1 the monthly row, %2 the daily row, %3 the bill
};

// The members are public because the spoil and act functions live outside the class.
class BadAmountPathTest : public AppTest, public ::testing::WithParamInterface<PathCase> {
public:
    void SetUp() override {
        AppTest::SetUp();
        auto db = store::connect_db();
        stay = insert_stay(db);
        // The two rents add up to 3000, the total that form() claims. March is the row that gets
        // spoiled and also the fee row behind the charge bill; the February amount stays readable
        // in every case.
        good_fee = insert_rent_fee(db, stay, 1000, "February");
        bad_fee = insert_rent_fee(db, stay, 2000, "March");
        bill = insert_charge_bill(db, stay.allocation_id, bad_fee, 800);
        daily_fee = insert_daily_fee(db, {.student_id = stay.student_id,
                                          .start_date = "2026-03-01",
                                          .end_date = "2026-03-03",
                                          .room_id = stay.room_id,
                                          .amount = 500,
                                          .type = "Overstay Rent & Meal"});
    }
    // Stores text where an amount belongs, as an edited file would.
    static void spoil(const std::string& table, const std::string& column, const std::string& key, Id id) {
        exec_main("UPDATE " + table + " SET " + column + " = 'abc' WHERE " + key + " = " +
                  std::to_string(id));
    }
    // The total fits the two monthly rows, 1000 + 2000. The daily case reuses it for a 500 row,
    // since that row has to be refused whatever the form says.
    payments::PaymentForm form(const std::string& cycle) const {
        payments::PaymentForm f;
        f.allocation_id = stay.allocation_id;
        f.payment_cycle = cycle;
        f.bill_month = "March 2026";
        f.total_amount = 3000;
        f.invoice_number = "INV-20260305100000-0001";
        return f;
    }

    // Set when the fixture is constructed, so SetUp already seeds under this time.
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    Stay stay;
    Id good_fee = 0, bad_fee = 0, bill = 0, daily_fee = 0;
};

TEST_P(BadAmountPathTest, IsRefusedNamingTheRowAndNothingIsWritten) {
    const PathCase& c = GetParam();
    c.spoil(*this);
    // Taken after the spoiling; any earlier, the 'abc' itself would show up as a change.
    const TableDump before = dump_main_tables();
    std::string row = c.row;
    // Row ids are known only after seeding, so the marks are filled in here. With bad_fee 2,
    // "Monthly fee row %1 (Monthly Rent)" becomes "Monthly fee row 2 (Monthly Rent)"; a text
    // without a mark stays as it is.
    for (auto [mark, id] : {std::pair{"%1", bad_fee}, {"%2", daily_fee}, {"%3", bill}})
        if (auto at = row.find(mark); at != std::string::npos) row.replace(at, 2, std::to_string(id));
    auto db = store::connect_db();
    try {
        // A failed ASSERT inside act only returns from act, so the ADD_FAILURE below is then
        // reported as well.
        c.act(*this, db);
        ADD_FAILURE() << "the unreadable amount was taken";
    } catch (const store::BadAmount& e) {
        EXPECT_NE(std::string(e.what()).find(row), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("has an amount that is not a number ('abc')"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(changed_tables(before, dump_main_tables()), std::vector<std::string>{});
}

void spoil_monthly(BadAmountPathTest& t) {
    BadAmountPathTest::spoil("monthly_fees", "amount", "fee_id", t.bad_fee);
}
void spoil_daily(BadAmountPathTest& t) {
    BadAmountPathTest::spoil("daily_fees", "amount", "fee_id", t.daily_fee);
}
// Serves both a spoiled fee row and a spoiled pending payment; the expected row text tells which
// of them stopped the settlement.
void settle_stay(BadAmountPathTest& t, SQLite::Database& db) {
    auto a = checkout::load_allocation(db, t.stay.allocation_id);
    ASSERT_TRUE(a);
    checkout::settle(db, *a);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BadAmountPathTest,
    ::testing::Values(
        PathCase{"PaymentsPageSelectedTotal", spoil_monthly,
                 [](BadAmountPathTest& t, SQLite::Database& db) {
                     // The spoiled March row does not stop the listing: it comes second, with
                     // amount 0 and its error set.
                     const auto pending = payments::list_pending_fees(db, t.stay.student_id, true);
                     ASSERT_EQ(pending.size(), 2u);
                     EXPECT_EQ(pending[0].amount, 1000);
                     EXPECT_TRUE(pending[0].amount_error.empty());
                     EXPECT_EQ(pending[1].amount, 0);
                     EXPECT_FALSE(pending[1].amount_error.empty());
                     // The readable row alone still makes its total.
                     EXPECT_EQ(payments::quote_payment(pending, {t.good_fee}, "0").total, 1000);
                     // This call is the one that must throw; the listed 0 may not slip into the
                     // sum and give a total of 1000.
                     payments::quote_payment(pending, {t.good_fee, t.bad_fee}, "0");
                 },
                 "Monthly fee row %1 (Monthly Rent)"},
        PathCase{"PaymentsPageProcessPayment", spoil_monthly,
                 [](BadAmountPathTest& t, SQLite::Database& db) {
                     // The readable row comes first, so a payment that stored rows one by one
                     // without undoing them would show in the dump.
                     payments::process_payment(db, t.form("Monthly"), {t.good_fee, t.bad_fee});
                 },
                 "Monthly fee row %1 (Monthly Rent)"},
        PathCase{"StudentWindowPaymentsTab", spoil_daily,
                 [](BadAmountPathTest& t, SQLite::Database& db) {
                     bool listed = false;
                     // Matches on the kind as well as the id, because a monthly row may carry the
                     // same number in its own table.
                     for (const auto& f : payments::list_student_fees(db, t.stay.student_id))
                         if (!f.monthly && f.fee_id == t.daily_fee)
                             listed = !f.amount_error.empty() && f.amount == 0;
                     EXPECT_TRUE(listed);
                     payments::process_payment(db, t.form("Daily"), {t.daily_fee});
                 },
                 "Daily fee row %2 (Overstay Rent & Meal)"},
        PathCase{"ChargePayments",
                 [](BadAmountPathTest& t) {
                     BadAmountPathTest::spoil("charge_bills", "amount", "charge_bill_id", t.bill);
                 },
                 [](BadAmountPathTest& t, SQLite::Database&) {
                     // Both bill listings flag the unreadable bill; the refusal has to come from
                     // the payment after them.
                     for (const auto& b : charges::list_outstanding_bills({}))
                         EXPECT_FALSE(b.amount_error.empty());
                     for (const auto& b : charges::list_allocation_bills(t.stay.allocation_id, "March", 2026))
                         EXPECT_FALSE(b.amount_error.empty());
                     charges::pay_charge_bills({t.bill}, "Cash", 0);
                 },
                 "Charge bill %3 (Wi-Fi)"},
        PathCase{"CheckoutSettlement", spoil_monthly, settle_stay, "Monthly fee row %1 (Monthly Rent)"},
        PathCase{
            "CheckoutDuesOfTheOtherTable", spoil_daily,
            [](BadAmountPathTest& t, SQLite::Database& db) { checkout::unpaid_sums(db, t.stay.student_id); },
            "Daily fee row %2 (Overstay Rent & Meal)"},
        PathCase{"CheckoutPendingPayment",
                 [](BadAmountPathTest& t) {
                     auto db = store::connect_db();
                     // This payment exists only in this case, so its id has no mark and the
                     // expected text stops at "Payment ".
                     const Id p =
                         insert_payment(db, {.allocation_id = t.stay.allocation_id, .status = "pending"});
                     BadAmountPathTest::spoil("payment", "total_amount", "payment_id", p);
                 },
                 settle_stay, "Payment "},
        // Counted as 0, the dues would let a Staff user check the student out as settled.
        PathCase{"CheckoutItself",
                 [](BadAmountPathTest& t) {
                     // With the monthly rows marked paid, the spoiled daily row is the fee row
                     // left to stop the check-out.
                     exec_main("UPDATE monthly_fees SET status = 'paid'");
                     spoil_daily(t);
                 },
                 [](BadAmountPathTest& t, SQLite::Database& db) {
                     checkout::check_out(db,
                                         {.allocation_id = t.stay.allocation_id,
                                          .checkout_date = "2026-03-05",
                                          .remarks = "",
                                          .decision = checkout::FeeDecision::None,
                                          .role = "Staff"},
                                         "Rs");
                 },
                 "Daily fee row %2 (Overstay Rent & Meal)"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
