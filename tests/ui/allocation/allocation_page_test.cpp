/*
 * Fills in the form that gives a student a bed, presses its button, and compares the stored
 * allocation, fees, charges, history and log with what the form showed. A test seeds extra rows
 * first, calls open, and picks the room before the bed; a later change of the allocation date
 * drops the bed again. The rent box here holds the room's price alone, and the meal is added when
 * the allocation is stored. Two tests change the database behind an open page, so the save has to
 * check again what the widgets still show.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_input.h"
#include "ui/allocation/allocation_page.h"
#include "ui/shell/page_registry.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"

using namespace bunkhold;
using test::BoxKind;
using Table = std::vector<std::vector<std::string>>;

namespace {

class AllocationPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-05 10:00:00");
        auto db = store::connect_db();
        ground = test::insert_ground(db, {.daily_price = 500, .monthly_price = 12000},
                                     {.meal_type = "Breakfast - 1 Day", .price = 500});
        lunch = test::insert_meal(db, {.meal_type = "Lunch - 1 Day", .price = 25});
        // Keeps the default status, which the test of refused saves reads back as Inactive. The
        // student list offers such students and leaves out active ones.
        student = test::insert_student(db, {.full_name = "Ali Raza"});
        // Both charges are flagged for automatic bills, but only Laundry is mandatory, and only on
        // the Monthly cycle. Laundry therefore starts ticked on a monthly form, while Wi-Fi has to
        // be ticked by hand.
        wifi = test::insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 800, .auto_generate = 1});
        laundry = test::insert_charge_type(db, {.name = "Laundry",
                                                .default_amount = 300,
                                                .is_mandatory = 1,
                                                .mandatory_cycle = "Monthly",
                                                .auto_generate = 1});
    }
    // Kept out of SetUp so that a test can add rows before the page loads them. A second call
    // replaces the page and destroys its widgets, so pointers fetched earlier must not be used
    // after it.
    void open(const QString& fixed = {}, std::optional<std::int64_t> bed = std::nullopt) {
        page = std::make_unique<ui::AllocationPage>(nullptr, "admin", fixed, bed,
                                                    [this](std::int64_t id) { allocated.push_back(id); });
        page->resize(1200, 800);
        page->show();
    }
    template <class T>
    T* get(const QString& name) {
        return test::child<T>(page.get(), name);
    }
    // A missing text fails here, but the ASSERT leaves only this helper. The test goes on with the
    // earlier choice, and later failures may simply follow from that.
    void choose(const QString& combo, const QString& text) {
        auto* c = get<QComboBox>(combo);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
    // The row is a position in the list as it stands now, so the same row can be another room
    // after the type has changed.
    void pick_room(int row = 0) {
        auto* list = get<QListWidget>("roomList");
        ASSERT_GT(list->count(), row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // The tile is looked up by bed id and must exist before the click. Settling gives a room or
    // date changed just before time to have its beds drawn.
    void pick_bed(std::int64_t bed_id) {
        test::settle();
        test::click(page.get(), QString("bedTile_%1").arg(bed_id));
    }
    QString text(const QString& label) { return get<QLabel>(label)->text(); }
    // Reads on a connection of its own, so a save that changed only the widgets would not pass.
    Table q(const std::string& sql) {
        auto db = test::open_main_db();
        return test::rows(db, sql);
    }
    std::string one(const std::string& sql) {
        auto db = test::open_main_db();
        return test::scalar(db, sql);
    }
    std::string id(std::int64_t v) { return std::to_string(v); }

    std::unique_ptr<util::ScopedFixedClock> clock;
    test::Ground ground;
    test::Id lunch = 0, student = 0, wifi = 0, laundry = 0;
    std::unique_ptr<ui::AllocationPage> page;
    std::vector<std::int64_t> allocated;
};

// The total due is 12000 rent + 500 meal + 5000 deposit = 17500, and the first fee row bills that
// sum. The allocation stores 12000 + 500 = 12500 as its rent, with the deposit in a separate
// column. The ticked charges are in neither figure; each gets a bill and a fee row of its own.
TEST_F(AllocationPageTest, MonthlyAllocationWithMealDepositAndCharges) {
    open();
    EXPECT_EQ(get<QComboBox>("studentBox")->currentText(), QString("Ali Raza (ID: %1, Roll: )").arg(student));
    EXPECT_EQ(text("infoName"), "Ali Raza");
    EXPECT_EQ(get<QComboBox>("mealPlan")->currentText(), "Breakfast - 1 Day - Rs 500.0");
    EXPECT_EQ(get<QComboBox>("roomType")->currentText(), "Single Room - Rs 12000.0/month");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "12000.0");
    EXPECT_EQ(get<QListWidget>("roomList")->item(0)->text(), "Room 101 - 4 beds (free or booked)");
    EXPECT_TRUE(get<QCheckBox>(QString("chargeTick_%1").arg(laundry))->isChecked());  // mandatory on Monthly
    EXPECT_FALSE(get<QCheckBox>(QString("chargeTick_%1").arg(wifi))->isChecked());

    test::type_into(page.get(), "securityDeposit", "5000");
    EXPECT_EQ(text("totalDue"), "Total Due: Rs 17500.00");
    test::click(page.get(), QString("chargeTick_%1").arg(wifi));
    pick_room();
    EXPECT_EQ(text("roomInfoBeds"), "Beds: 4/4 (free or booked)");
    pick_bed(ground.first_bed_id);
    test::click(page.get(), "allocateButton");

    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Room allocated successfully!"));
    // Laundry is one of the two although nobody clicked it: its tick came with the Monthly cycle.
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "2 additional charge(s) assigned to student."));
    // Read back and not assumed, as the log line and the callback below must both name this very
    // allocation.
    const std::string alloc = one("SELECT allocation_id FROM allocation");
    EXPECT_EQ(
        q("SELECT student_id, room_id, bed_id, meal_id, allocation_date, expected_checkout_date, "
          "allocation_status, rent_amount, security_deposit, advance_paid, payment_cycle FROM allocation"),
        (Table{{id(student), id(ground.room_id), id(ground.first_bed_id), id(ground.meal_id), "2026-03-05",
                "2027-03-05", "Active", "12500.0", "5000.0", "0.0", "Monthly"}}));
    EXPECT_EQ(one("SELECT status FROM bed WHERE bed_id = " + id(ground.first_bed_id)), "Occupied");
    EXPECT_EQ(one("SELECT status FROM student"), "Active");
    // The first row, then one bill with its fee row per ticked fixed charge flagged for automatic bills.
    EXPECT_EQ(q("SELECT month, year, amount, type, due_date FROM monthly_fees ORDER BY fee_id"),
              (Table{{"March", "2026", "17500.0", "Rent & Security Deposit", "2026-03-05"},
                     {"March", "2026", "300.0", "Laundry", "2026-03-28"},
                     {"March", "2026", "800.0", "Wi-Fi", "2026-03-28"}}));
    // The note keeps the two origins apart: a mandatory charge and one ticked by hand.
    EXPECT_EQ(q("SELECT charge_type_id, amount_per_unit, start_date, notes FROM student_charges"),
              (Table{{id(laundry), "300.0", "2026-03-05", "Auto-assigned (mandatory)"},
                     {id(wifi), "800.0", "2026-03-05", "Assigned at allocation"}}));
    EXPECT_EQ(one("SELECT COUNT(*) FROM charge_bills WHERE month = 'March' AND year = 2026"), "2");
    EXPECT_EQ(q("SELECT event_type, event_description, created_by FROM student_history"),
              (Table{{"allocation_created", "Allocated Room 101 / Bed 1 with Rent 12500.0", "admin"}}));
    EXPECT_TRUE(test::has_log("Allocate Room", "Student " + id(student) +
                                                   " allocated to room ID: " + id(ground.room_id) +
                                                   ", bed ID: " + id(ground.first_bed_id)));
    EXPECT_TRUE(test::has_log("Monthly Fee Created", "March 2026, Allocation " + alloc + ", Rs 17500.0"));
    EXPECT_EQ(allocated, std::vector<std::int64_t>{std::stoll(alloc)});

    // The form is cleared and reloaded; the ticks carry over, the meal plan must be chosen again.
    EXPECT_EQ(text("statusLine"), "Form cleared");
    EXPECT_EQ(get<QComboBox>("mealPlan")->currentIndex(), -1);
    // The one student seeded has just become active, so nobody is left to place.
    EXPECT_EQ(get<QComboBox>("studentBox")->count(), 0);
    EXPECT_TRUE(get<QCheckBox>(QString("chargeTick_%1").arg(wifi))->isChecked());
    EXPECT_EQ(get<QListWidget>("roomList")->item(0)->text(), "Room 101 - 3 beds (free or booked)");
    dialogs.clear();
    test::click(page.get(), "allocateButton");
    EXPECT_EQ(dialogs.last().text, "Please select a student");
    EXPECT_TRUE(test::has_log("Allocate Failed", "No student selected"));
}

// Five days at 500 put 2500 in the rent box, and 5 March plus 5 days is 10 March. The total takes
// the meal for each day, 2500 + 5 × 25 + 1000 = 3625, and the first fee row follows it. The stored
// rent takes the meal once, 2500 + 25 = 2525.
TEST_F(AllocationPageTest, DailyAllocationFollowsTheStayDays) {
    open();
    // Chosen before the rest, since the cycle decides both the mandatory ticks and whether the
    // rent goes by the day.
    choose("rentType", "Daily");
    EXPECT_FALSE(get<QCheckBox>(QString("chargeTick_%1").arg(laundry))->isChecked());  // Monthly-only
    test::click(page.get(), QString("chargeTick_%1").arg(wifi));
    choose("mealPlan", "Lunch - 1 Day - Rs 25.0");
    test::type_into(page.get(), "stayDays", "5");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "2500.0");
    EXPECT_EQ(page->findChild<ui::DateField*>("expectedCheckout")->text(), "2026-03-10");
    test::type_into(page.get(), "securityDeposit", "1000");
    EXPECT_EQ(text("totalDue"), "Total Due: Rs 3625.00");
    pick_room();
    pick_bed(ground.first_bed_id + 1);
    test::click(page.get(), "allocateButton");

    const std::string alloc = one("SELECT allocation_id FROM allocation");
    EXPECT_EQ(
        q("SELECT bed_id, meal_id, expected_checkout_date, rent_amount, security_deposit, payment_cycle "
          "FROM allocation"),
        (Table{{id(ground.first_bed_id + 1), id(lunch), "2026-03-10", "2525.0", "1000.0", "Daily"}}));
    // On a daily stay the ticked charge is billed in daily_fees too, but over the whole calendar
    // month, 1 to 31 March, and not over the five days.
    EXPECT_EQ(q("SELECT start_date, end_date, amount, type, due_date FROM daily_fees ORDER BY fee_id"),
              (Table{{"2026-03-05", "2026-03-10", "3625.0", "Rent & Security Deposit", "2026-03-05"},
                     {"2026-03-01", "2026-03-31", "800.0", "Wi-Fi", "2026-03-28"}}));
    EXPECT_EQ(one("SELECT COUNT(*) FROM monthly_fees"), "0");
    EXPECT_EQ(q("SELECT charge_type_id FROM student_charges"), (Table{{id(wifi)}}));
    EXPECT_TRUE(test::has_log("Daily Fee Created", "Allocation " + alloc + ", Rs 3625.0"));
    EXPECT_EQ(one("SELECT event_description FROM student_history"),
              "Allocated Room 101 / Bed 2 with Rent 2525.0");

    // Back to "Monthly": one day's price gives way to the month's, the check-out stays where it was.
    choose("rentType", "Monthly");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "12000.0");
    EXPECT_FALSE(get<QLineEdit>("stayDays")->isEnabled());
}

// One form goes through a series of refusals, and each cause is put right before the next is set
// up, so a message can be traced to a single cause. The counts at the end cover all the attempts
// together.
TEST_F(AllocationPageTest, RefusedSavesWriteNothing) {
    open();
    pick_room();
    test::click(page.get(), "allocateButton");
    EXPECT_EQ(dialogs.last().text, "Please select a bed");
    EXPECT_TRUE(test::has_log("Allocate Failed", "No bed selected"));

    // A new allocation date draws the beds again and drops the choice.
    pick_bed(ground.first_bed_id);
    EXPECT_EQ(page->bed_choice(), std::optional<std::int64_t>(ground.first_bed_id));
    page->findChild<ui::DateField*>("allocationDate")->setDate(QDate(2026, 3, 6));
    EXPECT_EQ(page->bed_choice(), std::nullopt);

    pick_bed(ground.first_bed_id);
    // One day before the new allocation date of 6 March. Moving the check-out leaves the bed
    // chosen, so the refusal is about the dates alone.
    page->findChild<ui::DateField*>("expectedCheckout")->setDate(QDate(2026, 3, 5));
    test::click(page.get(), "allocateButton");
    EXPECT_EQ(dialogs.last().kind, BoxKind::Warning);
    EXPECT_EQ(dialogs.last().text, "Expected checkout date cannot be before the allocation date.");

    page->findChild<ui::DateField*>("expectedCheckout")->setDate(QDate(2026, 4, 5));
    test::type_into(page.get(), "rentAmount", "12k");
    // The total already shows the problem while the rent is being typed, before a save is tried.
    // The save then names the field and quotes the text.
    EXPECT_EQ(text("totalDue"), "Total Due: Error");
    test::click(page.get(), "allocateButton");
    EXPECT_EQ(dialogs.last().text, "Allocation failed: Rent Amount must be a number, not '12k'.");
    EXPECT_TRUE(test::has_log("Allocate Room Error", "Rent Amount must be a number"));

    // Another window took the bed after its tile was drawn.
    test::type_into(page.get(), "rentAmount", "12000");
    // The booking takes the bed through quick_booking alone: the bed's own status is still
    // Available at the end of this test. A save that looked only at that column would let the bed
    // be given twice.
    test::exec_main(
        "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date) "
        "VALUES ('T1', '" +
        id(ground.first_bed_id) + "', 'Active', '2026-03-05', '2026-03-05')");
    test::click(page.get(), "allocateButton");
    EXPECT_TRUE(dialogs.last().text.startsWith("This bed was taken meanwhile."));
    test::settle();
    // The refusal has the tiles drawn again from the database. The bed's tile is now a label,
    // which is why it is looked up as a QLabel, and the earlier choice is gone.
    EXPECT_EQ(page->findChild<QLabel*>(QString("bedTile_%1").arg(ground.first_bed_id))->property("tileKind"),
              "Blocked");
    EXPECT_EQ(page->bed_choice(), std::nullopt);

    EXPECT_EQ(one("SELECT COUNT(*) FROM allocation"), "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM monthly_fees"), "0");
    EXPECT_EQ(one("SELECT status FROM student"), "Inactive");
    EXPECT_EQ(one("SELECT status FROM bed WHERE bed_id = " + id(ground.first_bed_id)), "Available");
}

// The other stay takes the second bed, so the bed chosen here is still free. The refusal can then
// come only from the student's own active stay and not from the check on the bed.
TEST_F(AllocationPageTest, AStudentPlacedFromAnotherWindowMeanwhileGetsNoSecondStay) {
    open();
    pick_room();
    pick_bed(ground.first_bed_id);
    // Another window, on its own connection, gives the chosen student a stay on the room's second bed.
    const std::string other_bed = id(ground.first_bed_id + 1);
    {
        // The block ends with the transaction committed and the connection closed before the page
        // saves. A write transaction left open would keep SQLite locked against the page's own
        // write.
        auto other = store::connect_db();
        SQLite::Transaction tx(other);
        other.exec(
            "INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, "
            "expected_checkout_date, allocation_status, rent_amount, security_deposit, advance_paid, "
            "payment_cycle, created_date) VALUES (" +
            id(student) + ", " + id(ground.room_id) + ", " + other_bed + ", " + id(ground.meal_id) +
            ", '2026-03-05', '2027-03-05', 'Active', 12500, 0, 0, 'Monthly', '2026-03-05 10:00:00')");
        other.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + other_bed);
        other.exec("UPDATE student SET status = 'Active' WHERE student_id = " + id(student));
        other.exec(
            "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date) VALUES (" +
            id(student) + ", 'March', 2026, " + id(ground.room_id) +
            ", 12500, 'Rent & Security Deposit', '2026-03-05')");
        tx.commit();
    }
    // The page still shows the student as one who may be placed. Without this, the refusal could
    // come from an empty choice and not from the check made during the save.
    ASSERT_EQ(get<QComboBox>("studentBox")->currentText(), QString("Ali Raza (ID: %1, Roll: )").arg(student));

    test::click(page.get(), "allocateButton");
    EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
    EXPECT_EQ(dialogs.last().text, "This student already has an active allocation.");
    EXPECT_FALSE(dialogs.shown_with(BoxKind::Information, "Room allocated successfully!"));
    EXPECT_TRUE(allocated.empty());
    EXPECT_EQ(q("SELECT bed_id, allocation_status FROM allocation"), (Table{{other_bed, "Active"}}));
    // This one row is the other window's. A second would mean that the student was billed twice
    // for moving in.
    EXPECT_EQ(one("SELECT COUNT(*) FROM monthly_fees WHERE type = 'Rent & Security Deposit'"), "1");
    EXPECT_EQ(one("SELECT COUNT(*) FROM student_charges"), "0");
    EXPECT_EQ(one("SELECT status FROM bed WHERE bed_id = " + id(ground.first_bed_id)), "Available");
    // The list of students who may be placed no longer offers the student.
    EXPECT_EQ(get<QComboBox>("studentBox")->count(), 0);
}

// The clock stands at 5 March and the stay begins on 2 April. Both charges, Laundry by its
// mandatory tick and Wi-Fi by hand, are assigned from that day, but neither is billed yet. The
// first rent row is not held back: it is written at once, for April.
TEST_F(AllocationPageTest, AStayThatStartsNextMonthGetsItsChargesButNoBillYet) {
    open();
    test::click(page.get(), QString("chargeTick_%1").arg(wifi));
    page->findChild<ui::DateField*>("allocationDate")->setDate(QDate(2026, 4, 2));
    pick_room();
    pick_bed(ground.first_bed_id);
    test::click(page.get(), "allocateButton");
    EXPECT_EQ(q("SELECT start_date FROM student_charges"), (Table{{"2026-04-02"}, {"2026-04-02"}}));
    EXPECT_EQ(one("SELECT COUNT(*) FROM charge_bills"), "0");
    EXPECT_EQ(q("SELECT month, year, type FROM monthly_fees"),
              (Table{{"April", "2026", "Rent & Security Deposit"}}));
}

// Two meals share a name at 500 and 700, and two room types do so at 12000 and 15000. Finding
// either by name could pick the cheaper one, so the ids and the sum 15000 + 700 = 15700 show that
// the chosen entries were used.
TEST_F(AllocationPageTest, PlansAndTypesOfOneNameKeepTheirOwnPrices) {
    test::Id dear_meal = 0, dear_room = 0;
    {
        auto db = store::connect_db();
        dear_meal = test::insert_meal(db, {.meal_type = "Breakfast - 1 Day", .price = 700});
        dear_room = test::insert_ground(db, {.monthly_price = 15000}, {}, 1, "301").room_id;
    }
    open();
    // Picked by position: index 2 is the meal at 700 and index 1 the type at 15000, both added
    // after the fixture's own.
    get<QComboBox>("mealPlan")->setCurrentIndex(2);
    get<QComboBox>("roomType")->setCurrentIndex(1);
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "15000.0");
    EXPECT_EQ(text("totalDue"), "Total Due: Rs 15700.00");
    pick_room();
    test::settle();
    // Room 301 was seeded with a single bed, so the query has just one answer.
    pick_bed(std::stoll(one("SELECT bed_id FROM bed WHERE room_id = " + id(dear_room))));
    test::click(page.get(), "allocateButton");
    EXPECT_EQ(q("SELECT room_id, meal_id, rent_amount FROM allocation"),
              (Table{{id(dear_room), id(dear_meal), "15700.0"}}));
}

TEST_F(AllocationPageTest, StudentChoiceSearchAndFixedStudent) {
    {
        auto db = store::connect_db();
        test::insert_student(db, {.full_name = "Sara Khan"});
        test::insert_student(db, {.full_name = "Omar", .status = "Active"});
    }
    open();
    auto* box = get<QComboBox>("studentBox");
    // Ali and Sara; Omar is active already and is left out.
    EXPECT_EQ(box->count(), 2);
    // type_into replaces the text, while the keyClicks further down add to it, so the second
    // search is for sarazz. Case does not matter, and the log has the text in lower case.
    test::type_into(page.get(), "studentSearch", "SARA");
    ASSERT_EQ(box->count(), 1);
    // Sara was inserted right after the fixture's student and so has the next id; Omar, opened
    // below, has the one after.
    EXPECT_EQ(page->chosen_student_id(), student + 1);
    EXPECT_TRUE(test::has_log("Search Students", "Found 1 students for 'sara'"));
    // No match: the list empties, the student shown stays chosen.
    QTest::keyClicks(get<QLineEdit>("studentSearch"), "zz");
    EXPECT_EQ(box->count(), 0);
    EXPECT_TRUE(box->placeholderText().startsWith("Sara Khan"));
    EXPECT_EQ(page->chosen_student_id(), student + 1);
    EXPECT_TRUE(test::has_log("Search Students", "No students found for 'sarazz'"));

    // Opened for one student, whatever the status, with a box that cannot be changed.
    open(QString::number(student + 2));
    // Fetched again, because the second open destroyed the first page together with its box.
    box = get<QComboBox>("studentBox");
    EXPECT_FALSE(box->isEnabled());
    test::type_into(page.get(), "studentSearch", "sara");
    // Searching for another name must not swap the fixed student for Sara.
    ASSERT_EQ(box->count(), 1);
    EXPECT_TRUE(box->currentText().startsWith("Omar (ID: "));
    EXPECT_EQ(text("infoStatus"), "Active");
}

// The bed lies in a second room type, so the form's usual first type cannot pass by chance. The
// page has to work back from the bed to its room, and from the room to its type and price.
TEST_F(AllocationPageTest, OpenedOnABedChoosesItsRoomAndOpensTheStudentList) {
    test::Id other_type = 0, other_room = 0, bed = 0;
    {
        auto db = store::connect_db();
        auto g = test::insert_ground(db, {.name = "Dorm", .daily_price = 300, .monthly_price = 8000}, {}, 3,
                                     "201");
        other_type = g.room_type_id;
        other_room = g.room_id;
        bed = g.first_bed_id + 2;
    }
    open({}, bed);
    page->_preselect_bed_flow();
    EXPECT_EQ(get<QComboBox>("roomType")->currentData().toLongLong(), other_type);
    EXPECT_EQ(page->chosen_room_id(), std::optional<std::int64_t>(other_room));
    EXPECT_EQ(get<QListWidget>("roomList")->currentItem()->text(), "Room 201 - 3 beds (free or booked)");
    EXPECT_EQ(page->bed_choice(), std::optional<std::int64_t>(bed));
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "8000.0");
    // Checks repeatedly for a while, as the list may open only after the call above has returned.
    QTRY_VERIFY(get<QComboBox>("studentBox")->view()->isVisible());
}

TEST_F(AllocationPageTest, TheAllocationsEntryShowsTheForm) {
    // The entry opens the allocations section, whose first tab is the form.
    std::unique_ptr<QWidget> shown(ui::build_page("Allocations", nullptr, "admin"));
    // findChild searches at any depth, so the form is found inside its tab.
    ASSERT_NE(shown->findChild<ui::AllocationPage*>(), nullptr);
    EXPECT_TRUE(test::has_log("Page Opened", "Allocation Page loaded"));
}

// The three fields keep to start + days = check-out. Moving a date recounts the days, and typing
// days moves the check-out. From 26 February, 10 March is 12 days on and 12 March is 14, as
// February 2026 has 28 days; 3 days end on 1 March. The rent follows at 500 a day.
TEST_F(AllocationPageTest, DailyDatesAndStayDaysStayInStep) {
    open();
    choose("rentType", "Daily");
    choose("mealPlan", "Lunch - 1 Day - Rs 25.0");
    auto* from = page->findChild<ui::DateField*>("allocationDate");
    auto* until = page->findChild<ui::DateField*>("expectedCheckout");
    test::type_into(page.get(), "stayDays", "5");
    EXPECT_EQ(until->text(), "2026-03-10");

    // An earlier start lengthens the stay to the same check-out; a later check-out lengthens it again.
    from->set_date(util::Date::from_string("2026-02-26"));
    EXPECT_EQ(get<QLineEdit>("stayDays")->text(), "12");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "6000.0");
    EXPECT_EQ(until->text(), "2026-03-10");
    until->set_date(util::Date::from_string("2026-03-12"));
    EXPECT_EQ(get<QLineEdit>("stayDays")->text(), "14");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "7000.0");
    test::type_into(page.get(), "stayDays", "3");
    EXPECT_EQ(until->text(), "2026-03-01");
    // Room and meal for three days: 3 × 500 + 3 × 25 = 1575. The allocation below stores 1525,
    // with the meal counted once.
    EXPECT_EQ(text("totalDue"), "Total Due: Rs 1575.00");

    pick_room();
    pick_bed(ground.first_bed_id);
    test::click(page.get(), "allocateButton");
    EXPECT_EQ(q("SELECT allocation_date, expected_checkout_date, rent_amount FROM allocation"),
              (Table{{"2026-02-26", "2026-03-01", "1525.0"}}));
    // The first row bills the three days of the period it covers.
    EXPECT_EQ(q("SELECT start_date, end_date, amount FROM daily_fees"),
              (Table{{"2026-02-26", "2026-03-01", "1575.0"}}));
}

}  // namespace

namespace {

// Whether a button is wholly on a page of that size, outside any scrolled part, and so seen at once.
void expect_in_view(QWidget* page, const char* name) {
    // Both a missing and a hidden button have to be ruled out first, since a hidden widget still
    // has a position and size that could pass the check below.
    auto* button = test::child<QPushButton>(page, name);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible()) << name;
    // In the page's own coordinates, so that one containment test covers all four edges however
    // deeply the button is nested.
    const QRect at(button->mapTo(page, QPoint(0, 0)), button->size());
    EXPECT_TRUE(page->rect().contains(at)) << name << " at y " << at.y() << " of " << page->height();
    // A button in a scroll area could pass the check above and still move out of sight when the
    // form is scrolled. The walk ends at the page, so a scroll area around the page itself would
    // not count.
    for (QWidget* w = button->parentWidget(); w && w != page; w = w->parentWidget())
        EXPECT_EQ(qobject_cast<QScrollArea*>(w), nullptr) << name << " is inside a scrolled part";
}

// The content area of the allocations section on a 1366×768 screen: the sidebar, the top bar and the
// section's tab bar take their share.
TEST_F(AllocationPageTest, TheActionButtonsAreOnALaptopScreen) {
    open();
    // Leaves 1231 by 678 pixels. Settling lets the layout take up the new size before positions
    // are measured.
    page->resize(1366 - 135, 768 - 90);
    test::settle();
    expect_in_view(page.get(), "allocateButton");
    expect_in_view(page.get(), "clearButton");
    // One scrolled part for the whole form (the extra-charges list keeps its own short list).
    int scrolled = 0;
    // The room list does not count here: a QListWidget scrolls as well, but derives from
    // QAbstractScrollArea and not from QScrollArea.
    for (auto* area : page->findChildren<QScrollArea*>())
        if (area->objectName() != "chargesScroll") ++scrolled;
    EXPECT_EQ(scrolled, 1);
}

}  // namespace
