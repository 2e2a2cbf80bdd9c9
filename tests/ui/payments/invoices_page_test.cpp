/*
 * Drives the invoices page over a seeded database and checks what a clerk sees, what reaches the
 * log and the receipt table, and how the two lists share the screen. The fixture logs the clerk
 * in, fixes the time and stores two students, one of them with an old and a new payment. A test
 * may store more rows before open_page(), which builds the page and looks up its two lists.
 * Choosing a student then fills the invoice list, and the receipt buttons act on the invoice
 * picked there. Messages and opened files are read back through dialogs and desktop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <tuple>

#include "session/currency.h"
#include "session/state.h"
#include "support/db_check.h"
#include "support/payment_seed.h"
#include "support/pdf_reader.h"
#include "support/seed_hostel.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "ui/payments/invoices_page.h"
#include "util/clock.h"
#include "util/paths.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Student 1 is Sara Khan, who owes a fee and has two payments; student 2 is Ali Raza, who owes
// nothing. The tests rely on these ids, and on 3 being the next one given out.
class InvoicesPageTest : public test::AppTest {
protected:
    // gtest calls just this override, so the base part has to be called by hand, before anything
    // is stored.
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("clerk", "Staff", 1);
        test::seed_hostel("Maple House");
        auto db = test::open_main_db();
        stay = test::insert_stay(db);
        test::insert_monthly_fee(db, {.student_id = stay.student_id, .room_id = stay.room_id});
        auto other =
            test::insert_stay(db, {.full_name = "Ali Raza", .roll_number = "AR-5", .room_number = "102"});
        (void)other;
        // The older payment hangs on a stay that has ended, in another room. It must still be
        // listed for Sara, so the page has to gather payments over her stays and not from the
        // current one alone.
        const auto ended = test::insert_second_stay(db, stay.student_id, "301", "Ended");
        // The status is stored in lower case on purpose of the list check: the page shows "paid"
        // here and "Paid" for the payment below, each as stored.
        old_id = test::insert_payment(db, {.allocation_id = ended,
                                           .invoice_number = "INV-20250201100000-0001",
                                           .created_date = "2025-02-01 10:00:00",
                                           .total_amount = 1500,
                                           .amount_with_discount = 1500,
                                           .status = "paid"});
        // 12,000 less 12.5 % is 12,000 - 1,500 = 10,500. The result is passed in beside the
        // percentage, so the three figures have to be kept in step by hand.
        new_id = test::insert_payment(db, {.allocation_id = stay.allocation_id,
                                           .invoice_number = "INV-20260301090000-0002",
                                           .created_date = "2026-03-01 09:00:00",
                                           .total_amount = 12000,
                                           .discount_percentage = 12.5,
                                           .amount_with_discount = 10500});
    }
    // The lists are found by object name, and findChild gives null for a name it does not find, so
    // a list renamed in the page has to be renamed here too.
    void open_page() {
        page = std::make_unique<ui::InvoicesPage>(nullptr, "");
        page->resize(1400, 800);
        page->show();
        students = page->findChild<QTreeWidget*>("studentsTable");
        invoices = page->findChild<QTreeWidget*>("invoicesTable");
    }
    QString label(const char* name) { return test::child<QLabel>(page.get(), name)->text(); }
    // A payment of 12.5 % discount, as the lists of wide rows hold them.
    static void insert_invoice(SQLite::Database& db, test::Id allocation, const std::string& number,
                               const std::string& type, const std::string& method, const std::string& status,
                               double total) {
        // The factor 0.875 is 1 - 12.5 / 100 and belongs to the percentage above it: 125,000
        // becomes 109,375. Change the two together.
        test::insert_payment(db, {.allocation_id = allocation,
                                  .invoice_number = number,
                                  .created_date = "2026-03-15 12:34:56",
                                  .total_amount = total,
                                  .discount_percentage = 12.5,
                                  .amount_with_discount = total * 0.875,
                                  .status = status,
                                  .payment_type = type,
                                  .payment_method = method});
    }
    // Clicks the row as a user would. The item's rectangle is in viewport coordinates, so the
    // viewport gets the click and not the tree. A failed ASSERT returns from this helper alone,
    // and the calling test runs on.
    void pick_invoice(int row) {
        auto* item = invoices->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(invoices->viewport(), Qt::LeftButton, {}, invoices->visualItemRect(item).center());
    }

    // Starts before SetUp() and, being declared ahead of the page, ends after it, so the page
    // spends its whole life under the fixed time.
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    test::Stay stay;
    test::Id old_id = 0, new_id = 0;
    // Owns the page and, through Qt's parent tree, both lists pointed to below. Those pointers
    // dangle once the page is reset, until open_page() sets them again.
    std::unique_ptr<ui::InvoicesPage> page;
    QTreeWidget* students = nullptr;
    QTreeWidget* invoices = nullptr;
};

TEST_F(InvoicesPageTest, ListsAStudentsPaymentsWithTotalsAndFilters) {
    open_page();
    EXPECT_TRUE(test::has_log("Open Invoices Page", "Invoice management page opened"));
    EXPECT_EQ(test::log_entries().back()[0], "clerk");
    EXPECT_EQ(label("studentCountLabel"), "2 student(s)");
    EXPECT_EQ(label("totalPaidLabel"), "Rs 0.00");
    EXPECT_EQ(invoices->topLevelItemCount(), 0);
    // Ali comes before Sara although his id is higher, so the list is not in order of id.
    ASSERT_EQ(test::table_rows(students),
              (std::vector<QStringList>{{"2", "Ali Raza", "AR-5", "102", "Paid"},
                                        {"1", "Sara Khan", "R-1", "101", "Unpaid"}}));
    EXPECT_EQ(students->topLevelItem(1)->foreground(1).color(), QColor("#C0392B"));

    test::select_row(students, "1");
    // Newest first, whatever the order of storing. The time of day is dropped from the date, and a
    // payment without a discount reads "0.0%".
    ASSERT_EQ(
        test::table_rows(invoices),
        (std::vector<QStringList>{{"□", "INV-20260301090000-0002", "2026-03-01", "Monthly Rent", "Monthly",
                                   "Cash", "12,000.00", "12.5%", "10,500.00", "Paid", "Generate"},
                                  {"□", "INV-20250201100000-0001", "2025-02-01", "Monthly Rent", "Monthly",
                                   "Cash", "1,500.00", "0.0%", "1,500.00", "paid", "Generate"}}));
    // The amounts after discount add up to this figure, 10,500 + 1,500; those before discount
    // would give 13,500.
    EXPECT_EQ(label("totalPaidLabel"), "Rs 12,000.00");
    EXPECT_EQ(label("totalUnpaidLabel"), "Rs 0.00");
    EXPECT_EQ(label("invoiceCountLabel"), "2 invoice(s)");
    EXPECT_EQ(label("statusLabel"), "Invoices loaded for Sara Khan");

    // This bound keeps the payment of 2026-03-01 and drops the one of 2025-02-01.
    test::type_into(page.get(), "fromDateEntry", "2026-01-01");
    test::click(page.get(), "filterButton");
    EXPECT_EQ(invoices->topLevelItemCount(), 1);
    // A bound that is no date is refused by the date rule, as is a day its month lacks.
    for (const char* bad : {"not a date", "2026-02-30"}) {
        // Forgets the dialogs of the round before, so that the single one expected below belongs
        // to this date.
        dialogs.clear();
        test::type_into(page.get(), "fromDateEntry", bad);
        test::click(page.get(), "filterButton");
        // A refused bound leaves the list empty instead of showing rows under a filter that could
        // not be applied.
        EXPECT_EQ(invoices->topLevelItemCount(), 0) << bad;
        ASSERT_EQ(dialogs.shown().size(), 1u) << bad;
        EXPECT_EQ(dialogs.last().title, "Invalid Date");
        EXPECT_EQ(
            dialogs.last().text,
            QString("\"%1\" is not a date. Type the date as yyyy-MM-dd, for example 2004-05-10.").arg(bad));
    }
    test::click(page.get(), "clearFiltersButton");
    EXPECT_EQ(invoices->topLevelItemCount(), 2);
    // Both invoices are paid, so nothing matches. The choice takes effect at once, without the
    // filter button.
    test::choose(page.get(), "invoiceStatusChoice", "Unpaid");
    EXPECT_EQ(invoices->topLevelItemCount(), 0);
    EXPECT_TRUE(test::has_log("Load Invoices", "Student ID 1 | 0 invoices | Status: Unpaid | Method: All"));
    test::click(page.get(), "clearFiltersButton");
    // Part of a number is enough: "0001" ends the older invoice and does not occur in the newer
    // one.
    test::type_into(page.get(), "invoiceSearchEntry", "0001");
    EXPECT_EQ(invoices->topLevelItemCount(), 1);

    // This filter works on the students: Sara still owes her fee, so Ali alone is left.
    test::choose(page.get(), "studentFilterChoice", "All Paid");
    EXPECT_EQ(label("studentCountLabel"), "1 student(s)");
}

// One page is taken through the whole life of a receipt, so the counts of files, receipt rows and
// opened documents build on the steps before them. Row 0 is the invoice of 12,000 and row 1 the
// older one.
TEST_F(InvoicesPageTest, GeneratesRecordsAndOpensTheSelectedReceipt) {
    open_page();
    test::click(page.get(), "generateInvoiceButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Please select an invoice first."));
    test::select_row(students, "1");

    // No file yet: the question offers to draw it, "No" leaves everything as it is.
    pick_invoice(1);
    EXPECT_EQ(invoices->topLevelItem(1)->text(0), "✓");
    EXPECT_EQ(label("statusLabel"), "Invoice selected: INV-20250201100000-0001");
    // The answer has to be queued before the click, because the question comes up while the click
    // is still being handled.
    dialogs.next_answer(Answer::No);
    test::click(page.get(), "viewReceiptButton");
    EXPECT_EQ(dialogs.last().kind, BoxKind::YesNo);
    EXPECT_EQ(dialogs.last().text, "No receipt file found for this invoice.\nGenerate one now?");
    EXPECT_TRUE(desktop.opened.isEmpty());

    pick_invoice(0);
    test::click(page.get(), "generateInvoiceButton");
    test::select_row(invoices, "□");  // drawn a second time: still one receipt row
    test::click(page.get(), "generateInvoiceButton");
    const auto file = util::receipts_dir() / "INV-20260301090000-0002.pdf";
    EXPECT_TRUE(dialogs.shown_with(
        BoxKind::Information,
        QString::fromStdString("Invoice generated successfully!\nSaved to:\n" + file.string())));
    auto db = test::open_main_db();
    // Two drawings of one payment must leave one row with its id and path. Values are compared as
    // text, hence to_string.
    EXPECT_EQ(test::rows(db, "SELECT payment_id, file_path FROM payment_receipts"),
              (Rows{{std::to_string(new_id), file.string()}}));
    EXPECT_EQ(invoices->topLevelItemCount(), 2);
    EXPECT_EQ(invoices->topLevelItem(0)->text(10), "Available");
    const auto pdf = test::read_pdf(file.string());
    // The receipt is 80 mm wide, with half a millimetre allowed for rounding. It writes the
    // discount with a space, "12.5 %", unlike the list.
    EXPECT_NEAR(pdf.width_mm, 80, 0.5);
    EXPECT_NE(pdf.text.find("12.5 %"), std::string::npos);
    EXPECT_NE(pdf.text.find("Rs 10,500.00"), std::string::npos);

    pick_invoice(0);
    test::click(page.get(), "viewReceiptButton");
    // The whole list of opened files is compared, which also shows that drawing the receipt twice
    // opened nothing.
    EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(file.string())});
    EXPECT_TRUE(test::has_log("View Receipt (Invoices)", "Invoice INV-20260301090000-0002"));

    // "Yes" draws the missing one and records it.
    pick_invoice(1);
    // No answer is queued this time, so the question gets the default one, which has to count as
    // "Yes" for the file to appear.
    test::click(page.get(), "viewReceiptButton");
    EXPECT_TRUE(std::filesystem::exists(util::receipts_dir() / "INV-20250201100000-0001.pdf"));
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM payment_receipts"), 2);

    pick_invoice(0);
    // Clearing has two parts to undo: the selection held by the list, and the mark in column 0,
    // which is plain text.
    test::click(page.get(), "clearSelectionButton");
    EXPECT_TRUE(invoices->selectedItems().isEmpty());
    EXPECT_EQ(invoices->topLevelItem(0)->text(0), "□");
    EXPECT_EQ(label("statusLabel"), "Selection cleared");
}

// The invoice number becomes the file name, so "../../escape" would put the PDF two folders above
// the receipts. Viewing and generating must both end in an error, with no receipt row stored and
// nothing opened.
TEST_F(InvoicesPageTest, AnInvoiceNumberThatCannotNameAFileIsRefused) {
    test::exec_main("UPDATE payment SET invoice_number = '../../escape' WHERE payment_id = " +
                    std::to_string(new_id));
    open_page();
    test::select_row(students, "1");
    pick_invoice(0);
    test::click(page.get(), "viewReceiptButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "Could not open receipt:"));
    test::click(page.get(), "generateInvoiceButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "Failed to generate invoice:"));
    EXPECT_TRUE(test::has_log("Generate Invoice Failed"));
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM payment_receipts"), 0);
    EXPECT_TRUE(desktop.opened.isEmpty());
}

// On a laptop and a wide screen (the page beside the sidebar) the two panels are equally wide. The students
// list shows every column without scrolling sideways, names giving way on a laptop. Every invoice column
// reads whole, dates, cycles and methods included; only a long payment type, a free text, is cut at a
// readable length with its whole text as tooltip. Where the panel is narrower than that, the invoices
// list scrolls sideways and each column fits its view, unless the type, the method and the invoice number
// giving way bring every column into view, as they do on the wide screen.
TEST_F(InvoicesPageTest, PanelsAreEqualAndEveryInvoiceColumnReadsWhole) {
    const std::string long_type =
        "Rent Adjustment \u2014 stay shortened by two weeks after the exam schedule moved";
    {
        auto db = test::open_main_db();
        const auto guest = test::insert_stay(db, {.full_name = "Muhammad Abdul Rehman Siddiqui Qureshi",
                                                  .roll_number = "BSCS-0142",
                                                  .room_number = "B-204"});
        test::insert_monthly_fee(db, {.student_id = guest.student_id, .room_id = guest.room_id});
        // The tuples need one common type to form a list. Literals decay to const char*, so the
        // long text is passed as c_str(), which stays valid because long_type outlives the loop.
        for (const auto& [number, type, method, status] :
             {std::tuple{"INV-20260315-123456-1251", "Rent & Security Deposit", "Bank Transfer", "Unpaid"},
              std::tuple{"INV-20260315-123456-1252", "Overstay Rent & Meal", "Cash", "Partial"},
              std::tuple{"INV-20260402-093015-1388", "Monthly Rent", "Online", "Paid"},
              std::tuple{"INV-20260402-093015-1389", long_type.c_str(), "Online", "Paid"}})
            insert_invoice(db, guest.allocation_id, number, type, method, status, 125000);
    }
    open_page();
    test::select_row(students, "3");
    ASSERT_EQ(invoices->topLevelItemCount(), 4);
    // The page decides the order of rows, so the long one is looked up. The loop has no other end:
    // it counts on the row being among the four checked above.
    int long_row = 0;
    while (invoices->topLevelItem(long_row)->text(3) != QString::fromStdString(long_type)) ++long_row;
    // A cell reads whole when its column is at least as wide as the cell asks to be.
    const auto whole = [](QTreeWidget* tree, int row, int c) {
        return tree->sizeHintForIndex(tree->model()->index(row, c)).width() <= tree->columnWidth(c);
    };

    struct Case {
        QSize screen;
        std::vector<int> whole_students;  // the students' columns whose every cell reads whole
        std::vector<int> giving_way;      // the invoices' columns cut to bring every column into view
    };
    // Columns count from 0. On the laptop the students' column 1, the name, may be cut; on the
    // wide screen the invoices' columns 1, 3 and 5 may: number, type and method.
    const Case cases[] = {{{1366, 768}, {0, 2, 3, 4}, {}}, {{1920, 1080}, {0, 1, 2, 3, 4}, {1, 3, 5}}};
    for (const auto& [screen, whole_students, giving_way] : cases) {
        SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        // Leaves the page 1231x728 of the laptop screen and 1785x1040 of the wide one.
        page->resize(screen - QSize(135, 40));
        // Layout work waits in the event queue, so it has to run before anything is measured.
        QApplication::processEvents();
        QWidget* left = page->findChild<QWidget*>("studentsPanel");
        QWidget* right = page->findChild<QWidget*>("invoicesPanel");
        // An odd width cannot be halved, hence the one pixel of difference.
        EXPECT_LE(std::abs(left->width() - right->width()), 1) << left->width() << " " << right->width();
        EXPECT_LE(right->geometry().right(), page->width());

        EXPECT_EQ(students->horizontalScrollBar()->maximum(), 0);
        for (int c : whole_students) {
            EXPECT_GE(students->columnWidth(c), students->header()->sectionSizeHint(c)) << "heading " << c;
            for (int row = 0; row < students->topLevelItemCount(); ++row)
                EXPECT_TRUE(whole(students, row, c)) << "row " << row << " column " << c;
        }

        for (int c = 0; c < invoices->columnCount(); ++c) {
            EXPECT_GE(invoices->columnWidth(c), invoices->header()->sectionSizeHint(c)) << "heading " << c;
            // A column wider than the view could not be seen whole at any scroll position.
            EXPECT_LE(invoices->columnWidth(c), invoices->viewport()->width()) << "column " << c;
            // These columns are excused from showing their cells whole, but their headings have
            // been checked just above.
            if (std::find(giving_way.begin(), giving_way.end(), c) != giving_way.end()) continue;
            for (int row = 0; row < invoices->topLevelItemCount(); ++row) {
                if (row == long_row && c == 3) continue;
                EXPECT_TRUE(whole(invoices, row, c)) << "row " << row << " column " << c;
            }
        }
        EXPECT_FALSE(whole(invoices, long_row, 3));  // the long type is cut, its whole text the tooltip
    }
    const QRect cell = invoices->visualRect(invoices->model()->index(long_row, 3));
    // Asks for the tooltip as a resting mouse would, with the position given both in the viewport
    // and on the screen. The page still has the wide size of the last round.
    QHelpEvent help(QEvent::ToolTip, cell.center(), invoices->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(invoices->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(long_type));
}

// On a wide screen every invoice column is in view, with long names in any script and either currency: the
// free texts give way before the list scrolls. On a laptop the list still scrolls sideways, every column
// whole but for a long payment type.
TEST_F(InvoicesPageTest, AtTheWideScreenEveryInvoiceColumnIsInView) {
    const std::string long_type =
        "Rent Adjustment \u2014 stay shortened by two weeks after the exam schedule moved";
    test::Id guest_student = 0;
    {
        auto db = test::open_main_db();
        const char* const names[] = {"Zoë-Amélie Hernández-Fürstenberg de la Peña",
                                     "Çağrı Özdemir-Şahinoğlu Gülşen İlkay",
                                     "عبدالرحمن محمد عبدالله الهاشمي",
                                     "محمد عبدالرحمٰن صدیقی قریشی",
                                     "Абдурахмонова Зарина Константиновна",
                                     "欧阳娜娜王小明李华张伟"};
        int n = 0;
        for (const char* name : names) {
            // n gives the roll numbers BSCS-0140 to BSCS-0145. It is already raised when the
            // invoices below are stored, so the first guest's numbers end in 1, as in
            // INV-20260315123456-1251, and none comes up twice.
            const auto guest = test::insert_stay(db, {.full_name = name,
                                                      .roll_number = "BSCS-014" + std::to_string(n++),
                                                      .room_number = "Dorm-401A"});
            test::insert_monthly_fee(db, {.student_id = guest.student_id, .room_id = guest.room_id});
            // Keeps the first guest, whose invoices are the ones opened below; the other names
            // matter for the width of the students list.
            if (!guest_student) guest_student = guest.student_id;
            for (const auto& [number, type, method, status] :
                 {std::tuple{"INV-20260315123456-125", "Rent & Security Deposit", "Bank Transfer", "Unpaid"},
                  std::tuple{"INV-20260315123456-126", "Overstay Rent & Meal", "Cash", "Partial"},
                  std::tuple{"INV-20260402093015-138", long_type.c_str(), "Online", "Paid"}})
                insert_invoice(db, guest.allocation_id, number + std::to_string(n), type, method, status,
                               1250000);
        }
    }
    struct Case {
        const char* symbol;
        QSize screen;
        bool scrolls;
    };
    const Case cases[] = {{"؋", {1920, 1080}, false},
                          {"Rs", {1920, 1080}, false},
                          {"؋", {1366, 768}, true},
                          {"Rs", {1366, 768}, true}};
    for (const auto& [symbol, screen, scrolls] : cases) {
        SCOPED_TRACE(std::string(symbol) + " " + std::to_string(screen.width()));
        // The symbol is shared session state. It is set before the page is built, so that the page
        // lays out its amounts with it from the start.
        session::currency_state().currency_symbol = symbol;
        open_page();
        page->resize(screen - QSize(135, 40));  // beside the sidebar, under the header
        test::select_row(students, QString::number(guest_student));
        QApplication::processEvents();
        ASSERT_EQ(invoices->topLevelItemCount(), 3);
        QHeaderView* header = invoices->header();
        const int view = invoices->viewport()->width();
        if (!scrolls) {
            EXPECT_EQ(invoices->horizontalScrollBar()->maximum(), 0);
            for (int c = 0; c < invoices->columnCount(); ++c) {
                // The left edge counts from the visible part of the list, so a column is in view
                // when it starts at 0 or later and ends within the viewport. Headings must fit;
                // cells are not measured, as the free texts may be cut.
                const int left = header->sectionViewportPosition(c);
                EXPECT_GE(left, 0) << "column " << c;
                EXPECT_LE(left + header->sectionSize(c), view) << "column " << c;
                EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "heading " << c;
            }
        } else {
            EXPECT_GT(invoices->horizontalScrollBar()->maximum(), 0);
            for (int c = 0; c < invoices->columnCount(); ++c)
                for (int row = 0; row < invoices->topLevelItemCount(); ++row) {
                    // Exempts the long type by its text, so the same column is still checked in
                    // the other two rows.
                    if (invoices->topLevelItem(row)->text(c) == QString::fromStdString(long_type)) continue;
                    EXPECT_LE(invoices->sizeHintForIndex(invoices->model()->index(row, c)).width(),
                              invoices->columnWidth(c))
                        << "row " << row << " column " << c;
                }
        }
        // Without this, the next open_page() would build its page while the old one still lives,
        // since the assignment destroys the old page last.
        page.reset();
    }
}

}  // namespace
