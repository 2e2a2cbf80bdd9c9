/*
 * Drives the form that edits a student's allocation through its widgets, then reads the database,
 * message boxes and log to see what a save did. The fixture seeds one student on bed 1 at a rent
 * of 12500, loads the summary record and opens the page on it with the clock held at 5 March 2026.
 * A save runs through a confirmation, the write and, when the rent has risen, a voucher dialog;
 * the callback that fills the saved list comes after that dialog is done.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "allocation/allocation_edit.h"
#include "fees/fee_generator.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_input.h"
#include "ui/allocation/additional_charges_selector.h"
#include "ui/allocation/allocation_edit_page.h"
#include "ui/allocation/rent_voucher_dialog.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;
using Table = std::vector<std::vector<std::string>>;

namespace {

class AllocationEditPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Set before anything is seeded or opened, because the voucher test expects this day as
        // the due date and March as the month.
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-05 10:00:00");
        auto db = store::connect_db();
        // The type's monthly 12000 and the meal's 500 make the 12500 stored as rent below. The
        // daily price of 500 matters to the test with a daily stay.
        ground = test::insert_ground(db, {.daily_price = 500, .monthly_price = 12000},
                                     {.meal_type = "Breakfast - 1 Day", .price = 500});
        lunch = test::insert_meal(db, {.meal_type = "Lunch - 1 Day", .price = 25});
        deluxe = test::insert_room_type(db, {.name = "Deluxe", .daily_price = 700, .monthly_price = 15000});
        room201 = test::insert_room(db, {.room_type_id = deluxe, .room_number = "201"});
        bed201 = test::insert_bed(db, {.room_id = room201});
        // With a charge type in the database, the missing charges selector in the first test
        // cannot be put down to an empty list.
        test::insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 800});
        student = test::insert_student(db, {.full_name = "Ali Raza", .status = "Active"});
        db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + id(ground.first_bed_id));
        alloc = test::insert_allocation(db, {.student_id = student,
                                             .room_id = ground.room_id,
                                             .bed_id = ground.first_bed_id,
                                             .meal_id = ground.meal_id,
                                             .allocation_date = "2026-02-05",
                                             .expected_checkout_date = "2027-02-05",
                                             .rent_amount = 12500,
                                             .security_deposit = 5000});
        // February's bill is the first rent with the deposit, 12500 + 5000 = 17500. March has no
        // row, which the voucher test relies on when it expects the monthly run to add exactly
        // one.
        test::insert_monthly_fee(db, {.student_id = student,
                                      .month = "February",
                                      .year = 2026,
                                      .room_id = ground.room_id,
                                      .amount = 17500,
                                      .due_date = "2026-02-05"});
        // The allocation has to be stored by now, since the result is dereferenced directly.
        record = *allocation::load_allocation_summary(db, student);
        page = std::make_unique<ui::AllocationEditPage>(nullptr, "admin", QString::number(student), record,
                                                        [this](std::int64_t i) { saved.push_back(i); });
        page->resize(1200, 800);
        page->show();
        test::settle();
    }
    template <class T>
    T* get(const QString& name) {
        return test::child<T>(page.get(), name);
    }
    // Matches the entry's whole text, price included. findText gives -1 when nothing matches; the
    // ASSERT then leaves only this helper, and the calling test runs on with the old choice.
    void choose(const QString& combo, const QString& text) {
        auto* c = get<QComboBox>(combo);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
    // Clicks as a user would, so the page's own click handling runs. visualItemRect is in viewport
    // coordinates, which is why the viewport and not the list receives the click.
    void pick_room(int row) {
        auto* list = get<QListWidget>("roomList");
        ASSERT_GT(list->count(), row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Tiles are named after the bed's database id, not the number shown on them. Settling first
    // gives a room picked just before time to have its tiles drawn.
    void pick_bed(std::int64_t bed_id) {
        test::settle();
        test::click(page.get(), QString("bedTile_%1").arg(bed_id));
    }
    // Tests visibility because a closed dialog can stay a child of the page until Qt deletes it.
    // Null means that no voucher is open now, not that none was ever made.
    ui::RentAdjustmentVoucherDialog* voucher() {
        for (auto* d : page->findChildren<ui::RentAdjustmentVoucherDialog*>())
            if (d->isVisible()) return d;
        return nullptr;
    }
    // Takes its own connection for each query, so the answer comes from stored rows and not from
    // anything the page holds.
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

    // Declared before the page and so destroyed after it: the time stays fixed for as long as the
    // page lives.
    std::unique_ptr<util::ScopedFixedClock> clock;
    test::Ground ground;
    test::Id lunch = 0, deluxe = 0, room201 = 0, bed201 = 0, student = 0, alloc = 0;
    allocation::AllocationSummary record;
    std::unique_ptr<ui::AllocationEditPage> page;
    std::vector<std::int64_t> saved;
};

// The rent box shows the record's whole rent, 12500.0, beside a type priced at 12000.0: on this
// page the box already has the meal's price in it.
TEST_F(AllocationEditPageTest, OpensFilledFromTheRecordWithTheCycleFixed) {
    EXPECT_EQ(get<QComboBox>("rentType")->currentText(), "Monthly");
    EXPECT_FALSE(get<QComboBox>("rentType")->isEnabled());
    EXPECT_FALSE(get<QComboBox>("studentBox")->isEnabled());
    EXPECT_EQ(get<QComboBox>("mealPlan")->currentText(), "Breakfast - 1 Day - Rs 500.0");
    EXPECT_EQ(get<QComboBox>("roomType")->currentText(), "Single Room - Rs 12000.0/month");
    EXPECT_EQ(get<QListWidget>("roomList")->currentItem()->text(), "Room 101 - 3 beds (free or booked)");
    EXPECT_EQ(page->bed_choice(), std::optional<std::int64_t>(ground.first_bed_id));
    EXPECT_EQ(get<QPushButton>(QString("bedTile_%1").arg(ground.first_bed_id))->text(),
              "Bed 1\n(current bed)");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "12500.0");
    EXPECT_EQ(page->findChild<ui::DateField*>("allocationDate")->text(), "2026-02-05");
    EXPECT_EQ(page->findChild<ui::DateField*>("expectedCheckout")->text(), "2027-02-05");
    // The deposit field is built but hidden, so get still finds it. The charges selector and the
    // allocate button are not built at all, and findChild gives null for them.
    EXPECT_FALSE(get<QLineEdit>("securityDeposit")->isVisible());
    EXPECT_EQ(page->findChild<ui::AdditionalChargesSelector*>(), nullptr);
    EXPECT_EQ(page->findChild<QPushButton*>("allocateButton"), nullptr);
    EXPECT_NE(page->findChild<QPushButton*>("saveChangesButton"), nullptr);
    EXPECT_FALSE(test::has_log("Edit Allocation Prefill Error"));

    // Reset brings the record back after changes.
    choose("mealPlan", "Lunch - 1 Day - Rs 25.0");
    pick_bed(ground.first_bed_id + 1);
    test::click(page.get(), "resetButton");
    EXPECT_EQ(get<QComboBox>("mealPlan")->currentText(), "Breakfast - 1 Day - Rs 500.0");
    EXPECT_EQ(page->bed_choice(), std::optional<std::int64_t>(ground.first_bed_id));
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "12500.0");
}

// The rent falls by 12500 - 12000 = 500. The fall shows in the confirmation but opens no voucher,
// so the callback comes without a further step and no payment is written.
TEST_F(AllocationEditPageTest, AnotherBedAndALowerRentSaveWithoutVoucher) {
    pick_bed(ground.first_bed_id + 1);
    test::type_into(page.get(), "rentAmount", "12000");
    test::click(page.get(), "saveChangesButton");

    const auto& asked = dialogs.shown().at(0);
    EXPECT_EQ(asked.title, "Confirm");
    EXPECT_EQ(asked.text,
              QString::fromUtf8("Save these allocation changes?\n\nRoom/Bed → Room %1 / Bed %2\n"
                                "Meal     → Breakfast - 1 Day - Rs 500.0\nRent     → Rs 12000.00\n"
                                "Rent change: Rs -500.00\nExpected Checkout → 2027-02-05")
                  .arg(ground.room_id)
                  .arg(ground.first_bed_id + 1));
    // The deposit is still 5000.0 although its field is hidden: a save must not clear what the
    // form does not show.
    EXPECT_EQ(q("SELECT room_id, bed_id, rent_amount, security_deposit, payment_cycle FROM allocation"),
              (Table{{id(ground.room_id), id(ground.first_bed_id + 1), "12000.0", "5000.0", "Monthly"}}));
    EXPECT_EQ(bed(ground.first_bed_id), "Available");
    EXPECT_EQ(bed(ground.first_bed_id + 1), "Occupied");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Allocation updated successfully."));
    EXPECT_EQ(q("SELECT student_id, event_type, event_description FROM student_history"),
              (Table{{id(student), "allocation_edited",
                      "Allocation updated: Room " + id(ground.room_id) + ", Bed " +
                          id(ground.first_bed_id + 1) + ", Rent 12000.0, Checkout 2027-02-05"}}));
    EXPECT_TRUE(test::has_log(
        "Edit Allocation",
        "Rent 12500.00 -> 12000.00 | Bed " + id(ground.first_bed_id) + " -> " + id(ground.first_bed_id + 1)));
    EXPECT_EQ(voucher(), nullptr);
    EXPECT_EQ(saved, std::vector<std::int64_t>{alloc});
    EXPECT_EQ(one("SELECT COUNT(*) FROM payment"), "0");
}

// Each choice works the rent out afresh from type and meal: 12000 + 25, then 15000 + 25. The
// voucher compares with the stored rent and not with the value last shown, so its difference is
// 15025 - 12500 = 2525.
TEST_F(AllocationEditPageTest, AnotherRoomTypeAndMealRaiseTheRentWithAPaidVoucher) {
    choose("mealPlan", "Lunch - 1 Day - Rs 25.0");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "12025.0");  // the type's price with the meal's
    choose("roomType", "Deluxe - Rs 15000.0/month");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "15025.0");
    // After the change of type the first row is room 201, the one room seeded for Deluxe.
    pick_room(0);
    pick_bed(bed201);
    test::click(page.get(), "saveChangesButton");

    EXPECT_EQ(q("SELECT room_id, bed_id, meal_id, rent_amount FROM allocation"),
              (Table{{id(room201), id(bed201), id(lunch), "15025.0"}}));
    EXPECT_EQ(bed(ground.first_bed_id), "Available");
    EXPECT_EQ(bed(bed201), "Occupied");

    // The save waits for the voucher dialog before telling the opener.
    auto* d = voucher();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(test::child<QLabel>(d, "voucherFigures")->text(),
              "Old Rent: Rs 12500.00\nNew Rent: Rs 15025.00\nDifference: Rs +2525.00  (Extra Charge)");
    EXPECT_EQ(test::child<QLineEdit>(d, "voucherAmount")->text(), "2525.00");

    struct Case {
        const char* typed;
        const char* shown;
    };
    // An empty amount gets the same message as zero, while letters get one of their own. The same
    // dialog must still be open after each refusal, so that the next amount can be typed into it.
    for (Case c : {Case{"abc", "Invalid amount."}, Case{"0", "Amount must be greater than zero."},
                   Case{"", "Amount must be greater than zero."}}) {
        test::type_into(d, "voucherAmount", c.typed);
        test::click(d, "createVoucherButton");
        EXPECT_EQ(dialogs.last().title, "Voucher");
        EXPECT_EQ(dialogs.last().text, c.shown);
        EXPECT_EQ(voucher(), d);
    }
    // Differs from the 2525.00 offered, so the rows below show that the typed figure is stored and
    // not the difference.
    test::type_into(d, "voucherAmount", "2000");
    test::child<QComboBox>(d, "voucherMethod")->setCurrentText("Bank Transfer");
    test::type_into(d, "voucherNote", "  ");
    test::click(d, "createVoucherButton");
    test::settle();

    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Payment voucher created."));
    EXPECT_EQ(voucher(), nullptr);
    EXPECT_EQ(saved, std::vector<std::int64_t>{alloc});
    // The adjustment stands under the room before the edit, paid.
    EXPECT_EQ(q("SELECT month, year, room_id, amount, type, due_date, status FROM monthly_fees WHERE type "
                "LIKE 'Rent Adj%'"),
              (Table{{"March", "2026", id(ground.room_id), "2000.0", "Rent Adjustment (Extra)", "2026-03-05",
                      "paid"}}));
    // For monthly_fee_id only its presence is compared, as the number itself is given out by the
    // database.
    EXPECT_EQ(
        q("SELECT allocation_id, payment_type, payment_method, total_amount, amount_with_discount, status, "
          "monthly_fee_id IS NOT NULL FROM payment"),
        (Table{{id(alloc), "Rent Adjustment (Extra) \u2014 Rent extra charge", "Bank Transfer", "2000.0",
                "2000.0", "paid", "1"}}));
    // March's rent is still made by the monthly run.
    auto db = store::connect_db();
    // The adjustment is a March row for the same student, and the run must not take it for March's
    // rent. The count below goes by type, so the adjustment is not in it.
    fees::generate_monthly_fees(db);
    EXPECT_EQ(one("SELECT COUNT(*) FROM monthly_fees WHERE type = 'Monthly Rent' AND month = 'March'"), "1");
}

// One hundredth is the smallest rise the two-decimal figures can show. Skipping the voucher leaves
// a log line and no payment, still calls back, and keeps the new rent, which was stored before the
// dialog opened.
TEST_F(AllocationEditPageTest, ACentMoreOffersAVoucherThatCanBeSkipped) {
    test::type_into(page.get(), "rentAmount", "12500.01");
    test::click(page.get(), "saveChangesButton");
    EXPECT_TRUE(dialogs.shown().at(0).text.contains("Rent change: Rs +0.01\n"));
    auto* d = voucher();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(test::child<QLineEdit>(d, "voucherAmount")->text(), "0.01");
    test::click(d, "skipVoucherButton");
    test::settle();
    EXPECT_EQ(voucher(), nullptr);
    EXPECT_TRUE(test::has_log("Rent Adjustment Skipped",
                              "Allocation " + id(alloc) + " diff +0.01 (no voucher created)"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM payment"), "0");
    EXPECT_EQ(saved, std::vector<std::int64_t>{alloc});
    EXPECT_EQ(one("SELECT rent_amount FROM allocation"), "12500.01");
}

// The saves build on one another: the date set first stays in the form through the No and the
// unreadable rent, and the last save stores it.
TEST_F(AllocationEditPageTest, AnsweringNoOrAnUnreadableRentWritesNothing) {
    page->findChild<ui::DateField*>("expectedCheckout")->setDate(QDate(2026, 12, 31));
    // Has to be set before the click, since the confirmation is answered while the save runs.
    dialogs.next_answer(Answer::No);
    test::click(page.get(), "saveChangesButton");
    EXPECT_EQ(one("SELECT expected_checkout_date FROM allocation"), "2027-02-05");

    test::type_into(page.get(), "rentAmount", "12k");
    test::click(page.get(), "saveChangesButton");
    EXPECT_EQ(dialogs.last().title, "Edit Allocation");
    EXPECT_TRUE(dialogs.last().text.startsWith("Failed to save changes: "));
    EXPECT_TRUE(test::has_log("Edit Allocation Error"));
    EXPECT_TRUE(saved.empty());

    // Only the check-out date: saved, no bed changes, no change line.
    test::type_into(page.get(), "rentAmount", "12500");
    // Emptied so that the first box below is this save's confirmation and not the one answered
    // with No.
    dialogs.clear();
    test::click(page.get(), "saveChangesButton");
    EXPECT_FALSE(dialogs.shown().at(0).text.contains("Rent change"));
    EXPECT_EQ(one("SELECT expected_checkout_date FROM allocation"), "2026-12-31");
    EXPECT_EQ(bed(ground.first_bed_id), "Occupied");
    EXPECT_EQ(voucher(), nullptr);
    EXPECT_EQ(saved, std::vector<std::int64_t>{alloc});
}

// A daily rent is the type's daily price times the days, plus the meal once: 5 × 500 + 25 = 2525,
// as seeded below. Breakfast makes it 5 × 500 + 500 = 3000, and Deluxe then 5 × 700 + 500 = 4000.
// The 5 is the span from 2 to 7 March.
TEST_F(AllocationEditPageTest, ADailyStayKeepsItsDaysWhenItsChoicesChange) {
    test::Id guest = 0;
    {
        auto db = store::connect_db();
        guest = test::insert_student(db, {.full_name = "Guest", .status = "Active"});
        db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + id(ground.first_bed_id + 2));
        test::insert_allocation(db, {.student_id = guest,
                                     .room_id = ground.room_id,
                                     .bed_id = ground.first_bed_id + 2,
                                     .meal_id = lunch,
                                     .allocation_date = "2026-03-02",
                                     .expected_checkout_date = "2026-03-07",
                                     .rent_amount = 2525,
                                     .payment_cycle = "Daily"});
        record = *allocation::load_allocation_summary(db, guest);
    }
    // The new page is built before the assignment destroys the old one. Widgets have to be looked
    // up again after this, as those of the first page are gone.
    page = std::make_unique<ui::AllocationEditPage>(nullptr, "admin", QString::number(guest), record,
                                                    [this](std::int64_t i) { saved.push_back(i); });
    page->resize(1200, 800);
    page->show();
    test::settle();
    EXPECT_EQ(get<QLineEdit>("stayDays")->text(), "5");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "2525.0");
    EXPECT_EQ(page->findChild<ui::DateField*>("expectedCheckout")->text(), "2026-03-07");

    // Five days at the plan's and the type's prices, not one.
    choose("mealPlan", "Breakfast - 1 Day - Rs 500.0");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "3000.0");
    choose("roomType", "Deluxe - Rs 15000.0/month");
    EXPECT_EQ(get<QLineEdit>("rentAmount")->text(), "4000.0");
    EXPECT_EQ(page->findChild<ui::DateField*>("expectedCheckout")->text(), "2026-03-07");
}

}  // namespace
