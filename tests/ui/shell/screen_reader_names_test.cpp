// What a screen reader says for the controls of the windows: every field, list, table and text view has a
// name, no two controls of a window share one, and a value shown beside its caption is read as itself.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

#include <functional>

#include "session/state.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/allocation/allocation_page.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/bookings/quick_booking_window.h"
#include "ui/checkout/checkout_details.h"
#include "ui/forms/policy_dialog.h"
#include "ui/help/about_page.h"
#include "ui/help/help_page.h"
#include "ui/help/policies_page.h"
#include "ui/payments/invoices_page.h"
#include "ui/student_window/student_detail_window.h"
#include "util/clock.h"

using namespace bunkhold;

namespace {

// Long names in several scripts, and rooms whose beds are numbered alike.
const std::string ACTIVE = "عبدالرحمن محمد عبدالله الهاشمي";
// Looked for among the values of the student window, to prove that the pairs read there are the
// real details.
const std::string FATHER = "Константин Александрович Петров-Водкин";
const std::string LEFT = "Çağrı Özdemir-Şahin";

// Seeds one database that all the windows of the test share: three rooms, a student living in one
// of them, a student who has left, and two extra charges. SetUp() runs once for the whole test, so
// a change made by one case is still there for the cases after it.
class ScreenReaderNames : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("boss", "Admin", 1);
        auto db = store::connect_db();
        // Three beds here, three in Dorm-401A and two in D-202 make the eight beds that the
        // walk-in token case counts.
        const auto d201 = test::insert_ground(db, {.name = "Dorm"}, {.meal_type = "Lunch"}, 3, "D-201");
        dorm = test::insert_ground(db, {.name = "Dorm Large"}, {.meal_type = "Dinner"}, 3, "Dorm-401A");
        test::insert_ground(db, {.name = "Dorm East"}, {.meal_type = "Tea"}, 2, "D-202");
        active = test::insert_student(db, {.full_name = ACTIVE, .father_name = FATHER, .status = "Active"});
        // Takes the first bed of D-201; the stay runs past the fixed date of the clock, so it is
        // current in each window.
        test::insert_allocation(db, {.student_id = active,
                                     .room_id = d201.room_id,
                                     .bed_id = d201.first_bed_id,
                                     .meal_id = d201.meal_id,
                                     .allocation_date = "2026-01-05",
                                     .expected_checkout_date = "2026-06-30"});
        // The only checked-out student, and so the first row that the checked-out pop-up case
        // selects.
        const test::Id left = test::insert_student(db, {.full_name = LEFT, .status = "Checked out"});
        test::insert_allocation(db, {.student_id = left,
                                     .room_id = d201.room_id,
                                     .bed_id = d201.first_bed_id + 1,
                                     .meal_id = d201.meal_id,
                                     .allocation_date = "2026-01-01",
                                     .checkout_date = "2026-03-01",
                                     .status = "Checked Out"});
        // Two paid months give the pop-up's fee history table rows to show.
        for (const char* month : {"January", "February"})
            test::insert_monthly_fee(db, {.student_id = left,
                                          .month = month,
                                          .year = 2026,
                                          .room_id = d201.room_id,
                                          .amount = 1000,
                                          .status = "paid"});
        d201_room = d201.room_id;
        // Extra charges, each with a tick box and an amount.
        test::insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 500});
        // The mandatory charge gets a longer label than the optional one, which the allocation
        // form case expects in the names of both its controls.
        test::insert_charge_type(db, {.name = "Laundry", .default_amount = 300, .is_mandatory = 1});
    }

    // As a member with an initializer it is in force before SetUp() runs. The date lies after the
    // checkout of 2026-03-01 and before the expected checkout of 2026-06-30, so the seeded stays
    // keep their meaning on any day the test is run.
    util::ScopedFixedClock clock{"2026-03-15 10:00:00"};
    // Filled in by SetUp(); the cases that need it capture the fixture and read it when their
    // window is opened.
    test::Id active = 0;
    test::Id d201_room = 0;
    // Kept whole because the token case needs its first bed id and counts on from there.
    test::Ground dorm;
};

// The caption and the value of each pair of the student window's Details grids.
std::vector<std::pair<QLabel*, QLabel*>> detail_pairs(QWidget* window) {
    std::vector<std::pair<QLabel*, QLabel*>> out;
    // Searches the whole window below the given widget, so several grids with this object name are
    // gathered into one list.
    for (QWidget* grid_box : window->findChildren<QWidget*>("fieldGrid")) {
        auto* grid = qobject_cast<QGridLayout*>(grid_box->layout());
        if (!grid) continue;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c + 1 < grid->columnCount(); c += 2) {
                auto* caption = grid->itemAtPosition(r, c);
                auto* value = grid->itemAtPosition(r, c + 1);
                // A row that is not full has empty cells, for which the grid returns null.
                if (!caption || !value) continue;
                auto* a = qobject_cast<QLabel*>(caption->widget());
                auto* b = qobject_cast<QLabel*>(value->widget());
                // Cells holding something other than a label, or a layout instead of a widget, are
                // left out.
                if (a && b) out.emplace_back(a, b);
            }
    }
    return out;
}

// Opens the windows one after another and puts each through the same two checks, for controls
// without a name and for names used twice, followed by the case's own check where it has one. A
// case supplies only what differs: how to open the window, which part to read and what its names
// must say.
TEST_F(ScreenReaderNames, EveryWindowNamesEachControlOnceAndReadsValuesAsThemselves) {
    struct Case {
        const char* window;
        std::function<QWidget*()> open;                // the window, shown; closed and deleted afterwards
        // An empty function here or in check means the step is skipped; the loop tests both before
        // calling them.
        std::function<QWidget*(QWidget*)> scope = {};  // what is read, when not the window itself
        std::function<void(QWidget*)> check = {};      // what this window's names must say besides
    };
    // The order matters where a case changes the data: the token case marks beds as booked, and
    // the cases after it run with that.
    const Case cases[] = {
        {"walk-in token",
         [] { return new ui::QuickBookingWindow(nullptr, "boss", [] {}); },
         {},
         [](QWidget* w) {
             int boxes = 0;
             for (QCheckBox* box : w->findChildren<QCheckBox*>())
                 if (box->objectName().startsWith("bedCheck_")) ++boxes;
             // One box for each seeded bed, 3 + 3 + 2, the occupied one included.
             EXPECT_EQ(boxes, 8);
             QStringList names;
             for (QCheckBox* box : w->findChildren<QCheckBox*>())
                 if (box->objectName().startsWith("bedCheck_")) names << test::accessible_name(box);
             // Both rooms have a Bed 2, so the bed number alone would give two boxes the same
             // name; the room in front tells them apart.
             EXPECT_TRUE(names.contains("D-201, Bed 2")) << names.join(" | ").toStdString();
             EXPECT_TRUE(names.contains("Dorm-401A, Bed 2")) << names.join(" | ").toStdString();
         }},
        {"checked-out pop-up",
         [] {
             auto* page = new ui::CheckoutDetails(nullptr, "boss");
             page->show();
             auto* tree = test::child<QTreeWidget>(page, "studentsTree");
             // The button acts on the current row, so a row has to be chosen before the click.
             tree->setCurrentItem(tree->topLevelItem(0));
             test::click(page, "viewDetailButton");
             // Returns the page, not the pop-up, so that closing and deleting the page cleans up;
             // scope then finds the pop-up among its children.
             return page;
         },
         [](QWidget* page) -> QWidget* { return page->findChild<ui::CheckedOutStudentPopup*>(); },
         [](QWidget* popup) {
             EXPECT_EQ(test::accessible_name(test::child<QTreeWidget>(popup, "historyTable")),
                       "Monthly Fee History");
         }},
        {"invoices page",
         [] {
             auto* page = new ui::InvoicesPage(nullptr, "");
             page->resize(1366, 728);
             page->show();
             return page;
         },
         {},
         [](QWidget* page) {
             EXPECT_EQ(test::accessible_name(test::child<QLineEdit>(page, "studentSearchEntry")),
                       "Search Students");
             EXPECT_EQ(test::accessible_name(test::child<QLineEdit>(page, "invoiceSearchEntry")),
                       "Search Invoices");
         }},
        {"student window",
         [this] {
             auto* w = new ui::StudentDetailWindow(nullptr, QString::number(active), "boss");
             // A widget given to deleteLater() remains a child until the deletion is run, and the
             // search for controls would still find it.
             test::flush_deletes();
             return w;
         },
         {},
         [](QWidget* w) {
             const auto pairs = detail_pairs(w);
             // Without a lower limit, a window with no grids would give an empty list and the loop
             // below would pass without checking anything. A failed ASSERT leaves only this
             // lambda; the loop over the cases goes on to close the window.
             ASSERT_GE(pairs.size(), 10u);
             bool father = false;
             for (const auto& [caption, value] : pairs) {
                 // The value is announced as its own text and the caption goes into the
                 // description, so the listener hears both without the caption replacing the
                 // value.
                 EXPECT_EQ(test::accessible_name(value), value->text()) << caption->text().toStdString();
                 EXPECT_EQ(value->accessibleDescription(), caption->text());
                 father = father || value->text() == QString::fromStdString(FATHER);
             }
             // Shows that the seeded student was loaded and that a long name in another script
             // arrives unchanged.
             EXPECT_TRUE(father);
         }},
        {"help page",
         [] {
             auto* page = new ui::HelpPage(nullptr, "boss");
             page->show();
             return page;
         }},
        {"about page",
         [] {
             auto* page = new ui::AboutPage(nullptr, "boss");
             page->show();
             return page;
         }},
        {"policies page",
         [] {
             auto* page = new ui::PoliciesPage(nullptr, "boss");
             page->show();
             return page;
         }},
        {"policy dialog",
         [] {
             auto* dialog = new ui::PolicyDialog(nullptr, "boss", [] {});
             dialog->show();
             return dialog;
         },
         {},
         [](QWidget* dialog) {
             EXPECT_EQ(test::accessible_name(test::child<QWidget>(dialog, "policyText")),
                       "Privacy Policy & Terms");
         }},
        {"token fulfilment with a card for each of three beds",
         [this] {
             // The ids joined by commas, for example 4,5,6 when the first is 4. The same text
             // serves as the list of the IN clause and as the stored bed_ids value. It relies on
             // the beds of a room having consecutive ids.
             const std::string beds = std::to_string(dorm.first_bed_id) + "," +
                                      std::to_string(dorm.first_bed_id + 1) + "," +
                                      std::to_string(dorm.first_bed_id + 2);
             // Beds and token are written before the window is built, so that they agree when the
             // token is loaded.
             test::exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id IN (" + beds + ")");
             test::exec_main(
                 "INSERT INTO quick_booking (token_number, guest_name, bed_ids, bed_count, status, "
                 "created_date) VALUES ('482913', 'Guest One', '" +
                 beds + "', 3, 'Active', '2026-03-01')");
             auto* w = new ui::FulfillBookingWindow(nullptr, "boss", [] {});
             w->show();
             test::type_into(w, "tokenEntry", "482913");
             // The cards for the beds are there only after the token has been loaded, and their
             // fields are what this case reads.
             test::click(w, "loadButton");
             return w;
         },
         {},
         [](QWidget* w) {
             QStringList names;
             // Each card has a field with this same object name; only the accessible name, which
             // starts with room and bed, tells them apart.
             for (QLineEdit* field : w->findChildren<QLineEdit*>("fullName"))
                 names << test::accessible_name(field);
             // Sorted so that the comparison does not depend on the order in which the child
             // widgets are found.
             names.sort();
             EXPECT_EQ(names.join(" | "),
                       "Dorm-401A, Bed 1: Full Name * | Dorm-401A, Bed 2: Full Name * | Dorm-401A, Bed 3: "
                       "Full Name *");
         }},
        {"allocation form with its extra charges",
         [] {
             auto* page = new ui::AllocationPage(nullptr, "boss");
             page->resize(1366, 728);
             page->show();
             return page;
         },
         {},
         [](QWidget* page) {
             QStringList names;
             // Reads only the tick boxes and amount fields of the charges, picked by the start of
             // their object names; other widgets in the box are passed over.
             for (QWidget* field : page->findChild<QWidget*>("additionalCharges")->findChildren<QWidget*>())
                 if (field->objectName().startsWith("chargeTick_") ||
                     field->objectName().startsWith("chargeAmount_"))
                     names << test::accessible_name(field);
             names.sort();
             // Two charges with two controls each give four names. The added word "amount" keeps a
             // field from sharing the name of its tick box.
             EXPECT_EQ(
                 names.join(" | "),
                 "Laundry  • mandatory (both) | Laundry  • mandatory (both) amount | Wi-Fi | Wi-Fi amount");
         }},
        {"student window at its history",
         [this] {
             auto* w = new ui::StudentDetailWindow(nullptr, QString::number(active), "boss");
             test::flush_deletes();
             // The same window as in the earlier student case, but read with another tab in front.
             w->show_tab(ui::StudentDetailWindow::HISTORY_TAB);
             return w;
         },
         {},
         [](QWidget* w) {
             EXPECT_EQ(test::accessible_name(test::child<QTreeWidget>(w, "historyList")), "Student History");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // Turns null by itself when the window is destroyed, which the clean-up below depends on.
        QPointer<QWidget> window = c.open();
        QApplication::processEvents();
        // Read from a part of the window when the case names one, otherwise from the window
        // itself.
        QWidget* scope = c.scope ? c.scope(window) : window.data();
        // A missing scope, such as a pop-up that did not open, ends the whole test here, since the
        // checks below would have nothing to read.
        ASSERT_NE(scope, nullptr);
        // Both lists name the offending controls, so a failure prints them instead of a mere
        // count.
        const QStringList unnamed = test::unnamed_fields(scope), shared = test::shared_names(scope);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("\n").toStdString();
        EXPECT_TRUE(shared.isEmpty()) << shared.join("\n").toStdString();
        if (c.check) c.check(scope);
        // Forgets the dialogs recorded during this case, so that they do not carry over to the
        // next.
        dialogs.clear();
        if (window) window->close();
        // Tested again because closing may already have destroyed the window.
        if (window) window->deleteLater();
        // Carries out the deletion now, so that the old window is gone before the next case opens
        // its own.
        test::flush_deletes();
    }
}

}  // namespace
