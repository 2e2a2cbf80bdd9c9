/*
 * Checks the invoice screen's queries: which students are listed with which fee status, and which
 * payments of a student are listed under a filter, with their totals. Each test seeds rows through
 * the fixture's open connection and calls the query functions on that same connection. The fixture
 * provides one stay, and the tests add ended stays and other students around it to show what must
 * be left out.
 */
#include <gtest/gtest.h>

#include <optional>

#include "payments/invoices.h"
#include "payments/receipt_files.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/payment_seed.h"
#include "support/temp_home.h"
#include "util/error.h"

using namespace bunkhold;
using namespace bunkhold::test;
using namespace bunkhold::payments;

namespace {

// Holds a connection and one seeded stay for each test. The base fixture is set up before the
// connection opens and torn down after it closes, and overrides must keep that order.
class InvoicesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        db.emplace(store::connect_direct());
        stay = insert_stay(*db);
    }
    void TearDown() override {
        db.reset();
        AppTest::TearDown();
    }
    // Reduces a listing to its invoice numbers in the order returned, so a case checks sorting as
    // well as filtering.
    std::vector<std::string> invoices(const InvoiceFilter& f) {
        std::vector<std::string> out;
        for (const auto& r : list_student_invoices(*db, stay.student_id, f).rows)
            out.push_back(r.invoice_number);
        return out;
    }

    // Optional because the fixture object is built before SetUp runs, when it is too early to
    // connect.
    std::optional<SQLite::Database> db;
    Stay stay;
};

// Three stays of one student are seeded, and the ended one in room 301 must not show. The only
// unpaid fee belongs to room 101, yet room 201 reads Unpaid too: the status is the student's, not
// the room's.
TEST_F(InvoicesTest, StudentsOfActiveStaysOneRowPerRoomWithTheirFeeStatus) {
    insert_second_stay(*db, stay.student_id, "201");
    insert_second_stay(*db, stay.student_id, "301", "Ended");
    insert_monthly_fee(*db, {.student_id = stay.student_id, .room_id = stay.room_id});
    auto paid_up = insert_stay(*db, {.full_name = "Ali Raza", .roll_number = "AR-5", .room_number = "102"});
    insert_monthly_fee(*db, {.student_id = paid_up.student_id, .room_id = paid_up.room_id, .status = "paid"});

    auto listed = [&](const std::string& search, const std::string& filter) {
        std::vector<std::string> out;
        for (const auto& s : list_invoice_students(*db, search, filter))
            out.push_back(s.full_name + "/" + s.room_number + "/" + s.fee_status);
        return out;
    };
    EXPECT_EQ(
        listed("", "All Students"),
        (std::vector<std::string>{"Ali Raza/102/Paid", "Sara Khan/101/Unpaid", "Sara Khan/201/Unpaid"}));
    EXPECT_EQ(listed("", "Has Unpaid Fees"),
              (std::vector<std::string>{"Sara Khan/101/Unpaid", "Sara Khan/201/Unpaid"}));
    EXPECT_EQ(listed("", "All Paid"), std::vector<std::string>{"Ali Raza/102/Paid"});
    // The search ignores surrounding blanks and letter case, and it looks at the roll number as
    // well as the name.
    EXPECT_EQ(listed("  ar-5 ", "All Students"), std::vector<std::string>{"Ali Raza/102/Paid"});
    // Search and filter must both hold: Khan is found by name but still owes a fee.
    EXPECT_TRUE(listed("khan", "All Paid").empty());
}

// Payments of an ended stay still count for the student, while another student's INV-OTHER must
// stay out of rows and totals.
TEST_F(InvoicesTest, PaymentsOfEveryStayWithFiltersAndTotals) {
    const Id ended = insert_second_stay(*db, stay.student_id, "301", "Ended");
    insert_payment(*db, {.allocation_id = ended,
                         .invoice_number = "INV-OLD",
                         .created_date = "2025-02-01 10:00:00",
                         .amount_with_discount = 500,
                         .status = "paid"});
    const Id p = insert_payment(*db, {.allocation_id = stay.allocation_id,
                                      .invoice_number = "INV-A",
                                      .created_date = "2026-03-01 09:00:00",
                                      .amount_with_discount = 1200.5});
    insert_payment(*db, {.allocation_id = stay.allocation_id,
                         .invoice_number = "INV-B",
                         .created_date = "2026-03-01 09:00:00",
                         .amount_with_discount = 300,
                         .status = "Partial"});
    auto other = insert_stay(*db, {.full_name = "Other", .room_number = "102"});
    insert_payment(*db, {.allocation_id = other.allocation_id, .invoice_number = "INV-OTHER"});
    // A receipt recorded twice by older versions still lists its payment once.
    record_receipt(*db, p, "/a.pdf");
    // Inserted directly because record_receipt replaces a payment's row instead of adding one.
    // With two rows, a plain join would list INV-A twice and add its 1200.5 twice.
    db->exec("INSERT INTO payment_receipts (payment_id, file_path) VALUES (" + std::to_string(p) +
             ", '/b.pdf')");

    const auto all = list_student_invoices(*db, stay.student_id, {});
    ASSERT_EQ(all.rows.size(), 3u);
    EXPECT_EQ(all.rows[0].invoice_number, "INV-B");  // same second: the higher id first
    EXPECT_TRUE(all.rows[1].has_receipt);
    EXPECT_FALSE(all.rows[0].has_receipt);
    // Paid is 1200.5 + 500. The partial payment of 300 goes wholly to the unpaid side, although
    // the Unpaid filter below does not list it.
    EXPECT_DOUBLE_EQ(all.total_paid, 1700.5);
    EXPECT_DOUBLE_EQ(all.total_unpaid, 300);

    struct Case {
        InvoiceFilter filter;
        std::vector<std::string> listed;
    };
    // Both date bounds are inclusive and work on whole days: from and to on 1 March still find
    // payments made at 09:00 that day.
    const Case cases[] = {
        {{.status = "Paid"}, {"INV-A", "INV-OLD"}},
        {{.status = "Partial"}, {"INV-B"}},
        {{.status = "Unpaid"}, {}},
        {{.search = " inv-o "}, {"INV-OLD"}},
        {{.from = "2026-01-01"}, {"INV-B", "INV-A"}},
        {{.to = "2025-12-31"}, {"INV-OLD"}},
        {{.from = "2026-03-01", .to = "2026-03-01"}, {"INV-B", "INV-A"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(invoices(c.filter), c.listed)
            << c.filter.search << c.filter.status << c.filter.from << c.filter.to;
    // A bound that is no date is refused rather than compared as text.
    for (const InvoiceFilter& bad : {InvoiceFilter{.from = "01/03/2026"}, InvoiceFilter{.to = "someday"},
                                     InvoiceFilter{.from = "2026-02-30"}, InvoiceFilter{.to = "2026-04-31"},
                                     InvoiceFilter{.from = "0000-01-01"}, InvoiceFilter{.to = "0000-01-01"}})
        EXPECT_THROW(invoices(bad), InputError) << bad.from << bad.to;

    // Totals cover the filtered rows only, so a filter that matches nothing gives zeros instead of
    // the student's overall sums.
    const auto none = list_student_invoices(*db, stay.student_id, {.status = "Unpaid"});
    EXPECT_EQ(none.total_paid, 0);
    EXPECT_EQ(none.total_unpaid, 0);
    EXPECT_TRUE(find_receipt_payment(*db, p));
    EXPECT_FALSE(find_receipt_payment(*db, 999));
}

}  // namespace
