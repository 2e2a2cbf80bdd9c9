/*
 * Exercises the booking screens through their widgets, then checks the dialogs, the log and the
 * database rows that result. The tests start from the fixture's two rooms of two beds, a fixed
 * clock and an Admin session; they seed bookings through the store or enter them in a window, and
 * read the outcome back with SQL. Widgets are found by object name, so renaming one in the windows
 * breaks the tests that look for it. Windows that delete themselves are held by QPointer, and
 * pending deletions are run before a test asks whether such a window is gone.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <array>
#include <memory>

#include "bookings/quick_bookings.h"
#include "session/state.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/allocation/allocate_now_window.h"
#include "ui/bookings/booking_detail_windows.h"
#include "ui/bookings/booking_management_page.h"
#include "ui/bookings/booking_settings_tab.h"
#include "ui/bookings/booking_window.h"
#include "ui/bookings/quick_booking_window.h"
#include "ui/bookings/quick_bookings_tab.h"
#include "ui/bookings/student_bookings_tab.h"
#include "ui/shell/dashboard_window.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/theme.h"
#include "util/clock.h"

using namespace bunkhold;
using test::BoxKind;
using Table = std::vector<std::vector<std::string>>;

namespace {

// Replaces the token length's text by typing, as the user would.
void type_length(QAbstractSpinBox* spin, const QString& text) {
    // Selecting everything before Delete clears the old value whatever its length, so an empty
    // text leaves the box blank, which is one of the cases in the settings test.
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, text);
}

// Clicks a check box or radio button on its box, as a stretched one reacts only there.
void tick(QWidget* root, const QString& name) {
    // Six pixels in from the left at half height lands on the indicator rather than on the
    // stretched empty part. If the name is not found the click is skipped, so the lack shows in
    // the checks that follow and not as a null dereference here.
    auto* b = test::child<QAbstractButton>(root, name);
    if (b) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Gives the booking tests one common start and short helpers for reading the database. Room 101
// costs 500 a day or 12000 a month with a meal at 10; the amounts expected in the tests are worked
// out from these figures.
class BookingsUiTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Fixed before the rooms are inserted, as the expected dates count from this day: a stay
        // of five days must end on 2026-03-15 whenever the tests run.
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        auto db = store::connect_db();
        // The tests reach a room's second bed as first_bed_id + 1, so the two beds of a room need
        // consecutive ids.
        room101 = test::insert_ground(db, {.daily_price = 500, .monthly_price = 12000},
                                      {.meal_type = "Breakfast - 1 Day", .price = 10}, 2, "101");
        room102 = test::insert_ground(db, {.name = "Double"}, {.meal_type = "None", .price = 0}, 2, "102");
        session::set_logged_in("boss", "Admin", 1);
    }
    static Table q(const std::string& sql) { return test::main_rows(sql); }
    static std::string one(const std::string& sql) { return test::main_scalar(sql); }
    // Reads the status from the table itself, so a check does not depend on what a window happens
    // to show.
    std::string bed(test::Id b) { return one("SELECT status FROM bed WHERE bed_id = " + s(b)); }
    static std::string s(std::int64_t v) { return std::to_string(v); }
    // Gives the object name of a bed's check box in the walk-in window, bedCheck_7 for bed id 7.
    static QString bed_check(test::Id id) { return QString("bedCheck_%1").arg(id); }

    // Creates the token through the store function instead of the window, so no dialog is raised
    // and no window has to be closed. The call also marks the beds as Booked, which the tests on
    // refusal and on bed details rely on. The guest's contact fields are left empty and the
    // advance is passed as text.
    bookings::CreatedQuickBooking make_token(std::vector<test::Id> beds, const std::string& advance) {
        auto db = store::connect_direct();
        return bookings::create_quick_booking(
            db, {beds, advance, "Guest", "", "", "", "2026-03-10", "2026-03-10", "2027-03-10", "boss"});
    }
    // Returns the page shown and owned by the caller; it has no parent that would delete it.
    // Waiting for exposure matters because clicks and column widths need a window that is laid
    // out. The lists are read as the page opens, so a test must seed its rows before calling this.
    std::unique_ptr<ui::BookingManagementPage> open_page() {
        auto page = std::make_unique<ui::BookingManagementPage>(nullptr, "boss");
        page->resize(1300, 720);
        page->show();
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does not
        // compile in a function that has to return the page.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }

    // A member and not a local of SetUp, so that it lives until the test is over.
    std::unique_ptr<util::ScopedFixedClock> clock;
    test::Ground room101, room102;
    // Counts the calls of the callback handed to a window. gtest builds a new fixture for each
    // test, so it starts at zero every time.
    int closed = 0;
};

// Presses the book button three times: with no beds, with a negative advance, and with three beds
// and 1000. The first two must stop at a dialog and leave the window open for correction. The
// third stores one token for beds in two rooms, with the advance held once and not once per bed.
TEST_F(BookingsUiTest, WalkInTokenHoldsThreeBedsWithOneAdvance) {
    QPointer<ui::QuickBookingWindow> w = new ui::QuickBookingWindow(nullptr, "clerk", [this] { ++closed; });
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(test::child<QLabel>(w, "selectionCount")->text(), "0 bed(s) selected");
    auto* filter = test::child<QComboBox>(w, "roomFilter");
    EXPECT_EQ(filter->count(), 3);  // All Rooms, Room 101, Room 102

    test::click(w, "bookNowButton");
    EXPECT_EQ(dialogs.last().title, "No beds");
    EXPECT_EQ(closed, 0);

    // A tick on room 101 stays while the filter shows room 102.
    tick(w, bed_check(room101.first_bed_id));
    tick(w, bed_check(room101.first_bed_id + 1));
    filter->setCurrentText("Room 102");
    // Changing the filter replaces the check boxes, and the old ones may linger until pending
    // deletions run. Without this step the box of room 101 could still be found by the next check.
    test::process_deletes();
    EXPECT_EQ(w->findChild<QCheckBox*>(bed_check(room101.first_bed_id)), nullptr);
    tick(w, bed_check(room102.first_bed_id));
    // Two beds of room 101 and one of room 102: the count covers the ticked beds that the filter
    // hides, not just the box in view.
    EXPECT_EQ(test::child<QLabel>(w, "selectionCount")->text(), "3 bed(s) selected");
    test::type_into(w, "guestName", "Hamza");
    test::type_into(w, "advanceEntry", "-5");
    test::click(w, "bookNowButton");
    EXPECT_EQ(dialogs.last().text, "Advance amount cannot be negative.");
    test::type_into(w, "advanceEntry", "1000");
    test::click(w, "bookNowButton");
    test::process_deletes();

    // The test cannot know the number in advance, so it is read back and put into the expected
    // message and log entry.
    const std::string token = one("SELECT token_number FROM quick_booking");
    EXPECT_EQ(dialogs.last().title, "Booking Confirmed");
    EXPECT_EQ(
        dialogs.last().text,
        QString("Booking saved successfully!\n\nToken Number : %1\nBeds Booked  : 3  (R101/B1, R101/B2, "
                "R102/B1)\nAdvance Paid : Rs 1,000.00\n\nPlease share the token with the guest.")
            .arg(QString::fromStdString(token)));
    // Comparing the whole result also proves that the two refused presses left no row behind. The
    // beds of a token are stored as one comma-separated text, and the advance comes back as
    // 1000.0.
    EXPECT_EQ(
        q("SELECT guest_name, bed_ids, bed_count, advance_amount, status, created_by FROM quick_booking"),
        (Table{{"Hamza",
                s(room101.first_bed_id) + "," + s(room101.first_bed_id + 1) + "," + s(room102.first_bed_id),
                "3", "1000.0", "Active", "clerk"}}));
    for (auto b : {room101.first_bed_id, room101.first_bed_id + 1, room102.first_bed_id})
        EXPECT_EQ(bed(b), "Booked");
    EXPECT_EQ(bed(room102.first_bed_id + 1), "Available");
    EXPECT_TRUE(test::has_log("Quick Booking Created",
                              "Token " + token + " | beds=3 | advance=1000.0 | guest=Hamza"));
    // One save means one call of the callback; the refused presses added none, and the window has
    // deleted itself.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(w.isNull());
}

TEST_F(BookingsUiTest, AdminCancelsAndRefundsTokensFreeingOnlyBookedBeds) {
    const auto refunded = make_token({room101.first_bed_id, room101.first_bed_id + 1}, "600");
    const auto cancelled = make_token({room102.first_bed_id}, "0");
    // Stands for a guest who has moved in since the token was made. The refund further down may
    // free just the bed that is still Booked, so this one must stay Occupied.
    test::exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + s(room101.first_bed_id + 1));
    auto page = open_page();
    auto* tab = page->quick_tab();
    auto* table = test::child<QTreeWidget>(page.get(), "tokenTable");
    ASSERT_EQ(table->topLevelItemCount(), 2);
    EXPECT_EQ(table->topLevelItem(0)->text(0), QString::number(cancelled.quick_booking_id));  // newest first
    EXPECT_EQ(table->topLevelItem(1)->text(5), "Rs 600");

    test::click(tab, "refundTokenButton");
    EXPECT_EQ(dialogs.last().title, "Pick one");
    // This token was made with an advance of 0, so the refund is turned down with a dialog and the
    // token stays Active for the steps below.
    test::select_row(table, QString::number(cancelled.quick_booking_id));
    test::click(tab, "refundTokenButton");
    EXPECT_EQ(dialogs.last().title, "Nothing to refund");

    // The queued answer serves one question only. The first press is declined and leaves the
    // status alone; the second press finds no queued answer, gets the default and goes through.
    dialogs.next_answer(test::Answer::No);
    test::click(tab, "cancelTokenButton");
    EXPECT_EQ(
        one("SELECT status FROM quick_booking WHERE quick_booking_id = " + s(cancelled.quick_booking_id)),
        "Active");
    test::select_row(table, QString::number(cancelled.quick_booking_id));
    test::click(tab, "cancelTokenButton");
    EXPECT_EQ(dialogs.last().text,
              QString::fromStdString("Token " + cancelled.token + " marked as Cancelled."));
    EXPECT_EQ(bed(room102.first_bed_id), "Available");

    test::select_row(table, QString::number(refunded.quick_booking_id));
    test::click(tab, "refundTokenButton");
    EXPECT_EQ(dialogs.last().title, "Done");
    EXPECT_EQ(bed(room101.first_bed_id), "Available");
    EXPECT_EQ(bed(room101.first_bed_id + 1), "Occupied");
    // Ordered by id, so the token made first, the refunded one, comes first although it was dealt
    // with last.
    EXPECT_EQ(q("SELECT status FROM quick_booking ORDER BY quick_booking_id"),
              (Table{{"Refunded"}, {"Cancelled"}}));
    // A refund adds a row of -600.0 beside the advance of 600.0 instead of changing it, so the two
    // sum to zero. The token with an advance of 0 has no money row at all.
    EXPECT_EQ(q("SELECT kind, amount FROM booking_money ORDER BY booking_money_id"),
              (Table{{"Token Advance", "600.0"}, {"Advance Refund", "-600.0"}}));
    EXPECT_TRUE(test::has_log(
        "Quick Booking Refunded",
        "Token " + refunded.token + " (qid=" + s(refunded.quick_booking_id) + ", advance=600.0)"));
    EXPECT_EQ(table->topLevelItem(1)->text(6), "Refunded");  // reloaded
}

// A view takes the place of the token table, so the page runs its usual query while one chosen row
// fails. SQLite's abs() raises "integer overflow" for the smallest 64-bit integer, which has no
// positive counterpart. As the newest row is read first, the tokens of 300 and 200 are already in
// the list when the oldest one fails.
TEST_F(BookingsUiTest, AFailedTokenLoadKeepsTheRowsReadBeforeItAndSaysSo) {
    const auto oldest = make_token({room101.first_bed_id}, "100");
    make_token({room101.first_bed_id + 1}, "200");
    make_token({room102.first_bed_id}, "300");
    // The oldest row, read last, cannot be read.
    test::exec_main(
        "ALTER TABLE quick_booking RENAME TO quick_booking_rows;"
        "CREATE VIEW quick_booking AS SELECT quick_booking_id, token_number, guest_name, guest_cnic, "
        "guest_phone, bed_count, advance_amount, status, booked_date, allocation_date, checkout_date, "
        "created_by, created_date, CASE WHEN quick_booking_id = " +
        s(oldest.quick_booking_id) +
        " THEN abs(-9223372036854775807 - 1) ELSE notes END AS notes, bed_ids FROM quick_booking_rows");
    auto page = open_page();
    auto* table = test::child<QTreeWidget>(page.get(), "tokenTable");
    // Pass 0 checks the load made on opening the page and pass 1 the load made by the refresh
    // button. Clearing the dialogs in between makes sure the second error is a new one, and a
    // count still at two shows that the refresh replaces the rows instead of adding to them.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(dialogs.last().title, "Error");
        EXPECT_EQ(dialogs.last().text, "Failed to load token bookings: integer overflow");
        ASSERT_EQ(table->topLevelItemCount(), 2);
        EXPECT_EQ(table->topLevelItem(0)->text(5), "Rs 300");
        EXPECT_EQ(table->topLevelItem(1)->text(5), "Rs 200");
        dialogs.clear();
        test::click(page->quick_tab(), "refreshTokensButton");
    }
}

// Measures the token list at the width that a screen 1366 pixels wide leaves beside the sidebar,
// with a row of long texts so that the columns have something to hold.
TEST_F(BookingsUiTest, TokenListFitsItsTableBesideTheSidebarAt1366) {
    auto db = store::connect_direct();
    bookings::create_quick_booking(db, {{room101.first_bed_id},
                                        "1000",
                                        "Muhammad Abdullah Qureshi",
                                        "35202-1234567-1",
                                        "0300-1234567",
                                        "Pays the rest on arrival",
                                        "2026-03-10",
                                        "2026-03-12",
                                        "2027-03-10",
                                        "boss"});
    auto page = open_page();
    page->resize(1366 - ui::DashboardWindow::sidebar_width, 700);
    // Lets the resize reach the table before the columns are measured; otherwise the numbers could
    // belong to the old width of 1300.
    QCoreApplication::processEvents();
    auto* table = test::child<QTreeWidget>(page.get(), "tokenTable");
    const QHeaderView* header = table->header();
    const int last = header->count() - 1;
    EXPECT_EQ(header->model()->headerData(last, Qt::Horizontal).toString(), "Notes");
    // With the columns in their default order, the start of the last one plus its width is the
    // width of them all, so within the viewport nothing needs scrolling.
    EXPECT_LE(header->sectionPosition(last) + header->sectionSize(last), table->viewport()->width());
    // The fit must not come from squeezing the last column below the width its own heading asks
    // for.
    EXPECT_GE(header->sectionSize(last), header->sectionSizeHint(last));
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
}

// Guards the cancel and refund actions twice: other roles do not get the buttons, and calling the
// action directly is refused too. An empty role counts as one that is not allowed.
TEST_F(BookingsUiTest, OtherRolesAreRefusedInsideTheAction) {
    const auto token = make_token({room101.first_bed_id}, "100");
    auto db = store::connect_db();
    const auto student = test::insert_student(db, {.status = "Booked"});
    // The bed is set to Booked by hand so that a cancellation slipping through would show as a
    // change of status at the end.
    test::exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + s(room102.first_bed_id));
    test::insert_booking(db, {.student_id = student,
                              .room_id = room102.room_id,
                              .bed_id = room102.first_bed_id,
                              .meal_id = room102.meal_id,
                              .advance_paid = 50});
    for (const char* role : {"Manager", "Staff", ""}) {
        // Set before the page is built, since the page decides then whether the buttons exist.
        session::set_logged_in("someone", role, 2);
        auto page = open_page();
        EXPECT_EQ(page->findChild<QPushButton*>("cancelTokenButton"), nullptr) << role;
        EXPECT_EQ(page->findChild<QPushButton*>("refundBookingButton"), nullptr) << role;
        // Reached without its button (a stale page, a future caller), the action still refuses.
        test::select_row(page->quick_tab()->table(), QString::number(token.quick_booking_id));
        page->quick_tab()->_cancel_quick_selected(true);
        EXPECT_EQ(dialogs.last().title, "Not allowed");
        page->show_tab("students");
        page->student_tab()->table()->setCurrentItem(page->student_tab()->table()->topLevelItem(0));
        page->student_tab()->cancel_selected(false);
        EXPECT_EQ(dialogs.last().title, "Not allowed");
    }
    // Checked once after all the roles have tried: both beds and both bookings stand as they were
    // seeded.
    EXPECT_EQ(bed(room101.first_bed_id), "Booked");
    EXPECT_EQ(bed(room102.first_bed_id), "Booked");
    EXPECT_EQ(one("SELECT status FROM quick_booking"), "Active");
    EXPECT_EQ(one("SELECT booking_status FROM booking"), "Active");
}

// Token lengths are kept within 3 to 16, so 2 is stored as 3 and 40 as 16. A length that is blank
// or no number is stored as 6, not as the 16 saved by the case before it. An advance that is
// negative or no number becomes 0, while a blank one becomes 0.0 and 500 becomes 500.0.
TEST_F(BookingsUiTest, SettingsAreSavedWithTheirClamps) {
    auto page = open_page();
    auto* tab = page->settings_tab();
    auto* length = test::child<QAbstractSpinBox>(tab, "tokenLengthSpin");
    EXPECT_EQ(length->text(), "6");
    EXPECT_EQ(test::child<QLineEdit>(tab, "defaultAdvanceEntry")->text(), "0");
    // Typed length and advance, and what is stored for them.
    const std::vector<std::array<std::string, 4>> cases = {
        {"2", "-50", "3", "0"}, {"40", "abc", "16", "0"}, {"x", "", "6", "0.0"}, {"", "500", "6", "500.0"}};
    // The cases run in turn on the same page, so each save overwrites the one before. The last
    // case has to stay last: its advance of 500.0 is what the reopened page and the new window are
    // expected to show.
    for (const auto& [typed_length, typed_advance, stored_length, stored_advance] : cases) {
        SCOPED_TRACE(typed_length);
        type_length(length, QString::fromStdString(typed_length));
        test::type_into(tab, "defaultAdvanceEntry", QString::fromStdString(typed_advance));
        test::click(tab, "saveSettingsButton");
        EXPECT_EQ(dialogs.last().title, "Saved");
        // Sorted by key, the advance comes before the length. Comparing the whole table shows that
        // saving again updates the two rows instead of adding more.
        EXPECT_EQ(q("SELECT setting_key, setting_value FROM app_settings ORDER BY setting_key"),
                  (Table{{"quick_booking_default_advance", stored_advance},
                         {"quick_booking_token_length", stored_length}}));
        EXPECT_TRUE(test::has_log("Save Booking Settings",
                                  "token_length=" + stored_length + ", default_advance=" + stored_advance));
        EXPECT_EQ(length->text(), QString::fromStdString(typed_length));  // kept as typed
    }

    // The arrows step a whole number within the allowed lengths.
    type_length(length, "8");
    QTest::keyClick(length, Qt::Key_Up);
    EXPECT_EQ(length->text(), "9");
    test::click(tab, "saveSettingsButton");
    // Opening the page anew proves that the values come from the database and not from the old
    // fields. The assignment destroys the former page, so tab and length dangle from here on and
    // must not be used again.
    page = open_page();
    EXPECT_EQ(test::child<QAbstractSpinBox>(page->settings_tab(), "tokenLengthSpin")->text(), "9");
    EXPECT_EQ(test::child<QLineEdit>(page->settings_tab(), "defaultAdvanceEntry")->text(), "500.0");
    // New windows start from the settings.
    QPointer<ui::QuickBookingWindow> w = new ui::QuickBookingWindow(nullptr);
    EXPECT_EQ(test::child<QLineEdit>(w, "advanceEntry")->text(), "500.0");
    EXPECT_TRUE(test::child<QLabel>(w, "advanceHint")->text().endsWith("Token length: 9 digits)"));
    // The window has no parent to delete it, so the test closes it itself.
    w->close();
}

// Follows one booking from the window that creates it to an edit started from the list. The edit
// moves it to the other bed of the same room and must keep its row, its token and its status.
TEST_F(BookingsUiTest, StudentIsPreBookedThenTheBookingIsEditedFromThePage) {
    auto db = store::connect_db();
    const auto student = test::insert_student(db, {.full_name = "Sara Ahmed"});
    QPointer<ui::BookingWindow> w = new ui::BookingWindow(nullptr, "clerk", student, [this] { ++closed; });
    // Asserted, because the window refuses some students and the widgets looked up below are
    // needed for the rest of the test.
    ASSERT_TRUE(w->opened());
    auto* rooms = test::child<QListWidget>(w, "roomList");
    EXPECT_EQ(rooms->item(0)->text(), "Room 101 - 2 beds available");
    rooms->setCurrentRow(0);
    tick(w, QString("bedRadio_%1").arg(room101.first_bed_id));
    test::child<QComboBox>(w, "rentType")->setCurrentText("Daily");
    // Five days at 500 give a rent of 2500.0 and move the check-out from 2026-03-10 to 2026-03-15.
    test::type_into(w, "stayDays", "5");
    EXPECT_EQ(test::child<QLineEdit>(w, "rentAmount")->text(), "2500.0");
    EXPECT_EQ(test::child<ui::DateField>(w, "expectedCheckout")->text(), "2026-03-15");
    // The calculated rent can be overwritten. The total is then 250 rent, 100 deposit and 50 for
    // the meal at 10 a day over five days, which makes 400; less the advance of 100, 300 is due.
    test::type_into(w, "rentAmount", "250");
    test::type_into(w, "securityDeposit", "100");
    test::type_into(w, "advancePaid", "100");
    EXPECT_EQ(test::child<QLabel>(w, "totalsLine")->text(), "Total: Rs 400.00   |   Due now: Rs 300.00");
    test::click(w, "saveBookingButton");
    test::process_deletes();
    EXPECT_EQ(dialogs.last().title, "Booked");
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(w.isNull());
    const std::string token = one("SELECT booking_token FROM booking");
    // Six is the token length in force while no booking settings have been saved, as in this test.
    EXPECT_EQ(token.size(), 6u);
    EXPECT_EQ(q("SELECT booking_type, booking_status, payment_cycle, stay_days, total_amount, advance_paid, "
                "expected_checkout FROM booking"),
              (Table{{"Booked", "Active", "Daily", "5", "400.0", "100.0", "2026-03-15"}}));
    EXPECT_EQ(one("SELECT status FROM student"), "Booked");
    EXPECT_EQ(bed(room101.first_bed_id), "Booked");
    EXPECT_TRUE(test::has_log("Booking Created", "token " + token));

    auto page = open_page();
    page->show_tab("students");
    auto* tab = page->student_tab();
    const std::string id = one("SELECT booking_id FROM booking");
    test::select_row(tab->table(), QString::fromStdString(id));
    EXPECT_EQ(tab->table()->topLevelItem(0)->text(2), "R101 / B1");
    test::click(tab, "editBookingButton");
    // The page creates this window itself, so the test has no pointer to it and looks for a
    // visible one of that type.
    auto* edit = test::visible_window<ui::BookingWindow>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(test::child<QLabel>(edit, "headerLabel")->text(),
              QStringLiteral("✏ Edit Booking — Sara Ahmed"));
    EXPECT_EQ(test::child<QLineEdit>(edit, "stayDays")->text(), "5");
    EXPECT_EQ(test::child<ui::DateField>(edit, "expectedCheckout")->text(), "2026-03-15");
    // The bed held by the booking being edited does not count as available, so the room shows 1 of
    // its 2 beds, and "(current)" marks it as the room already booked.
    EXPECT_EQ(test::child<QListWidget>(edit, "roomList")->currentItem()->text(),
              "Room 101 - 1 beds available (current)");
    EXPECT_TRUE(
        test::child<QRadioButton>(edit, QString("bedRadio_%1").arg(room101.first_bed_id))->isChecked());
    tick(edit, QString("bedRadio_%1").arg(room101.first_bed_id + 1));
    test::click(edit, "saveBookingButton");
    test::process_deletes();
    EXPECT_EQ(dialogs.last().title, "Updated");
    // A single row with the old token shows that the edit changed the booking in place instead of
    // cancelling it and making another.
    EXPECT_EQ(q("SELECT bed_id, booking_token, booking_status FROM booking"),
              (Table{{s(room101.first_bed_id + 1), token, "Active"}}));
    // Moving has two halves: the old bed must be released as well as the new one taken, or the
    // room would lose a bed.
    EXPECT_EQ(bed(room101.first_bed_id), "Available");
    EXPECT_EQ(bed(room101.first_bed_id + 1), "Booked");
    EXPECT_EQ(tab->table()->topLevelItem(0)->text(2), "R101 / B2");  // reloaded on close
}

TEST_F(BookingsUiTest, PreBookingRefusesAStudentWhoIsNotInactive) {
    auto db = store::connect_db();
    const auto student = test::insert_student(db, {.status = "Active"});
    QPointer<ui::BookingWindow> w = new ui::BookingWindow(nullptr, "clerk", student, [this] { ++closed; });
    // The refusal happens while the window is being built, so it can be asked straight away
    // whether it opened.
    EXPECT_FALSE(w->opened());
    EXPECT_EQ(dialogs.last().title, "Already in use");
    // Waits up to 100 times 20 ms, about two seconds, and stops as soon as the window is gone. A
    // single fixed wait would be either slow or unreliable.
    for (int i = 0; i < 100 && !w.isNull(); ++i) {  // it goes by itself shortly after the box
        QTest::qWait(20);
        test::process_deletes();
    }
    EXPECT_TRUE(w.isNull());
    // The callback belongs to a window that was in use; one that never opened must not report that
    // it closed.
    EXPECT_EQ(closed, 0);
}

// Refunds a student's booking from the list and checks the three records that have to change
// together: the booking, the student and the bed.
TEST_F(BookingsUiTest, AdminCancelsAStudentBookingFromThePage) {
    auto db = store::connect_db();
    const auto student = test::insert_student(db, {.full_name = "Ali", .status = "Booked"});
    // Bed and student both start as Booked, so that the return to Available and Inactive is a
    // visible change.
    test::exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + s(room101.first_bed_id));
    const auto booking = test::insert_booking(db, {.student_id = student,
                                                   .room_id = room101.room_id,
                                                   .bed_id = room101.first_bed_id,
                                                   .meal_id = room101.meal_id,
                                                   .advance_paid = 250});
    auto page = open_page();
    page->show_tab("students");
    auto* tab = page->student_tab();
    test::select_row(tab->table(), QString::number(booking));
    test::click(tab, "refundBookingButton");
    EXPECT_EQ(dialogs.last().text,
              "Booking marked as Refunded.\nBed freed and student set back to Inactive.");
    EXPECT_EQ(one("SELECT booking_status FROM booking"), "Refunded");
    EXPECT_EQ(one("SELECT status FROM student"), "Inactive");
    EXPECT_EQ(bed(room101.first_bed_id), "Available");
    EXPECT_EQ(tab->table()->topLevelItemCount(), 0);  // the list shows "Active" bookings
    EXPECT_TRUE(test::has_log("Booking Refunded", "Booking " + s(booking) + " student " + s(student) +
                                                      " (type=Booked, advance=250.0, reason=manual cancel)"));
}

// "No" to the question changes nothing: the list is not reloaded, so its focused row stays, and the next
// press asks again instead of asking for a row.
TEST_F(BookingsUiTest, AnsweringNoToACancellationKeepsTheFocusedRow) {
    auto db = store::connect_db();
    // Each list gets a second row, so keeping the focus on the chosen one is more than having no
    // other row to go to.
    const auto older = make_token({room101.first_bed_id}, "0");
    const auto token = make_token({room102.first_bed_id}, "0");
    (void)older;
    const auto student = test::insert_student(db, {.full_name = "Ali", .status = "Booked"});
    const auto booking = test::insert_booking(db, {.student_id = student,
                                                   .room_id = room101.room_id,
                                                   .bed_id = room101.first_bed_id + 1,
                                                   .meal_id = room101.meal_id});
    test::insert_booking(db, {.student_id = test::insert_student(db, {.full_name = "Bilal"}),
                              .room_id = room102.room_id,
                              .bed_id = room102.first_bed_id + 1,
                              .meal_id = room102.meal_id});
    auto page = open_page();
    // Lets the token list and the student list go through the same steps. The pointers belong to
    // the page, which has to outlive the cases.
    struct Case {
        const char* tab;
        QWidget* widget;
        QTreeWidget* table;
        const char* button;
        test::Id id;
    };
    const Case cases[] = {
        {"bookings", page->quick_tab(), test::child<QTreeWidget>(page.get(), "tokenTable"),
         "cancelTokenButton", token.quick_booking_id},
        {"students", page->student_tab(), page->student_tab()->table(), "cancelBookingButton", booking}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        page->show_tab(c.tab);
        ASSERT_EQ(c.table->topLevelItemCount(), 2);
        test::select_row(c.table, QString::number(c.id));
        // Keeps the item itself and not its text: a reload builds new items, so the comparison
        // would notice one even if the same booking came back in the same place.
        QTreeWidgetItem* focused = c.table->currentItem();
        for (int press = 0; press < 2; ++press) {
            // An answer is used up by one question, so it has to be queued again for each press.
            dialogs.next_answer(test::Answer::No);
            test::click(c.widget, c.button);
            EXPECT_EQ(dialogs.last().title, "Confirm") << "press " << press;
            // Fatal on purpose: if the list had been rebuilt, the kept item would be deleted and
            // the next line would read freed memory.
            ASSERT_EQ(c.table->currentItem(), focused);
            EXPECT_TRUE(focused->isSelected());
        }
    }
    EXPECT_EQ(q("SELECT status FROM quick_booking"), (Table{{"Active"}, {"Active"}}));
    EXPECT_EQ(q("SELECT booking_status FROM booking"), (Table{{"Active"}, {"Active"}}));
}

TEST_F(BookingsUiTest, StatusFilterKeepsTheChosenStatusAndRowsTakeTheirStatusColour) {
    auto db = store::connect_db();
    struct Case {
        const char* status;
        const char* colour;  // empty: the row stays plain
        test::Id booking = 0;
    };
    // The order counts: rows are listed with the newest first, so the full list at the end is
    // expected in the reverse of this order.
    Case cases[] = {{"Active", ui::theme::ROW_ACTIVE},
                    {"Allocated", ui::theme::ROW_ALLOCATED},
                    {"Cancelled", ui::theme::ROW_CANCELLED},
                    {"Refunded", ui::theme::ROW_REFUNDED},
                    {"Booked", ""}};  // an older stored word: listed as it stands
    // Each booking has its own student, named after the status. They can share one bed because the
    // rows are inserted directly and the test looks at the list alone.
    for (auto& c : cases)
        c.booking = test::insert_booking(db, {.student_id = test::insert_student(db, {.full_name = c.status}),
                                              .room_id = room101.room_id,
                                              .bed_id = room101.first_bed_id,
                                              .meal_id = room101.meal_id,
                                              .booking_status = c.status});
    auto page = open_page();
    page->show_tab("students");
    auto* tab = page->student_tab();
    auto* filter = test::child<QComboBox>(tab, "bookingStatusFilter");
    QStringList offered;
    for (int i = 0; i < filter->count(); ++i) offered << filter->itemText(i);
    // "Booked" is not on offer, so a row that carries this older word can be seen under "All"
    // only.
    EXPECT_EQ(offered, (QStringList{"All", "Active", "Allocated", "Cancelled", "Refunded"}));
    EXPECT_EQ(filter->currentText(), "Active");

    // Reads the list as it stands now, so it can be called again after each change of filter. A
    // row without a brush gives an empty colour, matching the empty text in the cases, and
    // QColor's lower-case name is raised to the upper case of the theme's constants.
    auto listed = [&] {
        std::vector<std::pair<QString, QString>> out;  // status column, background
        for (int i = 0; i < tab->table()->topLevelItemCount(); ++i) {
            const auto* item = tab->table()->topLevelItem(i);
            const QBrush b = item->background(0);
            out.emplace_back(item->text(4), b.style() == Qt::NoBrush ? QString() : b.color().name().toUpper());
        }
        return out;
    };
    using Rows = std::vector<std::pair<QString, QString>>;
    for (const auto& c : cases) {
        // The row without a colour has no filter entry to choose; it is covered by the full list
        // below.
        if (!*c.colour) continue;
        test::choose(tab, "bookingStatusFilter", c.status);
        test::click(tab, "applyBookingsButton");
        EXPECT_EQ(listed(), (Rows{{c.status, c.colour}})) << c.status;
    }
    test::choose(tab, "bookingStatusFilter", "All");
    test::click(tab, "applyBookingsButton");
    Rows all;  // newest first
    // Walking the cases backwards gives Booked, Refunded, Cancelled, Allocated, Active, the order
    // from last inserted to first.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) all.emplace_back(it->status, it->colour);
    EXPECT_EQ(listed(), all);
}

TEST_F(BookingsUiTest, AllocateNowTurnsTheSelectedActiveBookingIntoAnAllocation) {
    auto db = store::connect_db();
    const auto student = test::insert_student(db, {.full_name = "Ali", .status = "Booked"});
    const auto other = test::insert_student(db, {.full_name = "Bo"});
    test::exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + s(room101.first_bed_id));
    const auto booking = test::insert_booking(db, {.student_id = student,
                                                   .room_id = room101.room_id,
                                                   .bed_id = room101.first_bed_id,
                                                   .meal_id = room101.meal_id});
    // A booking that is no longer Active, there to be refused before the valid one is allocated.
    const auto old = test::insert_booking(db, {.student_id = other,
                                               .room_id = room102.room_id,
                                               .bed_id = room102.first_bed_id,
                                               .meal_id = room102.meal_id,
                                               .booking_status = "Cancelled"});
    auto page = open_page();
    page->show_tab("students");
    auto* tab = page->student_tab();
    // The filter starts at "Active", which would hide the cancelled booking. With "All" the
    // allocated booking also stays in the list after the reload, so its new status can be read
    // there.
    test::choose(tab, "bookingStatusFilter", "All");
    test::click(tab, "applyBookingsButton");
    test::select_row(tab->table(), QString::number(old));
    test::click(tab, "allocateNowButton");
    EXPECT_EQ(dialogs.last().title, "Cannot allocate");
    EXPECT_EQ(dialogs.last().text, "Only Active bookings can be allocated. This one is 'Cancelled'.");

    test::select_row(tab->table(), QString::number(booking));
    test::click(tab, "allocateNowButton");
    auto* window = test::visible_window<ui::AllocateNowWindow>();
    ASSERT_NE(window, nullptr);
    // No field is filled in first: what the window takes over from the booking must be enough to
    // save the allocation.
    test::click(window->form(), "saveAllocationButton");
    test::process_deletes();
    EXPECT_EQ(one("SELECT booking_status FROM booking WHERE booking_id = " + s(booking)), "Allocated");
    EXPECT_EQ(bed(room101.first_bed_id), "Occupied");
    // The list was reloaded after the allocation.
    bool shown_allocated = false;
    // The flag starts as false, so the check fails if the row is missing as well as when its
    // status is still the old one.
    for (const auto& row : test::table_rows(tab->table()))
        if (row[0] == QString::number(booking)) shown_allocated = row[4] == "Allocated";
    EXPECT_TRUE(shown_allocated);
}

TEST_F(BookingsUiTest, TokenDetailsShowTheShareOfEachBed) {
    // One advance of 1000 over three beds gives a share of 333.33 each, rounded to two decimals
    // for display.
    const auto token =
        make_token({room101.first_bed_id, room101.first_bed_id + 1, room102.first_bed_id}, "1000");
    auto db = store::connect_direct();
    QPointer<ui::QuickBookingDetailWindow> w =
        new ui::QuickBookingDetailWindow(nullptr, db, "boss", token.quick_booking_id, [this] { ++closed; });
    EXPECT_EQ(w->windowTitle(), QString("Token Booking #%1 — Details").arg(token.quick_booking_id));
    EXPECT_EQ(test::child<QLabel>(w, "financials2")->text(), "Rs 1,000.00");
    EXPECT_EQ(test::child<QLabel>(w, "financials3")->text(), "Rs 333.33");
    // The token was made with empty contact fields, and an empty value is shown as a dash.
    EXPECT_EQ(test::child<QLabel>(w, "guest2")->text(), "-");
    // "Double" is the name the fixture gives room 102; room 101 is inserted without one and
    // carries the helper's own "Single Room".
    EXPECT_EQ(
        test::child<QLabel>(w, "bedsList")->text(),
        QStringLiteral("• Room 101 / Bed 1  (Single Room)  — Booked\n• Room 101 / Bed 2  (Single Room)  — "
                       "Booked\n• Room 102 / Bed 1  (Double)  — Booked"));
    w->close();
    test::process_deletes();
    EXPECT_EQ(closed, 0);  // the frame's close calls nothing

    // The database holds a single token here, so the id 999 matches no row and the window answers
    // with a dialog.
    new ui::QuickBookingDetailWindow(nullptr, db, "boss", 999);
    EXPECT_EQ(dialogs.last().title, "Not found");
}

// On Daily rent the days between the two dates set the stay and the rent. On Monthly the dates can
// move freely without touching either.
TEST_F(BookingsUiTest, OnDailyTheBookingsDatesSetItsStayDaysAndRent) {
    auto db = store::connect_db();
    const auto student = test::insert_student(db, {.full_name = "Sara Ahmed"});
    QPointer<ui::BookingWindow> w = new ui::BookingWindow(nullptr, "clerk", student);
    ASSERT_TRUE(w->opened());
    test::child<QComboBox>(w, "rentType")->setCurrentText("Daily");
    test::type_into(w, "stayDays", "5");
    auto* from = test::child<ui::DateField>(w, "allocationDate");
    auto* until = test::child<ui::DateField>(w, "expectedCheckout");
    // From 2026-03-10 to 2026-03-17 is 7 days, and 7 times 500 is 3500.0. The 5 typed before must
    // give way to the dates.
    until->setDate(QDate(2026, 3, 17));
    EXPECT_EQ(test::child<QLineEdit>(w, "stayDays")->text(), "7");
    EXPECT_EQ(test::child<QLineEdit>(w, "rentAmount")->text(), "3500.0");
    // Starting on 2026-03-13 with the check-out still on 2026-03-17 leaves 4 days, hence 2000.0.
    from->setDate(QDate(2026, 3, 13));
    EXPECT_EQ(test::child<QLineEdit>(w, "stayDays")->text(), "4");
    EXPECT_EQ(test::child<QLineEdit>(w, "rentAmount")->text(), "2000.0");
    EXPECT_EQ(until->text(), "2026-03-17");  // a new allocation date alone leaves the check-out
    // Back on Monthly the stay days are 1 again and the dates move nothing.
    test::child<QComboBox>(w, "rentType")->setCurrentText("Monthly");
    // One stay day counted from the allocation date of 2026-03-13 puts the check-out on the 14th.
    EXPECT_EQ(until->text(), "2026-03-14");
    until->setDate(QDate(2026, 9, 1));
    EXPECT_EQ(test::child<QLineEdit>(w, "stayDays")->text(), "1");
    // The monthly price of room 101, not a sum by days, even with a check-out months away.
    EXPECT_EQ(test::child<QLineEdit>(w, "rentAmount")->text(), "12000.0");
    w->close();
    // Lets the closed window go while the fixture and its database are still in place.
    test::process_deletes();
}

}  // namespace
