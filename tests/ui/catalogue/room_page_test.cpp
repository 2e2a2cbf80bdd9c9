/*
 * Exercises the room page: adding a room creates its beds, editing the bed count adds beds or
 * refuses, and deleting is checked against beds and allocations that stand in the way. The fixture
 * seeds a "Dorm" type but leaves opening the page to the test, so rooms can be seeded first and
 * appear in the first listing. After a click, tests compare the room and bed tables with the
 * message boxes, the log and the visible list. Refusals are checked for leaving the stored rows
 * unchanged.
 */
#include <gtest/gtest.h>

#include <memory>

#include "session/state.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "ui/catalogue/room_page.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;

namespace {

class RoomPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("admin", "Admin", 1);
        type_id = test::seed_room_type("Dorm");
    }
    // Sets both page and tree, so open_edit and direct use of tree must come after it.
    void open_page() {
        page = std::make_unique<ui::RoomPage>(nullptr, "admin");
        page->show();
        tree = page->findChild<QTreeWidget*>("table");
    }
    // The room must already be listed, because the row is picked by its id. A nullptr result means
    // that the edit dialog is not open.
    QDialog* open_edit(std::int64_t room_id) {
        test::select_row(tree, QString::number(room_id));
        test::click(page.get(), "editButton");
        return test::open_dialog(page.get(), "editRoomDialog");
    }
    // Joins the room's bed numbers in ascending order, so one string such as "1,2,3,4" shows both
    // how many beds there are and that the numbering has no gap. The inner query does the ordering
    // before the values are joined.
    std::string bed_numbers(std::int64_t room_id) {
        auto db = test::open_main_db();
        return test::scalar(
            db, "SELECT group_concat(bed_number, ',') FROM (SELECT bed_number FROM bed WHERE room_id = " +
                    std::to_string(room_id) + " ORDER BY bed_number)");
    }
    // Builds the text the type list shows, "<id> - Dorm"; it fits only the type seeded in SetUp.
    QString type_entry() const { return QString::number(type_id) + " - Dorm"; }

    std::int64_t type_id = 0;
    std::unique_ptr<ui::RoomPage> page;
    QTreeWidget* tree = nullptr;
};

TEST_F(RoomPageTest, AddMakesTheRoomWithItsBeds) {
    open_page();
    test::click(page.get(), "addButton");
    QDialog* d = test::open_dialog(page.get(), "addRoomDialog");
    ASSERT_NE(d, nullptr);
    // No type is preselected, so a type has to be chosen before saving.
    EXPECT_EQ(test::child<QComboBox>(d, "roomTypeChoice")->currentIndex(), -1);
    test::type_into(d, "roomNumberEntry", "A-1");
    test::choose(d, "roomTypeChoice", type_entry());
    // Spaces around the count are tolerated: " 4 " gives beds 1 to 4.
    test::type_into(d, "bedsEntry", " 4 ");
    test::click(d, "saveButton");

    // A successful save closes the dialog, so the lookup finds none.
    EXPECT_EQ(test::open_dialog(page.get(), "addRoomDialog"), nullptr);
    auto db = test::open_main_db();
    const auto room = test::scalar_int(db, "SELECT room_id FROM room");
    EXPECT_EQ(bed_numbers(room), "1,2,3,4");
    // This is the only room, so a count over the whole bed table is enough to show that its four
    // beds start out 'Available'.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM bed WHERE status = 'Available'"), 4);
    EXPECT_EQ(test::table_rows(tree),
              (std::vector<QStringList>{{QString::number(room), "A-1", "Dorm", "4"}}));
    EXPECT_TRUE(test::has_log("Add Room", "Room added | Room Number: 'A-1', Room Type ID: " +
                                              std::to_string(type_id) + ", Beds: 4"));
}

TEST_F(RoomPageTest, BadBedCountsWriteNothing) {
    open_page();
    test::click(page.get(), "addButton");
    QDialog* d = test::open_dialog(page.get(), "addRoomDialog");
    test::type_into(d, "roomNumberEntry", "A-1");
    test::choose(d, "roomTypeChoice", type_entry());
    // Zero, a negative, a fraction and a word share one message; the dialog stays open, so each
    // value is typed into the same field.
    for (const char* bad : {"0", "-2", "2.5", "two"}) {
        dialogs.clear();
        test::type_into(d, "bedsEntry", bad);
        test::click(d, "saveButton");
        EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "Number of beds must be a positive integer")) << bad;
    }
    // An empty count is reported as a missing field here, unlike the bad values above.
    test::type_into(d, "bedsEntry", "");
    test::click(d, "saveButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "All fields are required!"));
    EXPECT_NE(test::open_dialog(page.get(), "addRoomDialog"), nullptr);

    // The edit dialog tests the count first, also when it is empty.
    const auto room = test::seed_room("B-1", type_id, 2);
    // The room was written straight to the database after the page had loaded, so the list needs a
    // refresh before its row can be selected.
    test::click(page.get(), "refreshButton");
    QDialog* e = open_edit(room);
    ASSERT_NE(e, nullptr);
    test::type_into(e, "bedsEntry", "");
    // With both fields empty, the message shows which check runs first: the bed count error
    // appears, not the missing-field warning.
    test::type_into(e, "roomNumberEntry", "");
    dialogs.clear();
    test::click(e, "updateButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "Number of beds must be a positive integer"));
    auto db = test::open_main_db();
    // The one room is the seeded B-1; none of the failed adds left an A-1 behind.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room"), 1);
    EXPECT_EQ(bed_numbers(room), "1,2");
}

TEST_F(RoomPageTest, MoreThanAHundredBedsAreRefusedInBothDialogs) {
    open_page();
    test::click(page.get(), "addButton");
    QDialog* d = test::open_dialog(page.get(), "addRoomDialog");
    test::type_into(d, "roomNumberEntry", "A-1");
    test::choose(d, "roomTypeChoice", type_entry());
    // 101 is the first count over the limit; 100 is accepted at the end of this test, which fixes
    // the boundary from both sides.
    test::type_into(d, "bedsEntry", "101");
    test::click(d, "saveButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "A room can have at most 100 beds."));
    EXPECT_NE(test::open_dialog(page.get(), "addRoomDialog"), nullptr);
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room"), 0);
    // Bed rows are checked as well as rooms, since a refusal must come before either is written.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM bed"), 0);

    const auto room = test::seed_room("B-1", type_id, 2);
    test::click(page.get(), "refreshButton");
    QDialog* e = open_edit(room);
    ASSERT_NE(e, nullptr);
    // A very large count must be turned down before bed rows are made, not after working through
    // them.
    test::type_into(e, "bedsEntry", "100000000");
    dialogs.clear();
    test::click(e, "updateButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "A room can have at most 100 beds."));
    EXPECT_EQ(bed_numbers(room), "1,2");
    // The count kept on the room and the actual bed rows must agree, so both are checked after the
    // refusal.
    EXPECT_EQ(test::scalar_int(db, "SELECT number_of_beds FROM room"), 2);
    EXPECT_FALSE(test::has_log("Edit Room"));

    test::type_into(e, "bedsEntry", "100");
    test::click(e, "updateButton");
    // The room grows from 2 beds to 100, and no other room exists, so the total is exactly the
    // limit.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM bed"), 100);
}

TEST_F(RoomPageTest, EditRefusesToDropOccupiedOrBookedBedsWithoutLogging) {
    const auto room = test::seed_room("101", type_id, 4);
    // Beds 3 and 4 block a reduction for different reasons, so the two reductions below lead to
    // different messages.
    test::set_bed_status_raw(room, 3, "Occupied");
    test::set_bed_status_raw(room, 4, "Booked");
    open_page();
    QDialog* d = open_edit(room);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(test::child<QLineEdit>(d, "bedsEntry")->text(), "4");
    EXPECT_EQ(test::child<QComboBox>(d, "roomTypeChoice")->currentText(), type_entry());

    // Two beds would drop both bed 3 and bed 4; the occupied one is reported first, and 3 is named
    // as the lowest count it allows.
    test::type_into(d, "bedsEntry", "2");
    test::click(d, "updateButton");
    EXPECT_EQ(dialogs.last().title, "Edit Not Allowed");
    EXPECT_EQ(dialogs.last().text,
              "This room has occupied beds up to bed number 3.\nYou cannot reduce beds below 3.");
    // Three beds keep the occupied bed 3 but would still drop the booked bed 4, so now the booking
    // is the reason.
    test::type_into(d, "bedsEntry", "3");
    test::click(d, "updateButton");
    EXPECT_EQ(dialogs.last().title, "Edit Not Allowed");
    EXPECT_EQ(dialogs.last().text,
              "This room has booked beds up to bed number 4.\nYou cannot reduce beds below 4.");
    // After two refusals the dialog is still open, and the next count can be typed into it.
    EXPECT_NE(test::open_dialog(page.get(), "editRoomDialog"), nullptr);
    EXPECT_EQ(bed_numbers(room), "1,2,3,4");
    EXPECT_FALSE(test::has_log("Edit Room"));

    // Raising the count is not blocked by occupied or booked beds: 5 and 6 are added after the
    // existing four.
    test::type_into(d, "bedsEntry", "6");
    test::click(d, "updateButton");
    EXPECT_EQ(bed_numbers(room), "1,2,3,4,5,6");
    EXPECT_TRUE(test::has_log(
        "Edit Room", "Room ID: " + std::to_string(room) +
                         ", Room Number: '101', Room Type ID: " + std::to_string(type_id) + ", Beds: 6"));
    // Column 3 shows the bed count; the list follows the edit without a press of refresh.
    EXPECT_EQ(tree->topLevelItem(0)->text(3), "6");
}

TEST_F(RoomPageTest, DeleteExplainsEveryRefusal) {
    // Four rooms with 2, 2, 1 and 2 beds make the total of 7 checked below. The first three each
    // meet a different obstacle, and the fourth can be deleted.
    const auto busy = test::seed_room("1", type_id, 2);
    test::set_bed_status_raw(busy, 1, "Occupied");
    const auto held = test::seed_room("2", type_id, 2);
    // No bed status is set here for this room; the token for its bed 2 is what the test supplies
    // as the booking.
    test::seed_token(std::to_string(test::bed_id_of(held, 2)));
    const auto referenced = test::seed_room("3", type_id, 1);
    test::seed_allocation(referenced, 1);
    // The stay is over, so it no longer counts as occupancy, but its row still refers to the room
    // and blocks the delete.
    test::exec_main("UPDATE allocation SET allocation_status = 'Checked Out'");
    const auto free_room = test::seed_room("4", type_id, 2);
    // A bed that is 'Out of Order' does not stand in the way of deleting its room.
    test::set_bed_status_raw(free_room, 2, "Out of Order");
    open_page();

    test::click(page.get(), "deleteButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Select a room to delete"));

    struct Case {
        std::int64_t room;
        const char* title;
        const char* text;
        // Whether the yes/no question appears. Occupied and booked rooms are refused before it; a
        // room that is merely referred to fails after it, when the delete is tried.
        bool asked;
    };
    const Case cases[] = {
        {busy, "Delete Not Allowed", "This room has occupied beds and cannot be deleted.", false},
        {held, "Delete Not Allowed", "This room has booked beds and cannot be deleted.", false},
        {referenced, "Error", "refer to the room or its beds", true},
    };
    for (const auto& c : cases) {
        // Both any and last look at the recorded boxes, so those of the previous case must be gone
        // first.
        dialogs.clear();
        test::select_row(tree, QString::number(c.room));
        test::click(page.get(), "deleteButton");
        EXPECT_EQ(dialogs.any(BoxKind::YesNo), c.asked) << c.room;
        EXPECT_EQ(dialogs.last().title, c.title);
        EXPECT_TRUE(dialogs.last().text.contains(c.text)) << dialogs.last().text.toStdString();
    }
    EXPECT_FALSE(test::has_log("Delete Room"));
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room"), 4);
    // The failed delete of the referenced room must leave its bed in place too, so the total is
    // still 2 + 2 + 1 + 2 = 7.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM bed"), 7);

    test::select_row(tree, QString::number(free_room));
    // Declining the question leaves all four rooms; the second click has no answer queued and goes
    // through.
    dialogs.next_answer(Answer::No);
    test::click(page.get(), "deleteButton");
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room"), 4);
    test::select_row(tree, QString::number(free_room));
    test::click(page.get(), "deleteButton");
    // The question is still the last box after the delete, so a successful delete shows no further
    // message.
    EXPECT_EQ(dialogs.last().text, "This will permanently delete the room and all its beds.\nAre you sure?");
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room"), 3);
    // The deleted room's two beds went with it: 7 - 2 = 5.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM bed"), 5);
    EXPECT_TRUE(test::has_log("Delete Room", "Room ID: " + std::to_string(free_room) +
                                                 ", Room Number: '4', Room Type: 'Dorm', Beds: 2"));
    EXPECT_EQ(tree->topLevelItemCount(), 3);
}

TEST_F(RoomPageTest, SearchByNumberOrTypeAsTyped) {
    test::seed_room("101", type_id, 1);
    test::seed_room("B-2", test::seed_room_type("Single"), 1);
    open_page();
    // "SING" matches no room number but does match the type "Single", whatever the case, so just
    // B-2 is listed.
    test::type_into(page.get(), "searchEntry", "SING");
    test::click(page.get(), "searchButton");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "B-2");
    EXPECT_TRUE(test::has_log("Search Rooms", "Searched for rooms with keyword: 'SING'"));
    // Taken literally, "1_1" would match nothing; as a pattern it matches "101", because the text
    // reaches the search unescaped.
    test::type_into(page.get(), "searchEntry", "1_1");  // "_" is a wildcard
    test::click(page.get(), "searchButton");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "101");
}

}  // namespace
