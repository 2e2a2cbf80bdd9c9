/*
 * Tests the form that turns a student's booking into an allocation, as a pop-up window, as a frame
 * inside another widget and in the student window. The fixture fixes the date and seeds a room
 * with three beds, two meals, a mandatory charge and a booking that holds the first bed. A test
 * opens the form, changes fields or clicks a bed, and clicks save or cancel. It then reads the
 * tables through a fresh connection and the recorded message boxes. A save touches the allocation,
 * bed, student, booking, fee and charge tables together, so the tests of a refused save check that
 * they stayed as they were.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "fees/fee_generator.h"
#include "session/currency.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/long_texts.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_input.h"
#include "ui/allocation/allocate_now_window.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/widgets/bed_picker.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"

using namespace bunkhold;
using test::BoxKind;
using Table = std::vector<std::vector<std::string>>;

namespace {

class AllocateNowUiTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        auto db = store::connect_db();
        // The prices are picked so that sums can be told apart: 12000 a month or 500 a day for the
        // bed and 25 for the meal. Together with the booking's deposit of 1000 and advance of 500,
        // they make up the totals the tests expect.
        ground = test::insert_ground(db, {.daily_price = 500, .monthly_price = 12000},
                                     {.meal_type = "Breakfast - 1 Day", .price = 25}, 3);
        lunch = test::insert_meal(db, {.meal_type = "Lunch", .price = 40});
        // Mandatory on the Monthly cycle only, so the form ticks it by itself there and unticks it
        // on Daily.
        wifi = test::insert_charge_type(db, {.name = "Wi-Fi",
                                             .default_amount = 800,
                                             .is_mandatory = 1,
                                             .mandatory_cycle = "Monthly",
                                             .auto_generate = 1});
        student = test::insert_student(db, {.full_name = "Sara Ahmed", .phone = "0300", .status = "Booked"});
        // The bed's status is set by hand to match the booking inserted next, as the tests expect
        // to find it "Booked" whenever a save is refused.
        db.exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + id(ground.first_bed_id));
        booking = test::insert_booking(db, {.student_id = student,
                                            .room_id = ground.room_id,
                                            .bed_id = ground.first_bed_id,
                                            .meal_id = ground.meal_id,
                                            .rent_amount = 12000,
                                            .security_deposit = 1000,
                                            .advance_paid = 500});
    }
    template <class T>
    T* get(QWidget* root, const QString& name) {
        return test::child<T>(root, name);
    }
    // Pending events and deferred deletions run first, so the click reaches a tile that is laid
    // out and not one about to be replaced.
    void pick_bed(QWidget* root, std::int64_t bed_id) {
        test::settle();
        test::click(root, QString("bedTile_%1").arg(bed_id));
    }
    // Opens its own connection for each query, so it sees only what the form has committed and not
    // what is still inside a transaction.
    Table q(const std::string& sql) {
        auto db = test::open_main_db();
        return test::rows(db, sql);
    }
    std::string one(const std::string& sql) {
        auto db = test::open_main_db();
        return test::scalar(db, sql);
    }
    std::string bed(std::int64_t b) { return one("SELECT status FROM bed WHERE bed_id = " + id(b)); }
    static std::string id(std::int64_t v) { return std::to_string(v); }

    std::unique_ptr<util::ScopedFixedClock> clock;
    test::Ground ground;
    test::Id lunch = 0, wifi = 0, student = 0, booking = 0;
    // Counts the calls of the callback handed to the form. It runs once after a successful save,
    // and not on cancel, on close or when the form cannot be built.
    int closed = 0;
};

TEST_F(AllocateNowUiTest, WindowKeepsTheBookingsBedAndTakesTheAdvanceOff) {
    // The window deletes itself when it is done. The QPointer turns null then, which lets the test
    // check this without touching a dead object.
    QPointer<ui::AllocateNowWindow> w =
        new ui::AllocateNowWindow(nullptr, "admin", QString::number(student), [this] { ++closed; });
    ui::AllocateNowForm* f = w->form();
    ASSERT_TRUE(f->built());
    EXPECT_EQ(w->windowTitle(), "Allocate Now");
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(get<QLabel>(f, "titleLabel")->text(),
              QString::fromUtf8("🛏 Allocate Now — Sara Ahmed  (Booking #%1 • Booked)").arg(booking));
    EXPECT_EQ(get<QLabel>(f, "studentCollege")->text(), "-");
    EXPECT_EQ(get<QLineEdit>(f, "allocationDateEntry")->text(), "2026-03-10");
    EXPECT_EQ(f->findChild<ui::DateField*>("expectedCheckout")->text(), "2026-09-10");
    EXPECT_EQ(get<QComboBox>(f, "mealPlan")->currentText(), "Breakfast - 1 Day - Rs 25.0");
    EXPECT_EQ(get<QLineEdit>(f, "rentAmount")->text(), "12000.0");
    EXPECT_FALSE(get<QLineEdit>(f, "advancePaid")->isEnabled());
    EXPECT_FALSE(get<QLineEdit>(f, "stayDays")->isEnabled());
    EXPECT_EQ(get<QListWidget>(f, "roomList")->currentItem()->text(),
              "Room 101 - 3 beds (free or booked) (your booking)");
    EXPECT_EQ(f->bed_choice(), std::optional<std::int64_t>(ground.first_bed_id));
    EXPECT_EQ(get<QPushButton>(f, QString("bedTile_%1").arg(ground.first_bed_id))->text(),
              "Bed 1 (your booking)");
    // 12000 rent, 1000 deposit and 25 for the meal make 13,025; less the advance of 500, 12,525 is
    // due. The Wi-Fi charge is ticked but is not part of this sum: it gets a fee row of its own.
    EXPECT_EQ(get<QLabel>(f, "totalsLine")->text(),
              "Total: Rs 13,025.00   |   Advance: Rs 500.00   |   Due Now: Rs 12,525.00");
    EXPECT_TRUE(get<QCheckBox>(f, QString("chargeTick_%1").arg(wifi))->isChecked());
    EXPECT_TRUE(test::has_log("Open Allocate Now", "Student " + id(student) + " booking " + id(booking)));

    test::click(f, "saveAllocationButton");
    const std::string alloc = one("SELECT allocation_id FROM allocation");
    EXPECT_EQ(dialogs.last().title, "Allocated");
    EXPECT_EQ(dialogs.last().text,
              QString("Student allocated successfully.\nAllocation ID: %1\nAdvance (Rs 500.00) was "
                      "applied against the total.\n1 additional charge(s) assigned.")
                  .arg(QString::fromStdString(alloc)));
    // The stored rent_amount includes the meal, 12000 + 25 = 12025, while the deposit and the
    // advance keep their own columns.
    EXPECT_EQ(
        q("SELECT student_id, room_id, bed_id, meal_id, allocation_date, expected_checkout_date, "
          "allocation_status, rent_amount, security_deposit, advance_paid, payment_cycle FROM allocation"),
        (Table{{id(student), id(ground.room_id), id(ground.first_bed_id), id(ground.meal_id), "2026-03-10",
                "2026-09-10", "Active", "12025.0", "1000.0", "500.0", "Monthly"}}));
    EXPECT_EQ(bed(ground.first_bed_id), "Occupied");
    EXPECT_EQ(one("SELECT COUNT(*) FROM bed WHERE status = 'Available'"), "2");
    EXPECT_EQ(one("SELECT status FROM student"), "Active");
    EXPECT_EQ(one("SELECT booking_status FROM booking"), "Allocated");
    // The first fee is the amount due after the advance, 12525, and not the total. The charge
    // follows as a separate row at its default amount of 800.
    EXPECT_EQ(q("SELECT month, year, amount, type, due_date FROM monthly_fees ORDER BY fee_id"),
              (Table{{"March", "2026", "12525.0", "Rent & Security Deposit", "2026-03-10"},
                     {"March", "2026", "800.0", "Wi-Fi", "2026-03-28"}}));
    // The tick was left as the form set it, so the note marks the charge as automatic.
    EXPECT_EQ(q("SELECT charge_type_id, start_date, notes FROM student_charges"),
              (Table{{id(wifi), "2026-03-10", "Auto-assigned (mandatory)"}}));
    EXPECT_TRUE(test::has_log(
        "Allocation Confirmed (from Booking)",
        "Booking " + id(booking) + " -> Allocation " + alloc + ", advance 500.0 subtracted from total"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM student_history"), "0");
    // The callback has already run at this point, while the window itself goes only when the
    // deferred deletions run.
    EXPECT_EQ(closed, 1);
    test::settle();
    EXPECT_TRUE(w.isNull());
}

TEST_F(AllocateNowUiTest, FrameOnAnotherBedAndTheDailyCycle) {
    auto db = store::connect_db();
    // A second booking of the same student, newer but cancelled. The form must take the active
    // one, and the save must leave this one as it is.
    test::insert_booking(db, {.student_id = student,
                              .room_id = ground.room_id,
                              .bed_id = ground.first_bed_id,
                              .meal_id = ground.meal_id,
                              .booking_status = "Cancelled"});
    QWidget host;
    auto* f = new ui::AllocateNowFrame(&host, "admin", QString::number(student), [this] { ++closed; });
    host.resize(1150, 760);
    host.show();
    ASSERT_TRUE(f->built());

    auto* cycle = get<QComboBox>(f, "rentType");
    cycle->setCurrentText("Daily");
    EXPECT_TRUE(get<QLineEdit>(f, "stayDays")->isEnabled());
    EXPECT_FALSE(get<QCheckBox>(f, QString("chargeTick_%1").arg(wifi))->isChecked());  // Monthly only
    test::type_into(f, "stayDays", "3");
    // Typing the days sets both the rent and the check-out: 3 days at 500 make 1500, and 10 March
    // plus 3 days is 13 March.
    EXPECT_EQ(get<QLineEdit>(f, "rentAmount")->text(), "1500.0");
    EXPECT_EQ(f->findChild<ui::DateField*>("expectedCheckout")->text(), "2026-03-13");
    // On the Daily cycle the total counts the meal for each day: 1500 + 1000 + 3 x 25 = 2575, less
    // 500 is 2075.
    EXPECT_EQ(get<QLabel>(f, "totalsLine")->text(),
              "Total: Rs 2,575.00   |   Advance: Rs 500.00   |   Due Now: Rs 2,075.00");
    pick_bed(f, ground.first_bed_id + 2);
    test::click(f, "saveAllocationButton2");

    // The stored rent_amount adds the price of the meal once, 1500 + 25 = 1525. The fee row below
    // carries the full 2075 due.
    EXPECT_EQ(q("SELECT bed_id, rent_amount, expected_checkout_date, payment_cycle FROM allocation"),
              (Table{{id(ground.first_bed_id + 2), "1525.0", "2026-03-13", "Daily"}}));
    // The student moves to the third bed, so the bed the booking held becomes free again.
    EXPECT_EQ(bed(ground.first_bed_id), "Available");
    EXPECT_EQ(bed(ground.first_bed_id + 2), "Occupied");
    EXPECT_EQ(q("SELECT booking_id, booking_status FROM booking ORDER BY booking_id"),
              (Table{{id(booking), "Allocated"}, {id(booking + 1), "Cancelled"}}));
    EXPECT_EQ(q("SELECT start_date, end_date, amount, type FROM daily_fees"),
              (Table{{"2026-03-10", "2026-03-13", "2075.0", "Rent & Security Deposit"}}));
    // Daily unticked the only charge, so the success message has no line about charges.
    EXPECT_FALSE(dialogs.last().text.contains("additional charge"));
    EXPECT_EQ(closed, 1);
    test::settle();
    // The frame stays for its opener to rebuild, and can save nothing more.
    EXPECT_EQ(host.findChild<ui::AllocateNowFrame*>(), f);
    EXPECT_FALSE(get<QPushButton>(f, "saveAllocationButton")->isEnabled());
}

TEST_F(AllocateNowUiTest, TheSwitchToDailyBillsEveryDayUpToTheBookingsCheckout) {
    // Without the reset, the new clock would be built while the old one still lives, and the old
    // one's destructor would run after it.
    clock.reset();
    clock = std::make_unique<util::ScopedFixedClock>("2026-05-15 10:00:00");
    auto db = store::connect_db();
    const test::Id tea = test::insert_meal(db, {.meal_type = "Tea", .price = 10});
    // With no deposit and a round advance, the total shows only the days' rent and meals. The
    // statement has no WHERE because the fixture's booking is the only one.
    test::exec_main(
        "UPDATE booking SET expected_checkout = '2026-06-30', security_deposit = 0, "
        "advance_paid = 100, meal_id = " +
        id(tea));
    QPointer<ui::AllocateNowWindow> w = new ui::AllocateNowWindow(nullptr, "admin", QString::number(student));
    auto* f = w->form();
    ASSERT_TRUE(f->built());

    auto* cycle = get<QComboBox>(f, "rentType");
    cycle->setFocus();
    // The cycle is changed with the keyboard, as a user would do it. The check that follows makes
    // sure that Daily is the item below Monthly.
    QTest::keyClick(cycle, Qt::Key_Down);
    ASSERT_EQ(cycle->currentText(), "Daily");
    // The booking's check-out stays and the days up to it are billed: 46 days at 500, the meal at 10.
    EXPECT_EQ(f->findChild<ui::DateField*>("expectedCheckout")->text(), "2026-06-30");
    // Here the days come from the check-out, the other way round from typing them: 16 days are
    // left in May and 30 follow in June.
    EXPECT_EQ(get<QLineEdit>(f, "stayDays")->text(), "46");
    EXPECT_EQ(get<QLineEdit>(f, "rentAmount")->text(), "23000.0");
    // 46 x 500 = 23,000 and 46 x 10 = 460 make 23,460, less the advance of 100.
    EXPECT_EQ(get<QLabel>(f, "totalsLine")->text(),
              "Total: Rs 23,460.00   |   Advance: Rs 100.00   |   Due Now: Rs 23,360.00");

    test::click(f, "saveAllocationButton");
    EXPECT_EQ(q("SELECT allocation_date, expected_checkout_date, rent_amount, payment_cycle FROM allocation"),
              (Table{{"2026-05-15", "2026-06-30", "23010.0", "Daily"}}));
    EXPECT_EQ(q("SELECT start_date, end_date, amount, type FROM daily_fees"),
              (Table{{"2026-05-15", "2026-06-30", "23360.0", "Rent & Security Deposit"}}));
    test::settle();
}

TEST_F(AllocateNowUiTest, InTheStudentWindowOnALaptopScreenNoFieldIsDrawnBelowItsHeight) {
    QPointer<ui::StudentDetailWindow> win =
        new ui::StudentDetailWindow(nullptr, QString::number(student), "admin");
    // The window opens maximized on the test's own screen; it is given a laptop screen's size instead.
    win->showNormal();
    win->resize(1366, 768);
    // The form lives in a tab, so the tab must be showing and its events run before the fields
    // have their real heights.
    ASSERT_TRUE(win->show_tab(ui::StudentDetailWindow::ALLOCATION_TAB));
    test::settle();
    auto* frame = win->findChild<ui::AllocateNowFrame*>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->built());
    for (const char* name : {"allocationDateEntry", "expectedCheckout", "mealPlan", "rentType", "stayDays",
                             "rentAmount", "securityDeposit", "advancePaid", "saveAllocationButton2"}) {
        auto* field = get<QWidget>(frame, name);
        ASSERT_NE(field, nullptr);
        // A layout short of room can squeeze a field below its minimum hint and cut off its text.
        // The fields should keep their height instead.
        EXPECT_GE(field->height(), field->minimumSizeHint().height()) << name;
    }
    win->close();
    test::settle();
}

// Every bed tile is as wide as the widest line of its text (with its 2-pixel border and 4-pixel side
// padding) and lies inside the room list's view: the booking's own "Bed 1 (your booking)" reads whole in the
// pop-up, which keeps its size on any screen, and in the student window on a laptop and a wide screen, for
// students with long names in every script or a 300-character word, and with either currency symbol.
TEST_F(AllocateNowUiTest, EveryBedTileIsAsWideAsItsText) {
    // A fourth bed fills the tiles' row.
    test::exec_main("INSERT INTO bed (room_id, bed_number) VALUES (" + id(ground.room_id) + ", 4)");
    // An active quick booking names the third bed, so the widths are checked with a bed in that
    // state too.
    test::exec_main(
        "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date) VALUES "
        "('T1', '" +
        id(ground.first_bed_id + 2) + "', 'Active', '2026-03-01', '2026-03-01')");
    // Returns nothing, as the ASSERT macros require. A failed ASSERT leaves only this lambda, and
    // the calling test goes on.
    auto check = [&](QWidget* window) {
        auto* picker = window->findChild<ui::BedPicker*>();
        ASSERT_NE(picker, nullptr);
        const auto tiles = picker->findChildren<QWidget*>(QRegularExpression("^bedTile_"));
        ASSERT_EQ(tiles.size(), 4);
        // Climbs from the picker to the widget whose parent is the scroll area. That is the
        // viewport, whose width is what a user sees without scrolling.
        auto* view = picker->parentWidget();
        while (view && !qobject_cast<QScrollArea*>(view->parentWidget())) view = view->parentWidget();
        ASSERT_NE(view, nullptr);
        for (QWidget* tile : tiles) {
            const auto* button = qobject_cast<QAbstractButton*>(tile);
            // A tile may be a button or a plain label, and the text is read from whichever it is.
            const QString text = button ? button->text() : qobject_cast<QLabel*>(tile)->text();
            SCOPED_TRACE(text.toStdString());
            // The text's size covers all its lines and so gives the widest. Border and padding add
            // 2 + 4 pixels on both sides, 12 in all.
            EXPECT_GE(tile->width(), tile->fontMetrics().size(0, text).width() + 2 * (2 + 4));
            const QRect in_view(tile->mapTo(view, QPoint(0, 0)), tile->size());
            EXPECT_GE(in_view.left(), 0);
            // QRect::right() is the last pixel inside, so a tile 100 wide at 0 ends at 99 and just
            // fits a view of 100.
            EXPECT_LE(in_view.right(), view->width() - 1);
        }
    };
    for (const char* symbol : {"Rs", "؋"}) {
        session::currency_state().currency_symbol = symbol;
        for (const QString& name : test::long_texts()) {
            SCOPED_TRACE(std::string(symbol) + " " + name.left(20).toStdString());
            {
                // The connection lives only in this block, so the new name is written and the
                // connection closed before a window reads it. Binding the text spares any escaping
                // of quotes in it.
                auto db = store::connect_db();
                SQLite::Statement set(db, "UPDATE student SET full_name = ?, college = ?");
                set.bind(1, name.toStdString());
                set.bind(2, name.toStdString());
                set.exec();
            }
            QPointer<ui::AllocateNowWindow> w =
                new ui::AllocateNowWindow(nullptr, "admin", QString::number(student));
            ASSERT_TRUE(w->form()->built());
            test::settle();
            // A long name must not stretch the pop-up: its width is the same for all the texts and
            // both symbols.
            EXPECT_EQ(w->width(), 1150);
            ASSERT_EQ(get<QPushButton>(w->form(), QString("bedTile_%1").arg(ground.first_bed_id))->text(),
                      "Bed 1 (your booking)");
            check(w);
            w->close();
            // The closed window is really deleted before the next one opens, so windows do not
            // pile up over the loops.
            test::settle();
            for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
                SCOPED_TRACE(screen.width());
                QPointer<ui::StudentDetailWindow> win =
                    new ui::StudentDetailWindow(nullptr, QString::number(student), "admin");
                win->showNormal();
                win->resize(screen);
                ASSERT_TRUE(win->show_tab(ui::StudentDetailWindow::ALLOCATION_TAB));
                test::settle();
                check(win);
                win->close();
                test::settle();
            }
        }
    }
}

TEST_F(AllocateNowUiTest, SaveChecksAndAnAdvanceAboveTheTotal) {
    QPointer<ui::AllocateNowWindow> w = new ui::AllocateNowWindow(nullptr, "admin", QString::number(student));
    auto* f = w->form();
    auto* meal = get<QComboBox>(f, "mealPlan");
    // Index -1 leaves no meal chosen, which the save answers with a message.
    meal->setCurrentIndex(-1);
    test::click(f, "saveAllocationButton");
    EXPECT_EQ(dialogs.last().text, "Select a meal plan");

    meal->setCurrentText("Lunch - Rs 40.0");
    test::type_into(f, "rentAmount", "abc");
    // A rent that is not a number shows as an error in the totals line already while typing, and
    // the save then fails and logs it.
    EXPECT_EQ(get<QLabel>(f, "totalsLine")->text(), "Total: error");
    test::click(f, "saveAllocationButton");
    EXPECT_TRUE(dialogs.last().text.startsWith("Allocation failed: "));
    EXPECT_TRUE(test::has_log("Allocate Now Failed"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM allocation"), "0");

    test::type_into(f, "rentAmount", "0");
    test::type_into(f, "securityDeposit", "0");
    // Only the meal of 40 is left, so the advance of 500 exceeds the total and the line shows the
    // negative rest, 40 - 500 = -460.
    EXPECT_EQ(get<QLabel>(f, "totalsLine")->text(),
              "Total: Rs 40.00   |   Advance: Rs 500.00   |   Due Now: Rs -460.00");
    test::click(f, "saveAllocationButton");
    // The fee stops at zero where the line above went negative. The type is named because the
    // Wi-Fi fee lies in the same table.
    EXPECT_EQ(one("SELECT amount FROM monthly_fees WHERE type = 'Rent & Security Deposit'"), "0.0");
    EXPECT_EQ(one("SELECT meal_id || '/' || rent_amount FROM allocation"), id(lunch) + "/40.0");
}

TEST_F(AllocateNowUiTest, ABedTakenWhileTheFormWasOpenIsRefused) {
    QPointer<ui::AllocateNowWindow> w = new ui::AllocateNowWindow(nullptr, "admin", QString::number(student));
    auto* f = w->form();
    const auto other = ground.first_bed_id + 1;
    pick_bed(f, other);
    ASSERT_EQ(f->bed_choice(), std::optional<std::int64_t>(other));
    // Marks the bed as taken behind the form's back, as another user's save would. The form still
    // shows it as chosen, so the save has to look at the bed's status again.
    test::exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + id(other));
    test::click(f, "saveAllocationButton");
    EXPECT_EQ(dialogs.last().text,
              "Allocation failed: This bed was taken meanwhile. Please choose another bed.");
    EXPECT_EQ(one("SELECT COUNT(*) FROM allocation"), "0");
    EXPECT_EQ(one("SELECT booking_status FROM booking"), "Active");
    // The refused save must not have released the booking's own bed, although the user had picked
    // another.
    EXPECT_EQ(bed(ground.first_bed_id), "Booked");
    // The beds are drawn again without the taken one; the form stays open.
    test::settle();
    // Looked up with findChild directly, because get() fails the test when nothing is found, and
    // here nothing is what is wanted.
    EXPECT_EQ(f->findChild<QPushButton*>(QString("bedTile_%1").arg(other)), nullptr);
    EXPECT_FALSE(w.isNull());
    w->close();
}

TEST_F(AllocateNowUiTest, AFirstFeeRowThatCannotBeWrittenLeavesNoStay) {
    // The trigger makes the write of the first fee fail. RAISE(ABORT) undoes only the statement
    // that failed, so the save itself has to roll back whatever it wrote before that.
    test::exec_main(
        "CREATE TRIGGER refuse_fee BEFORE INSERT ON monthly_fees BEGIN SELECT RAISE(ABORT, 'disk full'); "
        "END");
    QPointer<ui::AllocateNowWindow> w = new ui::AllocateNowWindow(nullptr, "admin", QString::number(student));
    test::click(w->form(), "saveAllocationButton");
    EXPECT_EQ(dialogs.last().text, "Allocation failed: disk full");
    EXPECT_TRUE(test::has_log("Allocate Now Failed", "disk full"));
    // The four tables a save changes besides the fees are looked at one by one: a partial rollback
    // would show in one of them.
    EXPECT_EQ(one("SELECT COUNT(*) FROM allocation"), "0");
    EXPECT_EQ(one("SELECT booking_status FROM booking"), "Active");
    EXPECT_EQ(bed(ground.first_bed_id), "Booked");
    EXPECT_EQ(one("SELECT status FROM student"), "Booked");
    EXPECT_FALSE(w.isNull());  // the form stays open to try again
    w->close();
    test::settle();
}

TEST_F(AllocateNowUiTest, CancelAndTheCloseButtonWriteNothing) {
    QPointer<ui::AllocateNowWindow> w =
        new ui::AllocateNowWindow(nullptr, "admin", QString::number(student), [this] { ++closed; });
    test::click(w->form(), "cancelButton");
    test::settle();
    EXPECT_TRUE(w.isNull());

    // The same pointer is used again for a second window, closed this time by its own close and
    // not by the button.
    w = new ui::AllocateNowWindow(nullptr, "admin", QString::number(student), [this] { ++closed; });
    w->close();
    test::settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(one("SELECT COUNT(*) FROM allocation"), "0");
    EXPECT_EQ(one("SELECT booking_status FROM booking"), "Active");

    // Embedded in the student window, Cancel goes back to the student's details.
    auto* win = new ui::StudentDetailWindow(nullptr, QString::number(student), "admin");
    // The frame is made without a parent and handed to the student window through add_tab().
    auto* frame = new ui::AllocateNowFrame(nullptr, "admin", QString::number(student), [this] { ++closed; });
    // A frame has no window of its own to close, so its opener decides here what Cancel does.
    frame->on_cancel = [win] { win->show_tab(ui::StudentDetailWindow::DETAILS_TAB); };
    win->add_tab("allocation", "Allocation", frame);
    ASSERT_TRUE(win->show_tab("allocation"));
    test::click(frame, "cancelButton2");
    EXPECT_EQ(win->current_tab(), ui::StudentDetailWindow::DETAILS_TAB);
    EXPECT_EQ(closed, 0);
    win->close();
    test::settle();
}

TEST_F(AllocateNowUiTest, FormsThatCannotBeBuiltGoAwayWithABox) {
    auto owner = std::make_unique<SQLite::Database>(store::connect_db());
    SQLite::Database* db = owner.get();
    test::Id lone = test::insert_student(*db, {.full_name = "No Booking"});
    // This student has a booking and an active allocation as well, so the refusal comes from the
    // allocation and not from a missing booking.
    test::Id living = test::insert_student(*db, {.full_name = "Living Here", .status = "Booked"});
    test::insert_booking(*db, {.student_id = living,
                               .room_id = ground.room_id,
                               .bed_id = ground.first_bed_id + 1,
                               .meal_id = ground.meal_id});
    test::insert_allocation(*db, {.student_id = living,
                                  .room_id = ground.room_id,
                                  .bed_id = ground.first_bed_id + 2,
                                  .meal_id = ground.meal_id});
    struct Case {
        QString student_id;
        const char* title;
        const char* text;
    };
    for (const Case& c :
         {Case{QString::number(lone), "No booking", "No active booking found for this student."},
          Case{QString::number(living), "Cannot allocate", "This student already has an active allocation."},
          Case{"12a", "Error", "Invalid student id: '12a'."}}) {
        // Cleared for each case, so the box checked below belongs to this case and not to the one
        // before.
        dialogs.clear();
        QPointer<ui::AllocateNowWindow> w =
            new ui::AllocateNowWindow(nullptr, "admin", c.student_id, [this] { ++closed; });
        // The constructor returns even when the form cannot be built, and the window can still be
        // asked. It goes away a little later, which is why the test waits for it below.
        EXPECT_FALSE(w->form()->built());
        EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
        EXPECT_EQ(dialogs.last().title, c.title);
        EXPECT_EQ(dialogs.last().text, c.text);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 2000));

        QWidget host;
        // An embedded frame removes itself in the same way, while the widget that holds it stays.
        QPointer<ui::AllocateNowFrame> f = new ui::AllocateNowFrame(&host, "admin", c.student_id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 2000));
    }
    // None of the failed forms may be logged as opened.
    EXPECT_FALSE(test::has_log("Open Allocate Now"));

    // A charge catalogue that cannot be read is reported, not fatal.
    db->exec("DROP TABLE charge_bills; DROP TABLE student_charges; DROP TABLE charge_types");
    dialogs.clear();
    QPointer<ui::AllocateNowWindow> w = new ui::AllocateNowWindow(nullptr, "admin", QString::number(student));
    EXPECT_FALSE(w->form()->built());
    EXPECT_TRUE(dialogs.last().text.startsWith("Could not open the allocate-now form: "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 2000));
    EXPECT_EQ(closed, 0);
}

TEST_F(AllocateNowUiTest, ACheckoutBeforeTodayIsNeverBilledBackwards) {
    // A booking whose check-out has passed: the Monthly save is refused with nothing written.
    test::exec_main("UPDATE booking SET expected_checkout = '2026-02-20'");
    // The booking is on the Monthly cycle, where its check-out of 20 February is kept as it
    // stands, before the fixed date of 10 March.
    QPointer<ui::AllocateNowWindow> w = new ui::AllocateNowWindow(nullptr, "admin", QString::number(student));
    test::click(w->form(), "saveAllocationButton");
    EXPECT_EQ(dialogs.last().text, "Expected checkout date cannot be before the allocation date.");
    EXPECT_EQ(one("SELECT COUNT(*) FROM allocation"), "0");
    EXPECT_EQ(one("SELECT booking_status FROM booking"), "Active");
    w->close();
    test::settle();

    // On the Daily cycle the booking's stay days set the check-out from today, and the save bills them.
    test::exec_main("UPDATE booking SET payment_cycle = 'Daily', stay_days = 3, rent_amount = 1500");
    w = new ui::AllocateNowWindow(nullptr, "admin", QString::number(student));
    auto* f = w->form();
    EXPECT_EQ(get<QLineEdit>(f, "stayDays")->text(), "3");
    EXPECT_EQ(f->findChild<ui::DateField*>("expectedCheckout")->text(), "2026-03-13");
    test::click(f, "saveAllocationButton");
    // 1500 for the days, 1000 deposit and 3 x 25 for meals, less the advance of 500, make 2075,
    // billed forward from today.
    EXPECT_EQ(q("SELECT start_date, end_date, amount FROM daily_fees"),
              (Table{{"2026-03-10", "2026-03-13", "2075.0"}}));
    test::settle();
    clock.reset();
    clock = std::make_unique<util::ScopedFixedClock>("2026-03-11 10:00:00");
    auto db = store::connect_db();
    // The fee just saved covers 10 to 13 March, so a run on 11 March finds nothing left to bill.
    EXPECT_EQ(fees::generate_daily_fee(db), 0);
}

}  // namespace
