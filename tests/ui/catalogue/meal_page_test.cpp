/*
 * Exercises the meal page's add, edit, delete and search, comparing the stored rows, the table,
 * the message boxes and the log after the clicks. Tests that need existing meals insert them with
 * SQL before calling open_page, because the list is read when the page opens. The page belongs to
 * the fixture, and tree is a pointer into it that open_page sets, so neither can be used earlier.
 * Names and prices are compared as text, which shows where typed input is kept and where it is
 * converted.
 */
#include <gtest/gtest.h>

#include <memory>

#include "session/state.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "ui/catalogue/meal_page.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;

namespace {

class MealPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("admin", "Admin", 1);
    }
    void open_page() {
        page = std::make_unique<ui::MealPage>(nullptr, "admin");
        page->show();
        tree = page->findChild<QTreeWidget*>("table");
    }
    // Rows come back in id order, so index 0 is the first meal inserted; prices read as text such
    // as "150.0".
    std::vector<std::vector<std::string>> meals() {
        auto db = test::open_main_db();
        return test::rows(db, "SELECT meal_type, price FROM meal ORDER BY meal_id");
    }

    std::unique_ptr<ui::MealPage> page;
    QTreeWidget* tree = nullptr;
};

TEST_F(MealPageTest, AddStoresAsTypedAndRefusesBadPrices) {
    open_page();
    EXPECT_TRUE(test::has_log("View Meals", "Meal list loaded"));
    test::click(page.get(), "addButton");
    QDialog* d = test::open_dialog(page.get(), "addMealDialog");
    ASSERT_NE(d, nullptr);
    // Two spaces count as a given name. The warning below comes from the price, which is still
    // empty.
    test::type_into(d, "mealTypeEntry", "  ");
    test::click(d, "saveButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Meal Type and Price are required!"));
    // Three spaces are not treated as missing but as a bad number, and a decimal comma is refused
    // too.
    for (const char* bad : {"abc", "   ", "1,5"}) {
        // Clearing first makes sure the error seen belongs to this input and not to the round
        // before.
        dialogs.clear();
        test::type_into(d, "priceEntry", bad);
        test::click(d, "saveButton");
        EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "Price must be a number")) << bad;
    }
    EXPECT_TRUE(meals().empty());
    EXPECT_FALSE(test::has_log("Add Meal"));

    test::type_into(d, "priceEntry", "150");
    test::click(d, "saveButton");
    EXPECT_EQ(meals(), (std::vector<std::vector<std::string>>{{"  ", "150.0"}}));
    // The log carries the price as typed, "150", while the table and database show the converted
    // "150.0".
    EXPECT_TRUE(test::has_log("Add Meal", "Meal added | ID: 1, Type: '  ', Price: 150"));
    EXPECT_EQ(test::table_rows(tree), (std::vector<QStringList>{{"1", "  ", "150.0"}}));
}

TEST_F(MealPageTest, EditStoresEmptyNamesAndReportsAVanishedPlan) {
    test::exec_main("INSERT INTO meal (meal_type, price) VALUES ('Lunch', 250), ('Tea', 5)");
    open_page();
    test::click(page.get(), "editButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Please select a meal to edit!"));

    test::select_row(tree, "1");
    test::click(page.get(), "editButton");
    QDialog* d = test::open_dialog(page.get(), "editMealDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(test::child<QLineEdit>(d, "priceEntry")->text(), "250.0");
    test::type_into(d, "mealTypeEntry", "");
    test::click(d, "updateButton");
    // An empty name is accepted on edit; the price field was left as filled in, so 250.0 is
    // written back.
    EXPECT_EQ(meals()[0], (std::vector<std::string>{"", "250.0"}));
    EXPECT_TRUE(test::has_log("Edit Meal", "Meal updated | ID: 1, New Type: '', New Price: 250.0"));

    test::select_row(tree, "2");
    test::click(page.get(), "editButton");
    d = test::open_dialog(page.get(), "editMealDialog");
    // The row vanishes while its dialog is open, so the update finds nothing to change and must
    // report that instead of logging success.
    test::exec_main("DELETE FROM meal WHERE meal_id = 2");
    test::click(d, "updateButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "This meal plan no longer exists."));
    EXPECT_FALSE(test::has_log("Edit Meal", "ID: 2"));
}

TEST_F(MealPageTest, DeleteAsksAndARefusedOneIsExplained) {
    const auto room = test::seed_room("1", test::seed_room_type(), 1);
    test::seed_allocation(room, 1);  // uses meal 1
    // The allocation seed already brought meal 1, so this one becomes meal 2, which nothing refers
    // to.
    test::exec_main("INSERT INTO meal (meal_type, price) VALUES ('Tea', 5)");
    open_page();
    test::click(page.get(), "deleteButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Please select a meal to delete!"));

    test::select_row(tree, "1");
    test::click(page.get(), "deleteButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "allocations or bookings still use it"));
    test::select_row(tree, "2");
    dialogs.next_answer(Answer::No);
    test::click(page.get(), "deleteButton");
    EXPECT_EQ(meals().size(), 2u);
    // Covers both attempts so far: the refused delete of meal 1 and the declined delete of meal 2.
    EXPECT_FALSE(test::has_log("Delete Meal"));

    test::select_row(tree, "2");
    test::click(page.get(), "deleteButton");
    EXPECT_EQ(meals().size(), 1u);
    EXPECT_TRUE(test::has_log("Delete Meal", "Meal deleted | ID: 2, Type: 'Tea', Price: 5.0"));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(MealPageTest, SearchMatchesPriceTextAndLogsTheKeyword) {
    test::exec_main("INSERT INTO meal (meal_type, price) VALUES ('Lunch', 150), ('Snack', 2.5)");
    open_page();
    // Neither name contains "0", so the hit must come from the price text: 150 reads "150.0" and
    // matches, 2.5 reads "2.5" and does not.
    test::type_into(page.get(), "searchEntry", "0");
    test::click(page.get(), "searchButton");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "Lunch");
    EXPECT_TRUE(test::has_log("Search Meals", "Searched meals with keyword '0'"));
}

}  // namespace
