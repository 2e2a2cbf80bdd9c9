/*
 * Drives the check-out page as a signed-in user would, then compares what the page shows with what
 * the database and the activity log hold. The fixture seeds one student with one active allocation
 * under a fixed clock. A test adds dues where it needs them, opens the page for a role, selects
 * the allocation's row and clicks. Role and dues are in place before the page is built, because
 * the page shows what it finds then. Widgets are found by object name, so renaming one in the page
 * breaks these tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "session/state.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/long_texts.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/checkout/checkout_navigation_page.h"
#include "ui/checkout/checkout_page.h"
#include "ui/checkout/fee_decision_dialog.h"
#include "ui/widgets/elided_text.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

class CheckoutPageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The stored checkout date follows this clock, which is why the first test can expect
        // exactly 2026-03-15.
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-15 10:00:00");
        auto db = store::connect_db();
        g = insert_ground(db, {}, {}, 2, "101");
        student = insert_student(db, {.full_name = "Sara Khan", .status = "Active"});
        // With each bed Occupied from the start, a bed that reads Available later was freed by the
        // check-out and not left that way by the seed.
        db.exec("UPDATE bed SET status = 'Occupied'");
        // Deposit and advance differ so that the final amount tells which was counted: without
        // dues, 500 means the deposit alone, while 600 would mean both.
        stay = insert_allocation(db, {.student_id = student,
                                      .room_id = g.room_id,
                                      .bed_id = g.first_bed_id,
                                      .meal_id = g.meal_id,
                                      .allocation_date = "2026-02-01",
                                      .expected_checkout_date = "2026-06-30",
                                      .rent_amount = 12000,
                                      .security_deposit = 500,
                                      .advance_paid = 100});
    }
    // Signs in before building the page, which is handed only the user name, so the role has to
    // come from the session. A second call replaces the former page, and tree is looked up again
    // because the old pointer dies with the old page.
    void open_as(const std::string& role) {
        session::set_logged_in("sam", role, 1);
        page = std::make_unique<ui::CheckoutPage>(nullptr, "sam");
        page->resize(1366, 700);
        page->show();
        tree = child<QTreeWidget>(page.get(), "allocationsTree");
    }
    QString text(const char* name) { return child<QLabel>(page.get(), name)->text(); }
    // Null is a valid answer: the page has no such button before a row is selected, or when the
    // role may not check the student out.
    QPushButton* checkout_button() { return page->findChild<QPushButton*>("checkoutButton"); }
    // Keeps the new row's id in fee for fee_status() to read, so a second call makes fee_status()
    // follow the later row.
    void add_unpaid_fee(double amount) {
        auto db = store::connect_db();
        fee = insert_monthly_fee(
            db,
            {.student_id = student, .month = "March", .year = 2026, .room_id = g.room_id, .amount = amount});
    }
    // Has no WHERE clause, so it relies on the fixture's allocation being the only row in the
    // table.
    std::string allocation_status() {
        auto db = open_main_db();
        return scalar(db, "SELECT allocation_status FROM allocation");
    }
    std::string fee_status() {
        auto db = open_main_db();
        return scalar(db, "SELECT status FROM monthly_fees WHERE fee_id = " + std::to_string(fee));
    }
    // Declared ahead of page because members are destroyed in reverse order: the page goes first,
    // while the time is still fixed.
    std::unique_ptr<util::ScopedFixedClock> clock;
    Ground g;
    Id student = 0, stay = 0, fee = 0;
    std::unique_ptr<ui::CheckoutPage> page;
    // Owned by page, so it is valid only until the next open_as().
    QTreeWidget* tree = nullptr;
};

TEST_F(CheckoutPageTest, ManagerChecksOutAStudentWithoutDues) {
    open_as("Manager");
    EXPECT_EQ(table_rows(tree), (std::vector<QStringList>{{QString::number(stay), "Sara Khan", "101", "1",
                                                           "2026-02-01", "2026-06-30", "12000.0"}}));
    EXPECT_EQ(text("valueStudentName"), "Not selected");
    EXPECT_EQ(checkout_button(), nullptr);

    select_row(tree, QString::number(stay));
    EXPECT_EQ(text("valueRoomBed"), "101 / Bed 1");
    EXPECT_EQ(text("valueAdvance"), "Rs 100.00");
    EXPECT_EQ(text("pendingLabel"), "Rs 0.00");
    // The advance was already taken off the first fee row: only the deposit comes back.
    EXPECT_EQ(text("finalLabel"), "Rs 500.00 \n(Refund to student)");
    ASSERT_NE(checkout_button(), nullptr);
    EXPECT_TRUE(has_log("Checkout Permission Evaluated", "Role: Manager | Pending Amount: Rs 0.00"));

    // The spaces and line break around the remark must not reach the database: the row is expected
    // to hold the trimmed text.
    child<QTextEdit>(page.get(), "remarksText")->setPlainText("  Room left clean \n");
    click(page.get(), "checkoutButton");
    EXPECT_EQ(allocation_status(), "Checked Out");
    auto db = open_main_db();
    EXPECT_EQ(rows(db, "SELECT checkout_date, remarks FROM allocation"),
              (std::vector<std::vector<std::string>>{{"2026-03-15", "Room left clean"}}));
    EXPECT_EQ(scalar(db, "SELECT status FROM student"), "Checked out");
    EXPECT_EQ(scalar(db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(g.first_bed_id)),
              "Available");
    EXPECT_EQ(dialogs.last().title, "Checkout Successful");
    EXPECT_TRUE(has_log("Student Checked Out",
                        "Amount Left Rs 500.00 (refund to student) | Fee Status: No "
                        "outstanding fees (settled)"));
    // The page reloads itself after the check-out, so the row is gone and the details are back to
    // their unselected state without a new open_as().
    EXPECT_TRUE(table_rows(tree).empty());
    EXPECT_EQ(text("valueStudentName"), "Not selected");
    EXPECT_EQ(text("statusLine"), "Loaded 0 active allocations");
}

// Where the texts leave room, the list's columns take at least their parts of its width, on a laptop and on
// a wide screen, and the name takes what is left (texts that need more are the list columns test's); the
// remarks box is one line high.
TEST_F(CheckoutPageTest, ColumnsTakeTheirPartsOfTheListsWidthAndTheRemarksBoxIsOneLineHigh) {
    open_as("Admin");
    // The seven shares add up to 1.00, in column order. Column 1 is the name, with a quarter of
    // the width as its least.
    const double shares[] = {0.08, 0.25, 0.10, 0.08, 0.15, 0.18, 0.16};
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.width()));
        page->resize(screen - QSize(135, 40));
        QApplication::processEvents();
        // Ten pixels a column are set aside before the shares apply. A list 1070 wide shares out
        // 1000, so column 0 needs at least 80 and column 1 at least 250.
        const int shared = tree->width() - 10 * 7;
        int used = 0;
        for (int c = 0; c < 7; ++c) {
            EXPECT_GE(tree->columnWidth(c), int(shared * shares[c])) << "column " << c;
            used += tree->columnWidth(c);
        }
        // The columns must fill the viewport exactly: less would leave a gap at the right, more
        // would need sideways scrolling.
        EXPECT_EQ(used, tree->viewport()->width());
    }
    auto* remarks = child<QTextEdit>(page.get(), "remarksText");
    const int line = remarks->fontMetrics().lineSpacing();
    EXPECT_GE(remarks->viewport()->height(), line);
    EXPECT_LT(remarks->viewport()->height(), 2 * line);
}

// A name longer than the details have room for shows elided, whole in its tooltip, on a laptop's page; the
// check-out still asks about and reports the whole name.
TEST_F(CheckoutPageTest, ANameCutInTheDetailsIsCheckedOutByItsWholeName) {
    for (const QString& name : long_texts()) {
        SCOPED_TRACE(name.toStdString());
        // The previous name's round checked this same allocation out, so it has to be active again
        // to appear in the list.
        exec_main("UPDATE allocation SET allocation_status = 'Active'");
        {
            auto db = store::connect_db();
            // Binding the name keeps quotes and other special characters in it from changing the
            // SQL.
            SQLite::Statement rename(db, "UPDATE student SET full_name = ?");
            rename.bind(1, name.toStdString());
            rename.exec();
        }
        // Dialogs recorded for the previous name would otherwise still be there when this round
        // looks for its own.
        dialogs.clear();
        open_as("Admin");
        select_row(tree, QString::number(stay));
        QApplication::processEvents();
        auto* shown = child<ui::ElidedLabel>(page.get(), "valueStudentName");
        EXPECT_EQ(shown->full_text(), name);
        // The tooltip matters only when the label really shows less than the name; a name that
        // fits skips this check.
        if (shown->text() != name) {
            EXPECT_EQ(shown->toolTip(), name);
        }
        click(page.get(), "checkoutButton");
        EXPECT_TRUE(dialogs.shown_with(BoxKind::YesNo, "checkout " + name + "?"));
        EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, name + " has been successfully checked out!"));
        EXPECT_EQ(allocation_status(), "Checked Out");
    }
}

TEST_F(CheckoutPageTest, ManagerIsNotOfferedCheckoutWhileFeesAreUnpaid) {
    add_unpaid_fee(1200);
    open_as("Manager");
    select_row(tree, QString::number(stay));
    EXPECT_EQ(text("pendingLabel"), "Rs 1,200.00");
    // The deposit is set against the dues: 500 - 1200 = -700, shown as a positive amount with the
    // side that owes it.
    EXPECT_EQ(text("finalLabel"), "Rs 700.00 \n(Student owes)");
    EXPECT_EQ(checkout_button(), nullptr);
    // The log entry goes with the offer of the button, so a Manager who is refused leaves no such
    // entry.
    EXPECT_FALSE(has_log("Checkout Permission Evaluated"));
}

TEST_F(CheckoutPageTest, AdminDecidesWhatBecomesOfUnpaidFees) {
    struct Case {
        const char* button;
        std::string allocation, fee, fee_status_log;
    };
    // Aborting must change nothing, while the other two choices both check the student out and
    // differ only in what the fee row becomes.
    for (const Case& c :
         {Case{"abortButton", "Active", "unpaid", ""},
          Case{"keepUnpaidButton", "Checked Out", "unpaid", "Outstanding fees kept as UNPAID"},
          Case{"cancelFeesButton", "Checked Out", "cancelled", "Outstanding fees marked CANCELLED"}}) {
        SCOPED_TRACE(c.button);
        exec_main("UPDATE allocation SET allocation_status = 'Active'");
        // Leaves the new fee as the only one, so the dialog's total stays at 1,200.00 instead of
        // growing with each case.
        exec_main("DELETE FROM monthly_fees");
        add_unpaid_fee(1200);
        open_as("Admin");
        select_row(tree, QString::number(stay));
        ASSERT_NE(checkout_button(), nullptr);
        click(page.get(), "checkoutButton");
        QDialog* d = open_dialog(page.get(), "feeDecisionDialog");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(child<QLabel>(d, "feeDecisionText")->text(),
                  "There are unpaid fees:\n\nMonthly: Rs 1,200.00\nDaily:   Rs 0.00\n" + QString(34, '-') +
                      "\nTotal:   Rs 1,200.00\n\nWhat do you want to do?");
        click(d, c.button);
        // Lets the closed dialog's deferred deletion happen before the next case opens another of
        // the same name.
        flush_deletes();
        EXPECT_EQ(allocation_status(), c.allocation);
        EXPECT_EQ(fee_status(), c.fee);
        if (!c.fee_status_log.empty()) {
            // The log is not cleared between cases, but each fee status text is different, so an
            // earlier entry cannot match. The amount stays at 700.00 owed even when the fees are
            // cancelled.
            EXPECT_TRUE(has_log("Student Checked Out",
                                "Amount Left Rs 700.00 (student owes) | Fee Status: " + c.fee_status_log));
        }
    }
}

TEST_F(CheckoutPageTest, ManagerWithStrayDailyDuesIsRefusedButNeverOfferedCancel) {
    // Dues on the other cycle's table are owed all the same: shown, and they stop a Manager's check-out.
    auto db = store::connect_db();
    // A due of 40 is well below the deposit of 500, so the refusal below rests on there being dues
    // and not on the student owing money in the end.
    insert_daily_fee(db, {.student_id = student, .room_id = g.room_id, .amount = 40});
    open_as("Manager");
    select_row(tree, QString::number(stay));
    EXPECT_EQ(text("pendingLabel"), "Rs 40.00");
    EXPECT_EQ(checkout_button(), nullptr);

    // Built directly, since the page gives this Manager no button that would lead to the dialog.
    // The false is what leaves out the cancel button.
    ui::FeeDecisionDialog dialog(nullptr, {.monthly = 0, .daily = 40}, false, {});
    EXPECT_EQ(dialog.findChild<QPushButton*>("cancelFeesButton"), nullptr);
    EXPECT_NE(dialog.findChild<QPushButton*>("keepUnpaidButton"), nullptr);
}

TEST_F(CheckoutPageTest, SectionOpensOnCheckoutAndKeepsStaffFromCheckedOutStudents) {
    session::set_logged_in("sam", "Staff", 1);
    ui::CheckoutNavigationPage section(nullptr, "sam");
    EXPECT_NE(section.current_page()->findChild<QTreeWidget*>("allocationsTree"), nullptr);
    auto* greyed = child<QPushButton>(&section, "checkedOutTab");
    EXPECT_FALSE(greyed->isEnabled());
    // It reads greyed out: none of the white text of an enabled tab.
    auto white_pixels = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 235) ++n;
        return n;
    };
    EXPECT_GT(white_pixels(child<QPushButton>(&section, "checkoutTab")), 20);
    EXPECT_EQ(white_pixels(greyed), 0);
    // A disabled button ignores the click, so the section must still be on the check-out page
    // afterwards.
    QTest::mouseClick(greyed, Qt::LeftButton);
    EXPECT_NE(section.current_page()->findChild<QTreeWidget*>("allocationsTree"), nullptr);
}

}  // namespace
