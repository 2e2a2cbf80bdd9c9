/*
 * Checks that a widget which a screen draws anew while a message box is open is taken off the
 * screen at once, yet stays alive until the box has closed. The fixture fills a temporary database
 * with a room, two stays and a two-bed token, and keeps the windows the cases open so that
 * teardown can remove them. One test runs a table of cases through the same steps: open the
 * screen, remember the widget, register the replacement for the moment the box is up, then click
 * what opens the box. The registration has to come before the click, because the box opens and
 * closes inside it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/bookings/change_bed_dialog.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/bookings/quick_booking_window.h"
#include "ui/checkout/checkout_page.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

// Widgets a screen replaces while a box is open (the box's loop delivers a click of assistive technology,
// which a modal box does not block, or a timer): the code that opened the box may be running in them.
class ReplacedUnderBoxTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        session::set_logged_in("sam", "Admin", 1);
        auto db = store::connect_db();
        g = insert_ground(db, {.name = "Twin", .daily_price = 500, .monthly_price = 600},
                          {.meal_type = "Lunch", .price = 150}, 4, "Dorm-401A");
        const Id suite = insert_room_type(db, {.name = "Suite", .monthly_price = 2000});
        // The walk-in case looks for the tick of bed g.first_bed_id + 4, which is this bed as long
        // as ids run on from the four beds of the ground. Another bed inserted in between would
        // shift that id.
        insert_bed(db, {.room_id = insert_room(db, {.room_type_id = suite, .room_number = "301"})});
        // Two stays to check out, on beds 3 and 4.
        for (const auto& [name, bed] : {std::pair{"Ayşe Yılmaz-Öztürk", g.first_bed_id + 2},
                                        std::pair{"محمد عبداللہ چوہدری", g.first_bed_id + 3}}) {
            const Id student = insert_student(db, {.full_name = name, .status = "Active"});
            stays.push_back(insert_allocation(db, {.student_id = student,
                                                   .room_id = g.room_id,
                                                   .bed_id = bed,
                                                   .meal_id = g.meal_id,
                                                   .allocation_date = "2026-03-01",
                                                   .expected_checkout_date = "2026-06-30"}));
        }
        // Begins with AND, so it only fits after an existing WHERE condition. It keeps the Suite
        // bed out of both updates.
        const std::string room = " AND room_id = " + std::to_string(g.room_id);
        db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_number >= 3" + room);
        // Beds 1 and 2 are the ones the token below lists in bed_ids, as first_bed_id and
        // first_bed_id + 1, so their status agrees with the booking.
        db.exec("UPDATE bed SET status = 'Booked' WHERE bed_number <= 2" + room);
        db.exec(
            "INSERT INTO quick_booking (token_number, guest_name, bed_ids, bed_count, advance_amount, "
            "status, created_date) VALUES ('482913', '王小明', '" +
            std::to_string(g.first_bed_id) + "," + std::to_string(g.first_bed_id + 1) +
            "', 2, 300, 'Active', '2026-03-01')");
    }
    void TearDown() override {
        for (auto& w : windows)
            if (w) w->close();
        flush_deletes();
        // A window already deleted after its close has left a null pointer here, and deleting null
        // does nothing. The others are deleted now, before the base class tears down.
        for (auto& w : windows) delete w.data();
        windows.clear();
        AppTest::TearDown();
    }
    // The fulfilment window with the token loaded.
    ui::FulfillBookingWindow* fulfilment() {
        // Has no parent widget, so the entry in windows is what gets it deleted.
        auto* w = new ui::FulfillBookingWindow(nullptr, "sam");
        windows.emplace_back(w);
        type_into(w, "tokenEntry", "482913");
        click(w, "loadButton");
        return w;
    }
    std::unique_ptr<util::ScopedFixedClock> clock;
    Ground g;
    std::vector<Id> stays;
    // These pointers turn null when a window is deleted elsewhere, which lets TearDown delete the
    // rest without deleting twice.
    std::vector<QPointer<QWidget>> windows;
};

TEST_F(ReplacedUnderBoxTest, AReplacedWidgetLeavesTheScreenAtOnceAndIsDeletedWhenTheBoxHasReturned) {
    struct Case {
        const char* what;
        const char* currency;
        // Opens the screen; returns the widget under which the replaced one is found by `name`.
        std::function<QWidget*()> open;
        QString name;
        QString box;
        std::function<void(QWidget* root)> ask;      // opens the box
        // Must leave exactly one widget called `name` under root, and it must be a new one.
        std::function<void(QWidget* root)> replace;  // while it is open: draws `name` anew
    };
    const Case cases[] = {
        {"the check-out button, when another stay is chosen", "Rs",
         [this]() -> QWidget* {
             auto* page = new ui::CheckoutPage(nullptr, "sam");
             windows.emplace_back(page);
             page->resize(1366, 700);
             page->show();
             select_row(child<QTreeWidget>(page, "allocationsTree"), QString::number(stays[0]));
             // Queued before the button is clicked, since the box takes its answer during that
             // click. With No the check-out is not confirmed.
             dialogs.next_answer(Answer::No);
             return page;
         },
         "checkoutButton", "Confirm Checkout", [](QWidget* page) { click(page, "checkoutButton"); },
         [this](QWidget* page) {
             select_row(child<QTreeWidget>(page, "allocationsTree"), QString::number(stays[1]));
         }},
        {"a bed button of the bed-change dialog, when its room is drawn again", "؋",
         [this]() -> QWidget* {
             auto* w = fulfilment();
             click(w->findChild<QWidget*>("card_2"), "changeBedButton");
             QDialog* d = visible_window<ui::ChangeBedDialog>();
             child<QListWidget>(d, "roomList")->setCurrentRow(0);
             return d;
         },
         QString("bedButton_%1").arg(g.first_bed_id + 1), "Pick a bed",
         [](QWidget* d) { click(d, "applyBedButton"); },
         [](QWidget* d) {
             auto* types = child<QComboBox>(d, "roomTypeChoice");
             // Choosing Suite and then Twin again makes the dialog fill its room list anew. Coming
             // back to Twin matters: the bed button is looked up by the same bed id afterwards,
             // and that bed is in the Twin room.
             types->setCurrentIndex(types->findText("Suite", Qt::MatchStartsWith));
             types->setCurrentIndex(types->findText("Twin", Qt::MatchStartsWith));
             child<QListWidget>(d, "roomList")->setCurrentRow(0);
         }},
        {"a card of the fulfilment window, when the token is loaded again", "Rs",
         [this]() -> QWidget* {
             auto* w = fulfilment();
             // Not a number, so applying it to the cards brings up the "Invalid" box this case
             // needs.
             type_into(w, "securityAllEntry", "abc");
             return w;
         },
         "card_1", "Invalid", [](QWidget* w) { click(w, "applySecurityButton"); },
         [](QWidget* w) { child<QPushButton>(w, "loadButton")->click(); }},
        {"a bed tick of the walk-in token window, when the room filter changes", "؋",
         [this]() -> QWidget* {
             auto* w = new ui::QuickBookingWindow(nullptr, "sam");
             windows.emplace_back(w);
             return w;
         },
         QString("bedCheck_%1").arg(g.first_bed_id + 4), "Pick a room",
         [](QWidget* w) { click(w, "selectRoomButton"); },
         [](QWidget* w) { child<QComboBox>(w, "roomFilter")->setCurrentText("Room 301"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the screen is opened, so that the screen is built with this currency.
        session::currency_state().currency_symbol = c.currency;
        QWidget* root = c.open();
        ASSERT_NE(root, nullptr);
        QPointer<QWidget> old = root->findChild<QWidget*>(c.name);
        ASSERT_NE(old, nullptr);
        bool replaced = false;
        dialogs.while_box_open(c.box, [&] {
            c.replace(root);
            const auto found = root->findChildren<QWidget*>(c.name);
            // A failed assertion here only leaves the lambda. `replaced` then stays false, so the
            // check after the click fails as well.
            ASSERT_EQ(found.size(), 1);
            EXPECT_NE(found.front(), old.data());
            // Off the screen now, but still there for whatever runs in it once the box returns.
            ASSERT_FALSE(old.isNull());
            EXPECT_FALSE(old->isVisible());
            replaced = true;
        });
        c.ask(root);
        EXPECT_TRUE(replaced);
        EXPECT_EQ(dialogs.last().title, c.box);
        // Runs the deletions still pending. Until this point the old widget may exist, but
        // afterwards its pointer has to be null and the new widget has to be the only one of that
        // name.
        flush_deletes();
        EXPECT_TRUE(old.isNull());
        EXPECT_EQ(root->findChildren<QWidget*>(c.name).size(), 1);
    }
}

}  // namespace
