/*
 * Drives the logs page through its own widgets and checks what comes out: the rows in its table
 * model, the total label, the message boxes and the exported file. The fixture seeds four log rows
 * and signs in an administrator before a test opens the page, since the role decides whether there
 * is a table at all. open() keeps the page in the fixture, where ids(), total() and choose() read
 * and steer it. A new choice in a combo box leaves the rows alone until a button such as Apply or
 * Refresh loads them again.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTableView>

#include <fstream>
#include <memory>
#include <sstream>

#include "session/state.h"
#include "support/db_check.h"
#include "support/seed_rows.h"
#include "support/temp_home.h"
#include "support/ui_input.h"
#include "ui/activity/log_table_model.h"
#include "ui/activity/logs_page.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"

using namespace bunkhold;
using test::child;
using test::click;

namespace {

class LogsUi : public test::AppTest {
protected:
    void SetUp() override {
        test::AppTest::SetUp();
        // The rows get ids 1 to 4 in this order. Rows 2 and 3 lie one second apart across
        // midnight, so a day filter that is off by a second at either end changes the ids a test
        // sees.
        test::seed_log("admin", "Login", "first", "2026-03-01 09:00:00");
        test::seed_log("bob", "Login", "", "2026-03-04 23:59:59");
        test::seed_log("admin", "Add User", "Added user: x, y", "2026-03-05 00:00:00");
        test::seed_log("bob", "Add User", "multi\nline", "2026-03-05 09:30:00");
        session::set_logged_in("admin", "Admin", 1);
    }
    // Shows the page, because isVisible() on its children is false while the page itself is
    // hidden. The recorded dialogs are cleared last, so dialogs.last() later speaks of what the
    // test did and not of the opening.
    ui::LogsPage* open() {
        page = std::make_unique<ui::LogsPage>(nullptr, "admin");
        page->resize(1000, 700);
        page->show();
        dialogs.clear();
        return page.get();
    }
    // Reads column 0 from the top row down, so comparing the result checks the sort order as well
    // as the filter.
    std::vector<QString> ids() {
        std::vector<QString> out;
        auto* m = page->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out.push_back(m->data(m->index(r, 0), Qt::DisplayRole).toString());
        return out;
    }
    QString total() { return child<QLabel>(page.get(), "totalLogsLabel")->text(); }
    // In a combo box that is not editable, a text that matches no item leaves the old choice in
    // place, so the text must be spelled as the item is.
    void choose(const char* combo, const QString& text) {
        child<QComboBox>(page.get(), combo)->setCurrentText(text);
    }

    std::unique_ptr<ui::LogsPage> page;
};

TEST_F(LogsUi, OtherRolesSeeTheRestrictedViewAndOneEntry) {
    for (const char* role : {"Manager", "Staff"}) {
        session::set_logged_in("bob", role, 2);
        // Counted anew for each role, since the first round's entry is still in the log during the
        // second.
        const auto before = test::log_entries().size();
        ui::LogsPage p(nullptr, "bob");
        EXPECT_EQ(child<QLabel>(&p, "accessRestrictedLabel")->text(), "⛔ Access Restricted");
        EXPECT_EQ(child<QLabel>(&p, "accessRestrictedReason")->text(),
                  "You need administrator privileges to view system logs.");
        EXPECT_EQ(p.findChild<QTableView*>(), nullptr);
        auto entries = test::log_entries();
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_EQ(entries.back()[1], "Attempted Access to Logs");
    }
}

TEST_F(LogsUi, ShowsAllEntriesNewestFirstAndFillsThePickLists) {
    open();
    EXPECT_EQ(ids(), (std::vector<QString>{"4", "3", "2", "1"}));
    EXPECT_EQ(total(), "Total Logs: 4");
    auto* users = child<QComboBox>(page.get(), "userFilterCombo");
    QStringList items;
    for (int i = 0; i < users->count(); ++i) items << users->itemText(i);
    EXPECT_EQ(items, (QStringList{"All Users", "admin", "bob"}));
    auto* m = page->model();
    // Row 1 is the second row from the top, which carries the shaded background.
    EXPECT_EQ(m->data(m->index(1, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor("#F8F9FA"));
    // The page's own entry waits in the queue and is not shown yet.
    EXPECT_TRUE(test::has_log("Accessed Logs Page"));
}

TEST_F(LogsUi, FiltersApplyOnlyOnApplyAndClearResetsThem) {
    util::ScopedFixedClock clock("2026-03-05 10:00:00");
    open();
    choose("userFilterCombo", "bob");
    choose("actionFilterCombo", "Login");
    EXPECT_EQ(total(), "Total Logs: 4");  // not yet applied
    click(page.get(), "applyButton");
    EXPECT_EQ(ids(), (std::vector<QString>{"2"}));

    choose("userFilterCombo", "All Users");
    choose("actionFilterCombo", "All Actions");
    choose("timeRangeCombo", "Today");
    EXPECT_FALSE(child<QWidget>(page.get(), "customRangeRow")->isVisible());
    click(page.get(), "applyButton");
    // Row 3 is stamped 00:00:00 on the fixed day, so Today includes its very first second.
    EXPECT_EQ(ids(), (std::vector<QString>{"4", "3"}));

    choose("timeRangeCombo", "Custom Range");
    EXPECT_TRUE(child<QWidget>(page.get(), "customRangeRow")->isVisible());
    child<ui::DateField>(page.get(), "fromDateField")->set_text("2026-03-04");
    child<ui::DateField>(page.get(), "toDateField")->set_text("2026-03-04");
    click(page.get(), "applyButton");
    // With the same day at both ends the range runs to the end of that day: 23:59:59 is in, and
    // midnight one second later is out.
    EXPECT_EQ(ids(), (std::vector<QString>{"2"}));
    child<ui::DateField>(page.get(), "fromDateField")->set_text("2026-03-05");
    click(page.get(), "applyButton");
    // From 5 March to 4 March is a range turned round, which matches no row and is not swapped.
    EXPECT_EQ(total(), "Total Logs: 0");

    click(page.get(), "clearButton");
    EXPECT_EQ(child<QComboBox>(page.get(), "timeRangeCombo")->currentText(), "All Time");
    EXPECT_FALSE(child<QWidget>(page.get(), "customRangeRow")->isVisible());
    EXPECT_EQ(total(), "Total Logs: 4");
}

TEST_F(LogsUi, ExportWritesTheShownRowsAndRefusesAnEmptyTable) {
    open();
    choose("userFilterCombo", "bob");
    click(page.get(), "applyButton");
    const auto file = home->path() / "bob_logs";  // no extension: ".csv" is added
    dialogs.next_file(QString::fromStdString(file.string()));
    click(page.get(), "exportButton");
    EXPECT_EQ(dialogs.last().title, "Export Successful");
    std::ifstream in(file.string() + ".csv", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The file is read in binary so the \r\n line ends are compared as written. The line break
    // inside the details stays a bare \n within quotes, and empty details leave nothing between
    // two commas.
    EXPECT_EQ(ss.str(),
              "ID,User,Action,Details,Timestamp\r\n"
              "4,bob,Add User,\"multi\nline\",2026-03-05 09:30:00\r\n"
              "2,bob,Login,,2026-03-04 23:59:59\r\n");

    choose("timeRangeCombo", "Custom Range");
    child<ui::DateField>(page.get(), "fromDateField")->set_text("2030-01-01");
    child<ui::DateField>(page.get(), "toDateField")->set_text("2030-01-01");
    click(page.get(), "applyButton");
    const auto none = home->path() / "none.csv";
    // A file name is supplied here too, so the missing file comes from the empty table and not
    // from a cancelled choice.
    dialogs.next_file(QString::fromStdString(none.string()));
    click(page.get(), "exportButton");
    EXPECT_EQ(dialogs.last().text, "No logs to export.");
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST_F(LogsUi, RefreshPicksUpNewUsersButKeepsTheChoice) {
    open();
    choose("userFilterCombo", "bob");
    test::seed_log("Carol", "Login", "", "2026-03-05 11:00:00");
    click(page.get(), "refreshButton");
    auto* users = child<QComboBox>(page.get(), "userFilterCombo");
    EXPECT_EQ(users->itemText(1), "Carol");  // capitals sort first
    EXPECT_EQ(users->currentText(), "bob");
    // Apply was not clicked: the refresh itself loads the rows by the user chosen in the box.
    EXPECT_EQ(ids(), (std::vector<QString>{"4", "2"}));
}

}  // namespace
