/*
 * Drives the expenses page through its own widgets, found by object name, and checks each action
 * by the rows in the expenses table, the activity log and the message boxes shown. The fixture
 * pins the clock, seeds one user and logs in as an administrator before a test body runs. Tests
 * that need existing expenses insert them before opening the page, because the list is loaded on
 * opening. After that, clicks go to the page or to the dialog it opened, and the database is read
 * again to see what was really saved.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <memory>

#include "session/state.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "ui/expenses/expenses_management_page.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ExpensesPageTest : public test::AppTest {
protected:
    // The page works for "owner" while the session belongs to "admin". Keeping the names apart
    // shows which is used where: saved rows carry the owner's id, log entries carry the logged-in
    // name.
    void SetUp() override {
        AppTest::SetUp();
        owner = test::seed_user("owner");
        session::set_logged_in("admin", "Admin", 1);
    }
    // Set the session before calling this, since access is decided from it. findChild gives
    // nullptr when the page built no table, so tree stays null on a restricted page.
    void open_page() {
        page = std::make_unique<ui::ExpensesManagementPage>(nullptr, "owner");
        page->show();
        tree = page->findChild<QTreeWidget*>("table");
    }
    // Opens its own connection on each call, so it sees what the page has written so far. Ordering
    // by expense_id puts the latest insert last, and column 5 is the date.
    Rows stored() {
        auto db = test::open_main_db();
        return test::rows(
            db,
            "SELECT user_id, expense_type, expense_category, expense_description, price, created_date "
            "FROM expenses ORDER BY expense_id");
    }

    // As a member it is set before SetUp runs, and its date part is what the add dialog offers as
    // the default, 2026-03-05.
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    std::int64_t owner = 0;
    std::unique_ptr<ui::ExpensesManagementPage> page;
    // Owned by page, so it is valid only as long as that page lives.
    QTreeWidget* tree = nullptr;
};

TEST_F(ExpensesPageTest, StaffSeesOnlyTheRestriction) {
    session::set_logged_in("sam", "Staff", 2);
    open_page();
    EXPECT_NE(page->findChild<QLabel*>("accessRestrictedLabel"), nullptr);
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(page->findChild<QPushButton*>("addButton"), nullptr);
    // The whole log is compared, which also proves that no "Open" or "Load" entry was written for
    // the refused user.
    EXPECT_EQ(test::log_entries(),
              (Rows{{"sam", "Access Denied", "Attempted to access Expenses Management page"}}));
}

TEST_F(ExpensesPageTest, AddChecksRequiredFieldsAndPriceThenSaves) {
    open_page();
    EXPECT_TRUE(test::has_log("Open Expenses Management", "Expenses management page opened"));
    EXPECT_TRUE(test::has_log("Load Expenses", "Loaded 0 expense records"));
    test::click(page.get(), "addButton");
    QDialog* d = test::open_dialog(page.get(), "addExpenseDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(test::child<ui::DateField>(d, "dateField")->text(), "2026-03-05");
    auto* custom = test::child<QLineEdit>(d, "customCategoryEntry");
    EXPECT_TRUE(custom->isHidden());

    test::choose(d, "typeChoice", "Monthly");
    test::choose(d, "categoryChoice", "Other");
    EXPECT_FALSE(custom->isHidden());
    // Type and category are chosen by now, so the empty price alone causes this warning. The empty
    // custom category does not count as missing, and the row saved later has "" there.
    test::click(d, "saveButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Type, Category and Price are required!"));

    // Text that is not empty passes the required check and fails only as a number. The attempt is
    // logged before that, with the raw text, so the log has an entry although no row exists.
    test::type_into(d, "priceEntry", "12 rupees");
    test::click(d, "saveButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "Price must be a number"));
    EXPECT_TRUE(test::has_log("Add Expense Attempt", "Amount: 12 rupees"));
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(test::has_log("Expense Added"));
    // The refused dialog stays open, so d can be used again below.
    EXPECT_NE(test::open_dialog(page.get(), "addExpenseDialog"), nullptr);

    test::type_into(d, "priceEntry", "1500");
    test::type_into(d, "descriptionEntry", "Water tank");
    test::click(d, "saveButton");
    // The typed 1500 reads back as "1500.0" from the table, while the log keeps the text as typed.
    EXPECT_EQ(stored(), (Rows{{std::to_string(owner), "Monthly", "", "Water tank", "1500.0", "2026-03-05"}}));
    EXPECT_TRUE(test::has_log("Expense Added", "Type: Monthly | Category:  | Amount: 1500"));
    for (const auto& e : test::log_entries()) EXPECT_EQ(e[0], "admin");  // the logged-in user
    // The list has reloaded after the save without a click on refresh. Its first column is the
    // expense id, not the user id that stored() returns first.
    EXPECT_EQ(test::table_rows(tree),
              (std::vector<QStringList>{{"1", "Monthly", "", "Water tank", "1500.0", "2026-03-05"}}));
}

TEST_F(ExpensesPageTest, EditOpensCustomCategoriesUnderOther) {
    // "Laundry" is not a listed category, so the dialog must show "Other" and put the name in the
    // custom field. This first row gets id 1, which is used to select it.
    test::exec_main(
        "INSERT INTO expenses (user_id, expense_type, expense_category, expense_description, price, "
        "created_date) VALUES (" +
        std::to_string(owner) + ", 'Weekly', 'Laundry', 'soap', 40, '2026-02-01')");
    open_page();
    test::click(page.get(), "editButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Warning, "Select an expense to edit"));
    test::select_row(tree, "1");
    test::click(page.get(), "editButton");
    QDialog* d = test::open_dialog(page.get(), "editExpenseDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(test::has_log("Open Edit Expense", "Expense ID 1 selected for editing"));
    EXPECT_EQ(test::child<QComboBox>(d, "categoryChoice")->currentText(), "Other");
    EXPECT_EQ(test::child<QLineEdit>(d, "customCategoryEntry")->text(), "Laundry");
    EXPECT_EQ(test::child<QComboBox>(d, "typeChoice")->currentText(), "Weekly");
    EXPECT_EQ(test::child<ui::DateField>(d, "dateField")->text(), "2026-02-01");

    // An empty price is reported here as not a number, whereas the add dialog answers it with the
    // required-fields warning.
    test::type_into(d, "priceEntry", "");
    test::click(d, "updateButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Error, "Price must be a number"));
    EXPECT_FALSE(test::has_log("Expense Updated"));

    // Moving from "Other" to a listed category must replace "Laundry" in the stored row, while the
    // untouched description and date stay as they were.
    test::choose(d, "categoryChoice", "Food");
    test::type_into(d, "priceEntry", "45.5");
    test::click(d, "updateButton");
    EXPECT_EQ(stored(), (Rows{{std::to_string(owner), "Weekly", "Food", "soap", "45.5", "2026-02-01"}}));
    EXPECT_TRUE(test::has_log("Update Expense Attempt",
                              "Expense ID 1 | New Type: Weekly | New Category: Food | New Amount: 45.5"));
    EXPECT_TRUE(test::has_log("Expense Updated", "Expense ID 1 updated successfully"));
}

TEST_F(ExpensesPageTest, ListNewestFirstSearchAndDelete) {
    const std::string u = std::to_string(owner);
    // The rows get ids 1, 2 and 3 but are dated out of order, so sorting by date, newest first,
    // lists them as 2, 3, 1.
    test::exec_main(
        "INSERT INTO expenses (user_id, expense_type, expense_category, expense_description, price, "
        "created_date) VALUES (" +
        u + ", 'Yearly', 'Gas', '', 900, '2025-03-01'), (" + u +
        ", 'Daily', 'Food', 'gas cylinder', 30, '2026-03-04'), (" + u +
        ", 'Daily', 'Food', 'bread', 10, '2026-03-01')");
    open_page();
    EXPECT_EQ(tree->topLevelItem(0)->text(5), "2026-03-04");
    EXPECT_EQ(tree->topLevelItem(2)->text(5), "2025-03-01");

    // "Gas" finds id 1 by its category and id 2 by "gas cylinder" in its description, so the
    // search ignores case and covers both columns. The bread row drops out.
    test::type_into(page.get(), "searchEntry", "Gas");
    test::click(page.get(), "searchButton");
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_TRUE(test::has_log("Search Expenses", "Search keyword: 'Gas'"));

    // The search has hidden id 3, so the full list must return before that row can be selected.
    test::click(page.get(), "refreshButton");
    test::select_row(tree, "3");
    // The "No" is used up by the first delete; the second one goes through without a prepared
    // answer. A declined delete leaves no attempt in the log.
    dialogs.next_answer(Answer::No);
    test::click(page.get(), "deleteButton");
    EXPECT_EQ(stored().size(), 3u);
    EXPECT_FALSE(test::has_log("Delete Expense Attempt"));
    test::select_row(tree, "3");
    test::click(page.get(), "deleteButton");
    EXPECT_EQ(dialogs.last().text, "Delete this expense?");
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(test::has_log("Expense Deleted", "Expense ID 3 permanently removed"));
}

TEST_F(ExpensesPageTest, AddWithoutAKnownUserSavesNothing) {
    // Built by hand because open_page passes the seeded name. The session is still an
    // administrator's, so the page opens and the refusal comes only on saving.
    page = std::make_unique<ui::ExpensesManagementPage>(nullptr, "");
    page->show();
    test::click(page.get(), "addButton");
    QDialog* d = test::open_dialog(page.get(), "addExpenseDialog");
    test::choose(d, "typeChoice", "Daily");
    test::choose(d, "categoryChoice", "Gas");
    test::type_into(d, "priceEntry", "5");
    test::click(d, "saveButton");
    EXPECT_TRUE(dialogs.any(BoxKind::Error));
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(test::has_log("Expense Added"));
}

}  // namespace

namespace {

// The expense date as typed with real keys: a whole date over the selection, then a day the month lacks.
TEST_F(ExpensesPageTest, ATypedDateIsSavedAndOneThatDoesNotExistIsRefused) {
    open_page();
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused, nothing saved
    };
    // The refused date comes first, while the table is still empty. The last case is typed without
    // dashes and must be stored with them.
    const Case cases[] = {{"2025-02-30", nullptr}, {"2004-05-10", "2004-05-10"}, {"20251231", "2025-12-31"}};
    std::size_t saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test::click(page.get(), "addButton");
        QDialog* d = test::open_dialog(page.get(), "addExpenseDialog");
        ASSERT_NE(d, nullptr);
        test::choose(d, "typeChoice", "Monthly");
        test::choose(d, "categoryChoice", "Gas");
        test::type_into(d, "priceEntry", "700");
        auto* date = test::child<ui::DateField>(d, "dateField");
        date->setFocus();
        // Selecting everything makes the typed keys replace the default date instead of adding to
        // it.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, c.typed);
        // Counted before saving, so the check below proves that exactly one new box appeared.
        const std::size_t boxes = dialogs.shown().size();
        test::click(d, "saveButton");
        const Rows rows = stored();
        if (!c.stored) {
            ASSERT_EQ(dialogs.shown().size(), boxes + 1);
            EXPECT_EQ(dialogs.last().title.toStdString(), "Invalid Date");
            EXPECT_EQ(rows.size(), saved);
            // A refusal leaves the dialog open; closing it lets the next round start from a new
            // one.
            d->close();
            continue;
        }
        // saved goes up only for accepted dates: it is 0 after the first case, then 1, then 2.
        ASSERT_EQ(rows.size(), ++saved);
        EXPECT_EQ(rows.back()[5], c.stored);
    }
}

}  // namespace
