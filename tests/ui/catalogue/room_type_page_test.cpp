/*
 * Exercises adding, editing, deleting and searching room types, including the refusal to delete a
 * type that rooms still use. The clock is fixed for the whole fixture, so a new type's creation
 * time is predictable and differs from the time the seeded types carry. Tests seed types first,
 * call open_page, then work through the dialogs and compare the stored rows, the list and the log.
 * Prices show the difference between text as typed, which goes to the log on adding, and the
 * converted number, which is stored.
 */
#include <gtest/gtest.h>

#include <memory>

#include "session/state.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "ui/catalogue/room_type_management_page.h"
#include "util/clock.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;

namespace {

class RoomTypePageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("admin", "Admin", 1);
    }
    void open_page() {
        page = std::make_unique<ui::RoomTypeManagementPage>(nullptr, "admin");
        page->show();
        tree = page->findChild<QTreeWidget*>("table");
    }
    // Overwrites the four fields on each call, so a test can retry in the same dialog without
    // leftovers; an empty string clears a field.
    void fill(QDialog* d, const QString& name, const QString& daily, const QString& monthly,
              const QString& desc) {
        test::type_into(d, "nameEntry", name);
        test::type_into(d, "dailyPriceEntry", daily);
        test::type_into(d, "monthlyPriceEntry", monthly);
        test::type_into(d, "descriptionEntry", desc);
    }
    // Opens its own connection on each call and counts the stored types, whatever the list
    // currently shows.
    long long type_count() {
        auto db = test::open_main_db();
        return test::scalar_int(db, "SELECT COUNT(*) FROM room_type");
    }

    // Set when the fixture is constructed, before SetUp runs, and declared before page so that it
    // outlives the page.
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    std::unique_ptr<ui::RoomTypeManagementPage> page;
    QTreeWidget* tree = nullptr;
};

TEST_F(RoomTypePageTest, AddRefusesMissingOrBadPricesThenSavesAndLogs) {
    open_page();
    EXPECT_TRUE(test::has_log("View Room Type Tab", "Room Type Management Page Viewed"));
    test::click(page.get(), "addButton");
    QDialog* d = test::open_dialog(page.get(), "addRoomTypeDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Add Room Type");
    // The dialog does not block the page, so the test can carry on while it is open.
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->size(), QSize(420, 320));

    // The daily price is missing here while the name and monthly price are given, so the shared
    // message for missing fields appears. The description is empty as well but is not required.
    fill(d, "Suite", "", "9000", "");
    test::click(d, "saveButton");
    EXPECT_TRUE(
        dialogs.shown_with(BoxKind::Warning, "Room type name, daily price, and monthly price are required!"));

    fill(d, "Suite", "12x", "9000", "");
    test::click(d, "saveButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "Daily price must be a number"));
    EXPECT_EQ(type_count(), 0);
    // The very same dialog is still open after the failed save, so the user's input is not lost.
    EXPECT_EQ(test::open_dialog(page.get(), "addRoomTypeDialog"), d);

    // The monthly price has spaces on both sides: it is stored as 9000.0, but the log keeps them,
    // which explains the odd spacing in the expected entry.
    fill(d, "Suite", "450", " 9000 ", "Top floor");
    test::click(d, "saveButton");
    EXPECT_EQ(test::open_dialog(page.get(), "addRoomTypeDialog"), nullptr);
    auto db = test::open_main_db();
    EXPECT_EQ(
        test::rows(db,
                   "SELECT room_type, daily_price, monthly_price, description, created_date FROM room_type"),
        (std::vector<std::vector<std::string>>{
            {"Suite", "450.0", "9000.0", "Top floor", "2026-03-05 10:00:00"}}));
    EXPECT_TRUE(test::has_log("Add Room Type",
                              "Room type added | Name: 'Suite', Daily Price: 450, Monthly Price:  9000 , "
                              "Description: 'Top floor'"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // Column 2 is the daily price, already listed when the dialog has closed.
    EXPECT_EQ(tree->topLevelItem(0)->text(2), "450.0");
}

TEST_F(RoomTypePageTest, EditKeepsCreationTimeAndNeedsASelection) {
    // Seeded types carry the creation time 2026-01-01, not the fixed clock's March date; that
    // difference is what reveals an edit that rewrites it.
    const auto id = test::seed_room_type("Dorm", 300, 8000);
    open_page();
    test::click(page.get(), "editButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Select a room type to edit"));

    test::select_row(tree, QString::number(id));
    test::click(page.get(), "editButton");
    QDialog* d = test::open_dialog(page.get(), "editRoomTypeDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(test::child<QLineEdit>(d, "monthlyPriceEntry")->text(), "8000.0");
    // Just the name is changed, so the prices go back as the dialog filled them in and must come
    // out the same.
    test::type_into(d, "nameEntry", "Dormitory");
    test::click(d, "updateButton");
    auto db = test::open_main_db();
    EXPECT_EQ(test::rows(db, "SELECT room_type, monthly_price, created_date FROM room_type"),
              (std::vector<std::vector<std::string>>{{"Dormitory", "8000.0", "2026-01-01 00:00:00"}}));
    EXPECT_TRUE(test::has_log("Edit Room Type", "Type ID: " + std::to_string(id) + ", Name: 'Dormitory'"));
}

TEST_F(RoomTypePageTest, EditOfADeletedTypeSaysSoAndLogsNothing) {
    const auto id = test::seed_room_type("Dorm");
    open_page();
    test::select_row(tree, QString::number(id));
    test::click(page.get(), "editButton");
    QDialog* d = test::open_dialog(page.get(), "editRoomTypeDialog");
    // Removes the type while its edit dialog is open, so the update has no row left to change.
    test::exec_main("DELETE FROM room_type");
    test::click(d, "updateButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "no longer exists"));
    // A change that reached no row must not be recorded as an edit.
    EXPECT_FALSE(test::has_log("Edit Room Type"));
}

TEST_F(RoomTypePageTest, DeleteIsBlockedWhileRoomsUseTheType) {
    const auto used = test::seed_room_type("Dorm");
    test::seed_room("1", used, 1);
    // No room uses this type, so it can be deleted once the question is answered.
    const auto spare = test::seed_room_type("Spare", 1, 2);
    open_page();

    test::select_row(tree, QString::number(used));
    test::click(page.get(), "deleteButton");
    EXPECT_EQ(dialogs.last().title, "Delete Blocked");
    EXPECT_EQ(dialogs.last().text,
              "Cannot delete room type 'Dorm'.\n1 room(s) are already created using this room type.");
    // The blocked attempt is logged under an action of its own, with the number of rooms that
    // caused it.
    EXPECT_TRUE(test::has_log("Delete Room Type Blocked", "Reason: 1 room(s) exist"));
    // The block comes before any question, so the user is not asked to confirm something that
    // cannot happen.
    EXPECT_FALSE(dialogs.any(BoxKind::YesNo));

    test::select_row(tree, QString::number(spare));
    // The first attempt is declined and both types stay; the second, with no answer queued,
    // removes the spare one.
    dialogs.next_answer(Answer::No);
    test::click(page.get(), "deleteButton");
    EXPECT_EQ(type_count(), 2);
    test::select_row(tree, QString::number(spare));
    test::click(page.get(), "deleteButton");
    EXPECT_EQ(type_count(), 1);
    EXPECT_TRUE(test::has_log("Delete Room Type", "Name: 'Spare', Daily Price: 1.0, Monthly Price: 2.0"));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(RoomTypePageTest, SearchUsesTheTextAsTypedAndLeavesCreatedDateEmpty) {
    test::seed_room_type("Single Room", 500, 12000);
    test::seed_room_type("Double Room", 800, 18000);
    open_page();
    // Only one type has a price of 12000, so the hit shows that the search looks beyond the name.
    test::type_into(page.get(), "searchEntry", "12000");
    test::click(page.get(), "searchButton");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "Single Room");
    // Column 5 is the creation date. Search results leave it blank, and the refresh at the end
    // fills it again.
    EXPECT_EQ(tree->topLevelItem(0)->text(5), "");
    EXPECT_TRUE(test::has_log("Search Room Types", "keyword: '12000' | 1 result(s) found"));

    // The leading space is part of the search: both names contain " Room", so both match.
    test::type_into(page.get(), "searchEntry", " room");
    test::click(page.get(), "searchButton");
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    // Neither name has a space after "Room", so nothing matches. If the text were trimmed, both
    // types would be found.
    test::type_into(page.get(), "searchEntry", "room ");
    test::click(page.get(), "searchButton");
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    test::click(page.get(), "refreshButton");
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(5), "2026-01-01 00:00:00");
}

}  // namespace
