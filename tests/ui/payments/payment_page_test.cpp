/*
 * Drives the payment page over a seeded database: choosing a student, ticking unpaid fees, paying
 * them with a discount, and drawing or opening receipts. The base fixture gives a logged-in clerk,
 * a fixed time and helpers that read the page and the stored payments; PayingTest adds a student
 * with unpaid rent. Rows are stored before open_page(), because the page lists who owes as it
 * opens. Payments are then checked twice, on the screen and in the database, since a payment
 * touches the payment row, the fee row and at times a charge bill, which must agree.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <filesystem>
#include <memory>

#include "session/state.h"
#include "support/db_check.h"
#include "support/payment_seed.h"
#include "support/pdf_reader.h"
#include "support/seed_hostel.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/payments/payment_page.h"
#include "util/clock.h"
#include "util/paths.h"

using namespace bunkhold;
using test::BoxKind;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Stores no student itself, so a test built directly on it decides alone who is listed, and the
// first student it stores has id 1.
class PaymentPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("clerk", "Staff", 1);
    }
    // The lists belong to the page and are looked up by object name, so they are valid for as long
    // as this page lives.
    void open_page() {
        page = std::make_unique<ui::PaymentPage>(nullptr, "clerk");
        page->resize(1300, 800);
        page->show();
        pending = page->findChild<QTreeWidget*>("pendingFeesTable");
        receipts = page->findChild<QTreeWidget*>("receiptsTable");
    }
    // Ctrl-clicks the pending rows at these positions, as a user ticks several fees.
    void tick(std::initializer_list<int> rows) {
        for (int r : rows) {
            auto* item = pending->topLevelItem(r);
            ASSERT_NE(item, nullptr);
            // The Control key adds a row to the selection, where a plain click would replace it. A
            // second click on a ticked row would take it out again.
            QTest::mouseClick(pending->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              pending->visualItemRect(item).center());
        }
    }
    // Tries an entry field first, then a label, so a test need not know which of the two shows a
    // value. An unknown name marks the test as failed, even where the empty text returned here is
    // what it expects.
    QString text_of(const char* name) {
        if (auto* e = page->findChild<QLineEdit*>(name)) return e->text();
        if (auto* l = page->findChild<QLabel*>(name)) return l->text();
        ADD_FAILURE() << name;
        return {};
    }
    // Reads the stored payments in the order they were made, as text: amounts come out like
    // "1000.0" and a null as "<null>". A payment fills one of the last two columns, for a monthly
    // or a daily fee, and leaves the other null.
    Rows payments() {
        auto db = test::open_main_db();
        return test::rows(
            db,
            "SELECT allocation_id, payment_type, payment_cycle, total_amount, bill_month, "
            "payment_method, discount_percentage, amount_with_discount, status, monthly_fee_id, "
            "daily_fee_id FROM payment ORDER BY payment_id");
    }
    // Keeps the first column of each row, so a query that needs more has to join its values into
    // one.
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        auto db = test::open_main_db();
        for (auto& r : test::rows(db, sql)) out.push_back(r[0]);
        return out;
    }

    // Fixes the time stamp in invoice numbers, "INV-20260305100000-", and the bill month "March
    // 2026", which the tests compare as text.
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    std::unique_ptr<ui::PaymentPage> page;
    QTreeWidget* pending = nullptr;
    QTreeWidget* receipts = nullptr;
};

// Three unpaid rent rows of one monthly stay, plus a row of another table and one with a capital "Unpaid".
class PayingTest : public PaymentPageTest {
protected:
    void SetUp() override {
        PaymentPageTest::SetUp();
        test::seed_hostel("Maple House");
        auto db = test::open_main_db();
        stay = test::insert_stay(db);
        int n = 0;
        // The amounts differ, so a total tells which rows were counted: 4,000 can only be January
        // and March.
        for (auto [month, amount] : {std::pair{"January", 1000.0}, {"February", 2000.0}, {"March", 3000.0}})
            fee[n++] = test::insert_monthly_fee(db, {.student_id = stay.student_id,
                                                     .month = month,
                                                     .year = 2026,
                                                     .room_id = stay.room_id,
                                                     .amount = amount,
                                                     .type = "Monthly Rent"});
        // The fourth row by fee_id, which is why the checks on stored statuses below list four
        // values. The page does not offer it, and no payment may change its status.
        test::insert_monthly_fee(db, {.student_id = stay.student_id,
                                      .month = "April",
                                      .year = 2026,
                                      .room_id = stay.room_id,
                                      .amount = 9,
                                      .status = "Unpaid"});
    }
    test::Stay stay;
    // Ids of the January, February and March rows, in that order, matching rows 0 to 2 of the
    // pending list as it first opens.
    test::Id fee[3] = {};
};

// Follows one payment from the entry fields to the opened receipt. The later steps need the two
// payments made in the middle, and invoices[0] and invoices[1] stand for January and March from
// there on.
TEST_F(PayingTest, TwoRowsWithADiscountArePaidEachWithItsOwnInvoiceAndReceipt) {
    open_page();
    EXPECT_EQ(test::child<QComboBox>(page.get(), "studentChoice")->currentText(),
              "Sara Khan (ID: 1, Roll: R-1)");
    EXPECT_EQ(text_of("roomValue"), "Room 101");
    EXPECT_EQ(text_of("rentAmountValue"), "Rs 12000.00");
    // Calendar order, the capital "Unpaid" row left out.
    ASSERT_EQ(test::table_rows(pending),
              (std::vector<QStringList>{
                  {"□", "Monthly Rent", "January", "2026", "Rs 1000.00", "2025-01-01", "unpaid"},
                  {"□", "Monthly Rent", "February", "2026", "Rs 2000.00", "2025-01-01", "unpaid"},
                  {"□", "Monthly Rent", "March", "2026", "Rs 3000.00", "2025-01-01", "unpaid"}}));

    // Typed before any row is ticked, so the final amount has to be worked out again when the
    // selection changes: 4,000 less 10 % is 3,600.
    test::type_into(page.get(), "discountEntry", "10");
    tick({0, 2});
    EXPECT_EQ(pending->topLevelItem(0)->text(0), "✓");
    EXPECT_EQ(pending->topLevelItem(1)->text(0), "□");
    EXPECT_EQ(text_of("selectedTotalLabel"), "Rs 4000.00");
    EXPECT_EQ(text_of("totalAmountEntry"), "4000.0");
    EXPECT_EQ(text_of("finalAmountEntry"), "3600.0");  // the discount typed first still counts
    // Kept now because paying empties the field. The part after the time stamp is not fixed, so
    // just the start is compared.
    const QString shown = text_of("invoiceNumberEntry");
    EXPECT_TRUE(shown.startsWith("INV-20260305100000-")) << shown.toStdString();
    test::choose(page.get(), "paymentMethodChoice", "Card");

    test::click(page.get(), "processPaymentButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Payment processed successfully!"));
    const std::string a = std::to_string(stay.allocation_id);
    // Each fee becomes a payment of its own with the discount taken from its own amount: 1,000 to
    // 900 and 3,000 to 2,700. The bill month follows the fixed clock, not the month of the fee, so
    // January is billed in "March 2026" too.
    EXPECT_EQ(payments(), (Rows{{a, "Monthly Rent", "Monthly", "1000.0", "March 2026", "Card", "10.0",
                                 "900.0", "Paid", std::to_string(fee[0]), "<null>"},
                                {a, "Monthly Rent", "Monthly", "3000.0", "March 2026", "Card", "10.0",
                                 "2700.0", "Paid", std::to_string(fee[2]), "<null>"}}));
    const auto invoices = column("SELECT invoice_number FROM payment ORDER BY payment_id");
    // The number shown on the page goes to the first row; the second row needs a new one.
    EXPECT_EQ(invoices[0], shown.toStdString());
    EXPECT_NE(invoices[1], invoices[0]);
    // Fees are stored as "paid" in lower case, payments as "Paid". February was not ticked and
    // stays unpaid.
    EXPECT_EQ(column("SELECT status FROM monthly_fees ORDER BY fee_id"),
              (std::vector<std::string>{"paid", "unpaid", "paid", "Unpaid"}));
    EXPECT_EQ(text_of("statusLabel"), "Payment completed");
    EXPECT_EQ(text_of("invoiceNumberEntry"), "");
    EXPECT_EQ(text_of("discountEntry"), "0.0");
    EXPECT_EQ(pending->topLevelItemCount(), 1);
    ASSERT_EQ(receipts->topLevelItemCount(), 2);
    EXPECT_EQ(receipts->topLevelItem(0)->text(5), "Not Generated");
    // One log entry covers the whole payment, with the sum of both rows after discount, 900 +
    // 2,700.
    EXPECT_TRUE(test::has_log("Payment Successful",
                              "Invoice " + shown.toStdString() + " | Amount Rs 3600.00 | Method Card"));

    // Both rows share a second: the later id is the latest payment.
    test::click(page.get(), "generateReceiptButton");
    test::click(page.get(), "generateReceiptButton");
    const auto file = util::receipts_dir() / (invoices[1] + ".pdf");
    EXPECT_TRUE(
        dialogs.shown_with(BoxKind::Information, QString::fromStdString("Saved as: " + file.string())));
    auto db = test::open_main_db();
    // Drawing twice still leaves one receipt row, for payment 2.
    EXPECT_EQ(test::rows(db, "SELECT payment_id, file_path FROM payment_receipts"),
              (Rows{{"2", file.string()}}));
    const auto pdf = test::read_pdf(file.string());
    EXPECT_NEAR(pdf.width_mm, 80, 0.5);
    // The receipt writes the hostel's name in capitals and groups the thousands, "Rs 3,000.00",
    // where the page shows "Rs 3000.00".
    for (const std::string& part : {std::string("MAPLE HOUSE"), invoices[1], std::string("Rs 3,000.00"),
                                    std::string("10.0 %"), std::string("Rs 2,700.00")})
        EXPECT_NE(pdf.text.find(part), std::string::npos) << part;

    // The receipts list now offers the drawn file; "Preview Receipt" opens it.
    test::select_row(receipts, QString::fromStdString(invoices[1]));
    EXPECT_EQ(receipts->selectedItems().first()->text(5), "Available");
    test::click(page.get(), "previewReceiptButton");
    EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(file.string())});
    // The receipt row stays in the database while its file is gone, so the page has to look for
    // the file itself. That case asks for a new drawing, and differs from a payment that never had
    // a receipt, checked next.
    std::filesystem::remove(file);
    test::click(page.get(), "previewReceiptButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Receipt file not found. Please generate it again."));
    test::select_row(receipts, QString::fromStdString(invoices[0]));
    test::click(page.get(), "previewReceiptButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "No receipt has been generated for this payment."));
}

TEST_F(PayingTest, ARowPaidMeanwhileUndoesTheWholePaymentAndReloads) {
    open_page();
    tick({0, 1});
    // Changes the second ticked row behind the page's back. January could still be paid, so this
    // shows whether its payment is undone as well.
    test::exec_main("UPDATE monthly_fees SET status = 'paid' WHERE fee_id = " + std::to_string(fee[1]));
    test::click(page.get(), "processPaymentButton");
    EXPECT_EQ(dialogs.last().kind, BoxKind::Warning);
    EXPECT_TRUE(dialogs.last().text.contains("paid in the meantime"));
    EXPECT_TRUE(payments().empty());
    // January is unpaid again, or still: no half of the payment may remain. February keeps the
    // "paid" it was given from outside.
    EXPECT_EQ(column("SELECT status FROM monthly_fees ORDER BY fee_id"),
              (std::vector<std::string>{"unpaid", "paid", "unpaid", "Unpaid"}));
    // The list has been read again, so February is gone and January and March are left.
    EXPECT_EQ(pending->topLevelItemCount(), 2);

    // Paying the same rows twice from a stale screen is refused the same way.
    tick({0});
    test::exec_main("UPDATE monthly_fees SET status = 'paid' WHERE fee_id = " + std::to_string(fee[0]));
    test::click(page.get(), "processPaymentButton");
    EXPECT_TRUE(payments().empty());
}

TEST_F(PayingTest, DiscountsOutsideZeroToHundredAreRefused) {
    open_page();
    tick({0});
    // One value below the range, one just above it, one that is no number, and an empty field. The
    // final amount falls to 0.0 for these, so it cannot tell them from a full discount; the
    // warning does.
    for (const char* bad : {"-5", "100.5", "ten", ""}) {
        test::type_into(page.get(), "discountEntry", bad);
        EXPECT_EQ(text_of("finalAmountEntry"), "0.0") << bad;
        // Without this, the warning of the round before would satisfy the check below.
        dialogs.clear();
        test::click(page.get(), "processPaymentButton");
        EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Discount must be a number from 0 to 100.")) << bad;
    }
    EXPECT_TRUE(payments().empty());
    // Both ends of the range are allowed. A discount of 100 gives the same 0.0 as a refused one,
    // but it goes through and stores a payment of nothing.
    test::type_into(page.get(), "discountEntry", "100");
    EXPECT_EQ(text_of("finalAmountEntry"), "0.0");
    EXPECT_TRUE(test::has_log("Apply Discount", "Total Rs 1000.00 | Discount 100% | Final Rs 0.00"));
    test::click(page.get(), "processPaymentButton");
    EXPECT_EQ(column("SELECT amount_with_discount FROM payment"), std::vector<std::string>{"0.0"});
}

// A charge bill points to the fee row that collects it. Paying that row must also mark the bill as
// paid and store the id of the payment on it, here 1, the first payment made.
TEST_F(PayingTest, PayingAChargeBillsFeeRowSettlesTheBill) {
    auto db = test::open_main_db();
    const auto bill = test::insert_charge_bill(db, stay.allocation_id, fee[0], 1000);
    open_page();
    tick({0});
    test::click(page.get(), "processPaymentButton");
    EXPECT_EQ(test::rows(db, "SELECT status, payment_id FROM charge_bills WHERE charge_bill_id = " +
                                 std::to_string(bill)),
              (Rows{{"paid", "1"}}));
}

// A row whose stored amount is not a number (a file edited by hand) is never shown, counted or paid as 0.
TEST_F(PayingTest, ARowWhoseAmountIsNotANumberIsRefusedByName) {
    // SQLite keeps text in a numeric column when it cannot be converted, so 'abc' really is what
    // the page reads back.
    test::exec_main("UPDATE monthly_fees SET amount = 'abc' WHERE fee_id = " + std::to_string(fee[1]));
    open_page();
    EXPECT_EQ(pending->topLevelItem(1)->text(4), "Not a number");
    EXPECT_TRUE(pending->topLevelItem(1)->toolTip(4).contains("'abc'"));

    // The good row is ticked first and the unreadable one second, so the error must drop the
    // second without losing the first.
    tick({0, 1});
    const QString named =
        QString("Monthly fee row %1 (Monthly Rent) has an amount that is not a number ('abc')").arg(fee[1]);
    EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
    EXPECT_TRUE(dialogs.last().text.startsWith(named)) << dialogs.last().text.toStdString();
    // The row leaves the selection; the readable one alone is counted and paid.
    EXPECT_EQ(pending->topLevelItem(1)->text(0), "□");
    EXPECT_EQ(text_of("selectedTotalLabel"), "Rs 1000.00");
    test::click(page.get(), "processPaymentButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Payment processed successfully!"));
    // Fee id and amount are joined into one text, as column() reads a single value per row.
    EXPECT_EQ(column("SELECT monthly_fee_id || ' ' || total_amount FROM payment"),
              std::vector<std::string>{std::to_string(fee[0]) + " 1000.0"});
    EXPECT_EQ(column("SELECT status FROM monthly_fees ORDER BY fee_id"),
              (std::vector<std::string>{"paid", "unpaid", "unpaid", "Unpaid"}));
}

TEST_F(PaymentPageTest, WithNobodyOwingThePageIsEmptyAndAsksForAStudent) {
    auto db = test::open_main_db();
    auto ended = test::insert_stay(db, {.full_name = "Ali Raza", .status = "Ended"});
    // This fee of 5 is unpaid, but the stay has ended, so the student is not offered for payment.
    test::insert_monthly_fee(db, {.student_id = ended.student_id, .room_id = ended.room_id, .amount = 5});
    open_page();
    EXPECT_EQ(test::child<QComboBox>(page.get(), "studentChoice")->count(), 0);
    EXPECT_EQ(text_of("fullNameValue"), "-");
    // Paying and drawing a receipt must both stop at the same message when no student is chosen.
    test::click(page.get(), "processPaymentButton");
    EXPECT_EQ(dialogs.last().text, "Please select a student first");
    test::click(page.get(), "generateReceiptButton");
    EXPECT_EQ(dialogs.last().text, "Please select a student first");
}

// Screen readers name each field of the payment entry by its own label, not by the group's title.
TEST_F(PaymentPageTest, EachPaymentEntryFieldIsNamedByItsLabel) {
    open_page();
    // Object name and expected name of each field; the label's text is taken over with its colon.
    const std::pair<const char*, const char*> fields[] = {
        {"paymentTypeChoice", "Payment Type:"}, {"paymentMethodChoice", "Payment Method:"},
        {"billMonthChoice", "Bill Month:"},     {"paymentStatusChoice", "Status:"},
        {"totalAmountEntry", "Total Amount:"},  {"discountEntry", "Discount (%):"},
        {"finalAmountEntry", "Final Amount:"},  {"invoiceNumberEntry", "Invoice Number:"}};
    for (const auto& [name, label] : fields)
        EXPECT_EQ(test::accessible_name(test::child<QWidget>(page.get(), name)), label) << name;
}

TEST_F(PaymentPageTest, DailyStaysShowTheirDailyRowsAndSearchNarrowsTheList) {
    auto db = test::open_main_db();
    auto daily =
        test::insert_stay(db, {.full_name = "Bilal Daily", .roll_number = "D-7", .payment_cycle = "Daily"});
    test::insert_daily_fee(db, {.student_id = daily.student_id,
                                .start_date = "2026-03-01",
                                .end_date = "2026-03-04",
                                .room_id = daily.room_id,
                                .amount = 400});
    auto monthly =
        test::insert_stay(db, {.full_name = "Amna Monthly", .roll_number = "M-2", .room_number = "102"});
    // Owes only through the daily table: listed, with an empty monthly table.
    test::insert_daily_fee(db, {.student_id = monthly.student_id, .room_id = monthly.room_id, .amount = 50});
    open_page();
    auto* choice = test::child<QComboBox>(page.get(), "studentChoice");
    ASSERT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemText(0), "Amna Monthly (ID: 2, Roll: M-2)");
    // Her stay is paid monthly, so the page looks in the monthly table, where she has nothing. Her
    // daily fee puts her in the list all the same.
    EXPECT_EQ(pending->topLevelItemCount(), 0);
    EXPECT_EQ(pending->headerItem()->text(2), "Month");

    test::choose(page.get(), "studentChoice", "Bilal Daily (ID: 1, Roll: D-7)");
    // Column 2 changes its heading with the payment cycle of the chosen student, not with the
    // page.
    EXPECT_EQ(pending->headerItem()->text(2), "Start Date");
    ASSERT_EQ(pending->topLevelItemCount(), 1);
    tick({0});
    test::click(page.get(), "processPaymentButton");
    // The type still reads "Monthly Rent", while the cycle is "Daily" and the fee stands in the
    // last column, with the monthly one null.
    EXPECT_EQ(payments(), (Rows{{std::to_string(daily.allocation_id), "Monthly Rent", "Daily", "400.0",
                                 "March 2026", "Cash", "0.0", "400.0", "Paid", "<null>", "1"}}));

    // The search looks at roll numbers too and ignores case: "m-2" finds "M-2". The one match is
    // chosen at once, so her name appears without a click.
    test::type_into(page.get(), "searchStudentEntry", "m-2");
    EXPECT_EQ(choice->count(), 1);
    EXPECT_EQ(text_of("fullNameValue"), "Amna Monthly");
    test::type_into(page.get(), "searchStudentEntry", "nobody");
    EXPECT_EQ(choice->count(), 0);
    EXPECT_EQ(text_of("fullNameValue"), "-");
    EXPECT_TRUE(test::has_log("Search Student", "Search keyword: 'nobody'"));

    // Clearing the form also drops the chosen student, which is why the receipt button asks for
    // one again.
    test::click(page.get(), "clearFormButton");
    EXPECT_EQ(text_of("statusLabel"), "Form cleared");
    EXPECT_EQ(receipts->topLevelItemCount(), 0);
    test::click(page.get(), "generateReceiptButton");
    EXPECT_EQ(dialogs.last().text, "Please select a student first");
}

// A charge's long name and an invoice number read whole on a laptop-sized page, in columns that give the
// rest of the table's width to the others.
TEST_F(PayingTest, LongTypesAndInvoiceNumbersReadWhole) {
    {
        auto db = test::open_main_db();
        // May comes last in calendar order, so this is row 3 of the pending list.
        test::insert_monthly_fee(db, {.student_id = stay.student_id,
                                      .month = "May",
                                      .year = 2026,
                                      .room_id = stay.room_id,
                                      .amount = 1500,
                                      .type = "Wi-Fi Internet (Unlimited Fibre)"});
        // Stored straight as a payment, without paying a fee, so the four rent rows stay pending.
        test::insert_payment(
            db, {.allocation_id = stay.allocation_id, .invoice_number = "INV-20260907000000-4811"});
    }
    open_page();
    page->resize(1230, 700);
    QApplication::processEvents();
    // The cell's wanted width against the column's real one: a cell that wants more is shown cut.
    const auto whole = [](QTreeWidget* tree, int row, int column) {
        return tree->sizeHintForIndex(tree->model()->index(row, column)).width() <= tree->columnWidth(column);
    };
    ASSERT_EQ(pending->topLevelItemCount(), 4);
    EXPECT_TRUE(whole(pending, 3, 1)) << pending->columnWidth(1);
    ASSERT_EQ(receipts->topLevelItemCount(), 1);
    for (int c = 0; c < receipts->columnCount(); ++c) EXPECT_TRUE(whole(receipts, 0, c)) << "column " << c;
}

// A walk-in guest's name is stored as typed: 10,000 characters must not push the fee table and the buttons
// off a 1366x768 screen (the page beside the sidebar), and the name reads whole in its tooltips.
TEST_F(PaymentPageTest, AVeryLongNameKeepsThePageOnTheScreen) {
    const QString name(10000, QChar('W'));
    {
        auto db = test::open_main_db();
        auto stay = test::insert_stay(db, {.full_name = name.toStdString()});
        test::insert_rent_fee(db, stay, 1000);
    }
    open_page();
    const QSize content(1366 - 135, 768 - 40);
    page->resize(content);
    QApplication::processEvents();
    // Qt does not shrink a shown window below the minimum its layout asks for, so a name that
    // raised this minimum would make the page wider than the space it is given.
    EXPECT_LE(page->minimumSizeHint().width(), content.width());
    EXPECT_EQ(page->size(), content);
    for (const char* name :
         {"studentChoice", "fullNameValue", "pendingFeesTable", "processPaymentButton",
          "generateReceiptButton", "previewReceiptButton", "receiptsTable", "selectedTotalLabel"}) {
        auto* w = test::child<QWidget>(page.get(), name);
        // Moves the widget's rectangle into page coordinates, as its own position counts from its
        // direct parent.
        const QRect r(w->mapTo(page.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), content).contains(r))
            << name << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    auto* choice = test::child<QComboBox>(page.get(), "studentChoice");
    // The choice keeps the full text as its entry and its tooltip; it may cut what it paints, but
    // not what it holds.
    const QString entry = name + QString(" (ID: 1, Roll: R-1)");
    EXPECT_EQ(choice->currentText(), entry);
    EXPECT_EQ(choice->itemData(0, Qt::ToolTipRole).toString(), entry);
    auto* label = test::child<QLabel>(page.get(), "fullNameValue");
    EXPECT_EQ(label->toolTip(), name);
    // The label, unlike the choice, holds a shortened text that ends in an ellipsis (U+2026) and
    // leaves the full name to the tooltip.
    EXPECT_LT(label->text().size(), 1000);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().right(5).toStdString();

    // That student can be paid.
    tick({0});
    test::click(page.get(), "processPaymentButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Payment processed successfully!"));
}

}  // namespace
