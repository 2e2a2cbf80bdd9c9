/*
 * Drives the checked-out students page and its detail pop-up through their real widgets, against a
 * freshly seeded database. The fixture fixes the clock, logs in and seeds rows before it builds
 * the page, so the page's first load already finds them. Tests pick a student by name in the list,
 * click buttons by object name, and read the outcome from widgets, recorded dialogs, the log, the
 * written PDF or the database. Rows that a test adds after the page is built need a refresh before
 * they can be selected.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <fstream>
#include <memory>

#include "session/state.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/long_texts.h"
#include "support/pdf_reader.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/checkout/checkout_details.h"
#include "util/clock.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

// Seeds two checked-out students and one active one. Sara carries an allocation, a checkout remark
// and three monthly fees; Omar has none of these, so he serves for the empty cases.
class CheckoutDetailsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Held as a member so the fixed time outlasts SetUp and covers the whole test, including
        // what the page does on later clicks.
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-15 10:00:00");
        // The role must be set before the page is built: under "Staff" the page has no student
        // list, and the lookup of the tree below depends on one.
        session::set_logged_in("sam", "Manager", 1);
        auto db = store::connect_db();
        g = insert_ground(db, {}, {.meal_type = "Lunch"}, 2, "101");
        sara = insert_student(db, {.full_name = "Sara Khan",
                                   .national_id = "35202-9",
                                   .phone = "0300-5551234",
                                   .status = "Checked out"});
        omar = insert_student(db, {.full_name = "Omar", .phone = "0311", .status = "Checked out"});
        // The negative case: this student must stay out of the list, which is why two rows are
        // expected from three students.
        insert_student(db, {.full_name = "Still Here", .status = "Active"});
        insert_allocation(db, {.student_id = sara,
                               .room_id = g.room_id,
                               .bed_id = g.first_bed_id,
                               .meal_id = g.meal_id,
                               .allocation_date = "2026-01-01",
                               .checkout_date = "2026-03-01",
                               .status = "Checked Out"});
        // The angle brackets and ampersand show whether the remark is handled as plain text. If it
        // were taken as markup, "<returned>" would be swallowed as a tag, and the pop-up and PDF
        // checks on the exact wording would fail.
        db.exec("UPDATE allocation SET remarks = 'Keys <returned> & room clean' WHERE student_id = " +
                std::to_string(sara));
        // One fee per status, each with its own amount: 500 paid, 300 cancelled, 200 unpaid. A fee
        // added to the wrong total therefore changes a figure that the pop-up test checks.
        insert_monthly_fee(db, {.student_id = sara,
                                .month = "January",
                                .year = 2026,
                                .room_id = g.room_id,
                                .amount = 500,
                                .status = "paid"});
        insert_monthly_fee(db, {.student_id = sara,
                                .month = "February",
                                .year = 2026,
                                .room_id = g.room_id,
                                .amount = 300,
                                .status = "cancelled"});
        insert_monthly_fee(db, {.student_id = sara,
                                .month = "March",
                                .year = 2026,
                                .room_id = g.room_id,
                                .amount = 200,
                                .status = "unpaid"});
        // Built last because the list is expected to be filled without a refresh; rows inserted
        // after this point would be absent from it.
        page = std::make_unique<ui::CheckoutDetails>(nullptr, "sam");
        page->show();
        tree = child<QTreeWidget>(page.get(), "studentsTree");
    }
    // Makes the row whose second column equals the name current. If several rows match, the last
    // one wins; if none does, the earlier selection stays, and a following click acts on that one.
    void focus(const QString& name) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(1) == name) tree->setCurrentItem(tree->topLevelItem(i));
    }
    // Members are destroyed in reverse order, so the page goes before the clock it may still read.
    std::unique_ptr<util::ScopedFixedClock> clock;
    Ground g;
    Id sara = 0, omar = 0;
    std::unique_ptr<ui::CheckoutDetails> page;
    // Owned by the page, so it is valid only while the page lives.
    QTreeWidget* tree = nullptr;
};

TEST_F(CheckoutDetailsTest, ListsAndSearchesCheckedOutStudents) {
    // Reads the tree afresh on each call, so the same helper serves before and after the search.
    auto names = [&] {
        QStringList out;
        for (const auto& r : table_rows(tree)) out << r[1];
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"Omar", "Sara Khan"}));
    EXPECT_TRUE(has_log("Load Checked-Out Students", "Loaded 2 checked-out students"));
    // "555" occurs in the middle of Sara's phone number, 0300-5551234, and in nothing seeded for
    // Omar, so this covers a match on the phone and inside a value.
    type_into(page.get(), "searchEntry", "555");
    click(page.get(), "searchButton");
    EXPECT_EQ(names(), (QStringList{"Sara Khan"}));
    EXPECT_TRUE(has_log("Search Checked-Out Student", "Search keyword: '555'"));

    // No row has been selected in this test, so the button must answer with a prompt instead of
    // opening a pop-up.
    click(page.get(), "viewDetailButton");
    EXPECT_EQ(dialogs.last().text, "Select a student to view");
}

TEST_F(CheckoutDetailsTest, TheListHasItsTitleRowsAndColumnsAndRefreshes) {
    EXPECT_EQ(child<QLabel>(page.get(), "pageTitle")->text(),
              QStringLiteral("🧍 Checked Out Student Details"));
    page->resize(1366, 700);
    // Lets the resize reach the tree's layout before its rows and columns are measured.
    QApplication::processEvents();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->visualItemRect(tree->topLevelItem(0)).height(), 80);
    EXPECT_EQ(tree->columnWidth(0), 60);
    for (int c = 1; c < tree->columnCount(); ++c) EXPECT_GE(tree->columnWidth(c), 120) << c;

    // A student checked out elsewhere shows after "⟳ Refresh", whatever the search field holds.
    {
        auto db = store::connect_db();
        insert_student(db, {.full_name = "Zara", .status = "Checked out"});
    }
    type_into(page.get(), "searchEntry", "Omar");
    click(page.get(), "searchButton");
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    click(page.get(), "refreshButton");
    QStringList names;
    for (const auto& r : table_rows(tree)) names << r[1];
    // Latest added comes first: Zara was inserted last and heads the list, which alphabetical
    // order would not give.
    EXPECT_EQ(names, (QStringList{"Zara", "Omar", "Sara Khan"}));
    EXPECT_TRUE(has_log("Load Checked-Out Students", "Loaded 3 checked-out students"));
}

TEST_F(CheckoutDetailsTest, ThePopupIsCentredAndFitsTheScreen) {
    focus("Sara Khan");
    click(page.get(), "viewDetailButton");
    auto* popup = page->findChild<ui::CheckedOutStudentPopup*>();
    ASSERT_NE(popup, nullptr);
    const QRect screen = popup->screen()->availableGeometry();
    ASSERT_LT(screen.height(), 820);  // the offscreen screen is smaller than the designed pop-up
    EXPECT_TRUE(screen.contains(popup->frameGeometry())) << popup->frameGeometry().height();
    // The width is 720 unless the screen is too narrow for it. At 800 pixels the limit is 784, so
    // 720 stands; at 700 it would be 684.
    EXPECT_EQ(popup->width(), std::min(720, screen.width() - 16));
    // Centred with the room a window manager's borders and title bar take (none on this platform).
    EXPECT_LE(std::abs(popup->frameGeometry().center().x() - screen.center().x()), 8);
    EXPECT_LE(std::abs(popup->frameGeometry().center().y() - screen.center().y()), 20);
    // What does not fit scrolls, and the download button stays inside.
    auto* scroll = popup->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QApplication::processEvents();
    // The scroll range must cover whatever the viewport cannot show: content needing 1000 pixels
    // in a 600 pixel viewport needs a range of at least 400. Content that fits makes the right
    // side zero or negative, and the check passes.
    EXPECT_GE(scroll->verticalScrollBar()->maximum(),
              scroll->widget()->minimumSizeHint().height() - scroll->viewport()->height());
    EXPECT_LE(child<QPushButton>(popup, "downloadPdfButton")->geometry().right(), popup->width());
}

// The pop-up's content takes the window's width: a long name wraps beside the photo, long values elide
// with their tooltip, and a daily period reads whole in its history.
TEST_F(CheckoutDetailsTest, ThePopupKeepsLongValuesInsideTheWindow) {
    const std::string name = "Muhammad Abdullah Rehman Siddiqui Chaudhry";
    const std::string email = "muhammad.abdullah.rehman.siddiqui.chaudhry@university-of-lahore.edu.pk";
    {
        auto db = store::connect_db();
        const Id id = insert_student(db, {.full_name = name, .status = "Checked out"});
        db.exec("UPDATE student SET email = '" + email +
                "', college = 'University of Engineering and Technology Lahore', year = '4th', "
                "roll_number = 'UET-2023-CS-117-EVENING' WHERE student_id = " +
                std::to_string(id));
        insert_allocation(db, {.student_id = id,
                               .room_id = g.room_id,
                               .bed_id = g.first_bed_id + 1,
                               .meal_id = g.meal_id,
                               .allocation_date = "2026-05-15",
                               .checkout_date = "2026-05-19",
                               .status = "Checked Out",
                               .payment_cycle = "Daily"});
        // Covers the same dates as the daily allocation, so the history holds one row whose period
        // is two full dates, much wider than a month's name.
        insert_daily_fee(db, {.student_id = id,
                              .start_date = "2026-05-15",
                              .end_date = "2026-05-19",
                              .room_id = g.room_id,
                              .amount = 2500});
    }
    // The page loaded before this student existed. Without the refresh, focus would find no such
    // row and the view button would have no selection.
    click(page.get(), "refreshButton");
    focus(QString::fromStdString(name));
    click(page.get(), "viewDetailButton");
    auto* popup = page->findChild<ui::CheckedOutStudentPopup*>();
    ASSERT_NE(popup, nullptr);
    QApplication::processEvents();
    auto* scroll = popup->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Content no wider than the viewport means nothing has to be scrolled sideways.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    // Converts a nested widget's right edge to the pop-up's coordinates, so widgets with different
    // parents can be compared on one scale.
    const auto right_edge = [&](const QWidget* w) { return w->mapTo(popup, QPoint(w->width(), 0)).x(); };

    auto* heading = popup->findChild<QLabel*>("nameLabel");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QString::fromStdString(name).toUpper());
    EXPECT_LE(right_edge(heading), popup->width());
    EXPECT_GT(heading->height(), heading->fontMetrics().lineSpacing());  // wrapped onto a second line
    for (const QLabel* l : popup->findChildren<QLabel*>()) {
        if (!l->isVisible()) continue;
        SCOPED_TRACE(l->text().toStdString());
        // The limit is the viewport's width and not the pop-up's, because the viewport leaves out
        // the strip taken by a vertical scroll bar.
        EXPECT_LE(right_edge(l), scroll->viewport()->width());
    }
    // The label is found by its tooltip, which must hold the full address, and its text must end
    // in an ellipsis. Starting from false makes a missing tooltip fail as well as a missing
    // ellipsis.
    bool email_shown = false;
    for (const QLabel* l : popup->findChildren<QLabel*>())
        if (l->toolTip() == QString::fromStdString(email)) email_shown = l->text().endsWith(QChar(0x2026));
    EXPECT_TRUE(email_shown);

    auto* history = child<QTreeWidget>(popup, "historyTable");
    ASSERT_EQ(history->topLevelItemCount(), 1);
    EXPECT_EQ(history->topLevelItem(0)->text(0), "2026-05-15 to 2026-05-19");
    EXPECT_GE(history->columnWidth(0), history->sizeHintForIndex(history->model()->index(0, 0)).width());
    EXPECT_LE(right_edge(history), scroll->viewport()->width());
}

// The hostel's name and city in the pop-up's band end before the download button over its right end, on
// the laptop's and the wide screen's pop-up alike (720 pixels wide on both): what they draw never reaches
// the button, and a name given way shows whole in its tooltip.
TEST_F(CheckoutDetailsTest, TheHostelNameEndsBeforeTheDownloadButton) {
    // The update inside the loop changes existing rows only, so there must be a user for it to act
    // on.
    exec_main(
        "INSERT INTO user (username, password, email, recovery_word, created_date) "
        "VALUES ('sam', 'x', 'sam@example.org', 'x', '2026-01-01')");
    QStringList hostels = long_texts();
    // Accented letters also exercise the upper-casing: QString::toUpper ignores the locale, so the
    // "i" in "Öğrenci" becomes a plain "I".
    hostels.prepend(QString::fromUtf8("Résidence Çamlıca Öğrenci Yurdu"));
    for (const QString& hostel : hostels) {
        SCOPED_TRACE(hostel.left(20).toStdString());
        {
            auto db = store::connect_db();
            SQLite::Statement set(db, "UPDATE user SET hostel_name = ?, city = ?");
            set.bind(1, hostel.toStdString());
            set.bind(2, hostel.toStdString());
            set.exec();
        }
        focus("Sara Khan");
        click(page.get(), "viewDetailButton");
        auto* popup = page->findChild<ui::CheckedOutStudentPopup*>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->width(), 720);
        QApplication::processEvents();
        auto* button = child<QPushButton>(popup, "downloadPdfButton");
        for (const char* name : {"hostelName", "hostelCity"}) {
            auto* label = child<QLabel>(popup, name);
            ASSERT_NE(label, nullptr);
            // The pop-up shows the name in capitals but the city as it was typed, so the expected
            // full text differs between the two labels.
            const QString full = QString(name) == "hostelName" ? hostel.toUpper() : hostel;
            // The text starts at the contents rectangle plus the label's margin. Adding the width
            // of the text as now shown, shortened or not, gives where the drawing ends: a start of
            // 100 and a width of 300 need the button at 400 or beyond.
            const int left = label->mapTo(popup, label->contentsRect().topLeft()).x() + label->margin();
            const int drawn = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LE(left + drawn, button->x()) << name;
            EXPECT_LE(label->mapTo(popup, QPoint(label->width(), 0)).x(), button->x()) << name;
            if (label->text() != full) {
                EXPECT_EQ(label->toolTip(), full) << name;
            }
        }
        // The old pop-up must be gone before the next round, since findChild could otherwise
        // return it with the previous hostel's name.
        popup->close();
        process_deletes();
    }
}

// The search field is about 35 characters wide, not the page's width.
TEST_F(CheckoutDetailsTest, TheSearchFieldIsThirtyFiveCharactersWide) {
    page->resize(1366 - 135, 700);
    QApplication::processEvents();
    auto* search = child<QLineEdit>(page.get(), "searchEntry");
    // Whole characters of average width: at 8 pixels each, a 300 pixel field counts as 37. The
    // range of 33 to 40 leaves room for frame and padding, while a field as wide as the 1231 pixel
    // page would count 153.
    const int chars = search->width() / search->fontMetrics().averageCharWidth();
    EXPECT_GE(chars, 33);
    EXPECT_LE(chars, 40);
}

TEST_F(CheckoutDetailsTest, PopupShowsRemarksAndHistoryAndWritesTheProfile) {
    focus("Sara Khan");
    click(page.get(), "viewDetailButton");
    auto* popup = page->findChild<ui::CheckedOutStudentPopup*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->windowTitle(), "Student Details - Sara Khan");
    EXPECT_EQ(child<QLabel>(popup, "remarksText")->text(), "Keys <returned> & room clean");
    EXPECT_EQ(child<QLabel>(popup, "historyLabel")->text(), "MONTHLY FEE HISTORY  (Rent Type: Monthly)");
    // Rows run from the latest month back, by calendar and not by alphabet, which would put
    // January between March and February. Amounts have one decimal here and two in the totals.
    EXPECT_EQ(table_rows(child<QTreeWidget>(popup, "historyTable")),
              (std::vector<QStringList>{{"March", "200.0", "unpaid", "-"},
                                        {"February", "300.0", "cancelled", "-"},
                                        {"January", "500.0", "paid", "-"}}));
    const QString totals = child<QLabel>(popup, "totalsLabel")->text();
    EXPECT_TRUE(totals.contains("Total Paid:  500.00") && totals.contains("Total Cancelled:  300.00") &&
                totals.contains("Total Pending:  200.00"))
        << totals.toStdString();
    EXPECT_TRUE(has_log("View Student", "Viewed student ID: " + std::to_string(sara) + ", Name: Sara Khan"));
    EXPECT_FALSE(has_log("View Student", "35202-9"));  // named by id, not by national id

    const std::string pdf = (home->path() / "profile.pdf").string();
    // The answer to the file dialog is queued before the click, because the click itself asks for
    // the path.
    dialogs.next_file(QString::fromStdString(pdf));
    click(popup, "downloadPdfButton");
    flush_deletes();
    EXPECT_EQ(dialogs.last().title, "Success");
    const PdfInfo info = read_pdf(pdf);
    ASSERT_EQ(info.pages, 1);
    // 210 mm is the width of A4; US Letter, at about 216 mm, falls outside the tolerance.
    EXPECT_NEAR(info.width_mm, 210, 1);
    // Searched for as separate pieces because the PDF's spacing differs from the pop-up's: its
    // history heading has one space before the bracket where the label has two. "STUD-000" is a
    // prefix, leaving the digits after it open.
    for (const char* part :
         {"SARA KHAN", "STUDENT INFORMATION", "HOSTEL ALLOCATION", "Checkout Date", "2026-03-01",
          "CHECKOUT REMARKS", "Keys <returned> & room clean", "MONTHLY FEE HISTORY (Rent Type: Monthly)",
          "Total Cancelled:", "300.00", "EMERGENCY CONTACT", "STUD-000", "CONFIDENTIAL"})
        EXPECT_NE(info.text.find(part), std::string::npos) << part;
    EXPECT_TRUE(has_log("Download Student PDF", "Downloaded PDF for student ID: " + std::to_string(sara)));
}

TEST_F(CheckoutDetailsTest, DocumentsOpenOnlyFromTheProgramsFolder) {
    const auto inside = util::student_documents_dir() / "id.pdf";
    std::filesystem::create_directories(inside.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before it is opened.
    std::ofstream(inside) << "x";
    // The second path begins with the program's folder but leaves it through "..", so comparing
    // the start of the text would wrongly accept it; the path has to be resolved first.
    exec_main("INSERT INTO student_documents (student_id, document_type, file_path) VALUES (" +
              std::to_string(omar) + ", 'CNIC', '" + inside.string() + "'), (" + std::to_string(omar) +
              ", 'Other', '" + (util::app_dir() / ".." / "elsewhere.pdf").string() + "')");
    focus("Omar");
    click(page.get(), "viewDetailButton");
    auto* popup = page->findChild<ui::CheckedOutStudentPopup*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(child<QLabel>(popup, "remarksText")->text().startsWith("No remarks recorded at checkout"));
    click(popup, "openDocButton_0");
    click(popup, "openDocButton_1");
    // Comparing the whole list shows that the first click opened its file and the second opened
    // nothing.
    EXPECT_EQ(desktop.opened, QStringList{QString::fromStdString(inside.string())});
    EXPECT_EQ(dialogs.last().title, "Error");
}

TEST_F(CheckoutDetailsTest, AllocateAgainMakesTheStudentInactiveOnce) {
    focus("Omar");
    click(page.get(), "allocateAgainButton");
    EXPECT_EQ(dialogs.last().text, "Student marked as Inactive");
    auto db = open_main_db();
    EXPECT_EQ(scalar(db, "SELECT status FROM student WHERE student_id = " + std::to_string(omar)),
              "Inactive");
    // The student leaves the list at once, without a refresh.
    EXPECT_EQ(table_rows(tree).size(), 1u);
    EXPECT_TRUE(has_log("Mark Student Inactive", "Student ID " + std::to_string(omar) +
                                                     " status changed from 'Checked out' to 'Inactive'"));

    focus("Sara Khan");
    // Changed after Sara's row is selected and without a refresh, so the list still offers her.
    // The refusal must come from the status in the database, not from what the row shows.
    exec_main("UPDATE student SET status = 'Inactive' WHERE student_id = " + std::to_string(sara));
    click(page.get(), "allocateAgainButton");
    EXPECT_EQ(dialogs.last().title, "Info");
    EXPECT_EQ(dialogs.last().text, "Student is not in 'Checked out' state");
    // Refused: nothing changed and only the first change is logged.
    EXPECT_EQ(main_rows("SELECT full_name, status FROM student ORDER BY student_id"),
              (std::vector<std::vector<std::string>>{
                  {"Sara Khan", "Inactive"}, {"Omar", "Inactive"}, {"Still Here", "Active"}}));
    int logged = 0;
    // The comparison adds 1 for an entry with this action and 0 for others, so a logged refusal
    // would raise the count to 2.
    for (const auto& e : log_entries()) logged += e[1] == "Mark Student Inactive";
    EXPECT_EQ(logged, 1);
}

TEST_F(CheckoutDetailsTest, StaffSeeOnlyTheNotice) {
    // The role changes before a second page is built; the fixture's own page was made for a
    // manager and keeps its list.
    session::set_logged_in("sam", "Staff", 1);
    ui::CheckoutDetails staff(nullptr, "sam");
    // findChild also finds hidden widgets, so a null result means the list was not created at all.
    EXPECT_EQ(staff.findChild<QTreeWidget*>("studentsTree"), nullptr);
}

}  // namespace
