/*
 * Drives the bed management page through its buttons, status dialog and search box, then checks
 * the database, the message boxes and the activity log. The fixture seeds one room with an
 * occupied, a booked and an untouched bed before it builds the page, so the first listing already
 * shows those states. Tests select a row by bed id, open the status dialog, and read the outcome
 * back over a fresh connection. A room seeded after the page exists is listed by pressing the
 * refresh button.
 */
#include <gtest/gtest.h>

#include <memory>

#include "session/state.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "ui/catalogue/bed_management_page.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;

namespace {

class BedPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("admin", "Manager", 1);
        // Beds 1 to 3 are made here; bed 3 keeps its seeded status, which the stale-row test needs
        // to be 'Available'.
        room = test::seed_room("7", test::seed_room_type(), 3);
        test::set_bed_status_raw(room, 1, "Occupied");
        test::set_bed_status_raw(room, 2, "Booked");
        // The token names bed 2, so freeing that bed can be checked against a booking that must
        // stay 'Active'.
        test::seed_token(std::to_string(test::bed_id_of(room, 2)));
        page = std::make_unique<ui::BedManagementPage>(nullptr, "admin");
        page->show();
        tree = page->findChild<QTreeWidget*>("table");
    }
    std::string status(int bed_number) {
        auto db = test::open_main_db();
        return test::scalar(
            db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(test::bed_id_of(room, bed_number)));
    }
    // Finds the row by bed id rather than bed number. The result is nullptr when the page refuses
    // to open the dialog.
    QDialog* open_status_dialog(int bed_number) {
        test::select_row(tree, QString::number(test::bed_id_of(room, bed_number)));
        test::click(page.get(), "editStatusButton");
        return test::open_dialog(page.get(), "editBedStatusDialog");
    }

    std::int64_t room = 0;
    std::unique_ptr<ui::BedManagementPage> page;
    // Belongs to the page, so it is valid only as long as page is.
    QTreeWidget* tree = nullptr;
};

TEST_F(BedPageTest, OccupiedBedIsRefusedBeforeAnyDialog) {
    test::click(page.get(), "editStatusButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Select a bed to edit status"));
    EXPECT_EQ(open_status_dialog(1), nullptr);
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Occupied beds cannot be changed manually!"));
    EXPECT_TRUE(test::has_log("Edit Bed Status Blocked", "Attempt to edit occupied bed blocked | Bed ID: " +
                                                             std::to_string(test::bed_id_of(room, 1)) +
                                                             ", Room: 7, Bed: 1"));
}

TEST_F(BedPageTest, BookedBedCanBeFreedWithoutTouchingItsToken) {
    QDialog* d = open_status_dialog(2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size(), QSize(400, 250));
    auto* choice = test::child<QComboBox>(d, "statusChoice");
    EXPECT_EQ(choice->count(), 2);  // "Available", "Out of Order"
    EXPECT_EQ(choice->placeholderText(), "Booked");
    // The current status is a placeholder, not a choice, so pressing update straight away counts
    // as no change.
    EXPECT_EQ(choice->currentIndex(), -1);

    test::click(d, "updateButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Status unchanged"));
    EXPECT_TRUE(test::has_log("Edit Bed Status",
                              "No change applied | Bed ID: " + std::to_string(test::bed_id_of(room, 2)) +
                                  ", Room: 7, Bed: 2, Status remains 'Booked'"));

    test::choose(d, "statusChoice", "Available");
    // The queued No serves this one question; the click further down has nothing queued and goes
    // through.
    dialogs.next_answer(Answer::No);
    test::click(d, "updateButton");
    EXPECT_EQ(status(2), "Booked");
    EXPECT_NE(test::open_dialog(page.get(), "editBedStatusDialog"), nullptr);

    test::click(d, "updateButton");
    EXPECT_EQ(dialogs.last().text, "Change status of Bed 2 in Room 7 from 'Booked' to 'Available'?");
    EXPECT_EQ(status(2), "Available");
    EXPECT_TRUE(test::has_log("Edit Bed Status", "From 'Booked' to 'Available'"));
    EXPECT_EQ(test::open_dialog(page.get(), "editBedStatusDialog"), nullptr);
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar(db, "SELECT status FROM quick_booking"), "Active");
}

// The status written is the one the question named, whatever the choice reads by the answer.
TEST_F(BedPageTest, TheStatusAskedAboutIsTheStatusWritten) {
    QDialog* d = open_status_dialog(2);
    ASSERT_NE(d, nullptr);
    test::choose(d, "statusChoice", "Out of Order");
    bool asked = false;
    dialogs.while_box_open("Confirm Status Change", [&] {
        asked = true;
        // Changing the choice while the question is open separates the status asked about from the
        // one the combo box now shows.
        test::choose(d, "statusChoice", "Available");
    });
    test::click(d, "updateButton");
    // Without this, a callback that did not run would let the remaining checks pass without
    // testing anything.
    ASSERT_TRUE(asked);
    EXPECT_EQ(status(2), "Out of Order");
    EXPECT_TRUE(test::has_log("Edit Bed Status", "From 'Booked' to 'Out of Order'"));
}

TEST_F(BedPageTest, AStaleRowChangesNothingAndReloads) {
    QDialog* d = open_status_dialog(3);
    ASSERT_NE(d, nullptr);
    test::set_bed_status_raw(room, 3, "Occupied");  // an allocation took the bed meanwhile
    test::choose(d, "statusChoice", "Out of Order");
    test::click(d, "updateButton");
    EXPECT_EQ(status(3), "Occupied");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "no longer has the status 'Available'"));
    EXPECT_FALSE(test::has_log("Edit Bed Status", "Bed status updated"));
    // Row 2 is bed 3 and column 3 its status; the new value appears without a press of refresh.
    EXPECT_EQ(tree->topLevelItem(2)->text(3), "Occupied");
}

TEST_F(BedPageTest, ListSortsRoomsAsTextAndSearches) {
    test::seed_room("10", test::seed_room_type(), 1);
    test::click(page.get(), "refreshButton");
    // As text "10" sorts before "7"; as numbers it would come second.
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "10");
    // "BOOK" finds bed 2 through its status "Booked", so the search covers the status and ignores
    // case.
    test::type_into(page.get(), "searchEntry", "BOOK");
    test::click(page.get(), "searchButton");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(2), "2");
    EXPECT_TRUE(test::has_log("Search Beds", "Searched for Beds with keyword: 'BOOK'"));
}

}  // namespace
