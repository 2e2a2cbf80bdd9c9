/*
 * Checks the reports pages against a temporary hostel whose clock stands at 10 April 2026. A test
 * seeds the database first and opens the page afterwards, since the page reads its figures as it
 * opens; it then reads labels, tables and charts by object name and compares them with exact text.
 * Later steps drive the page by its buttons, dates and tabs, and the activity log shows which
 * refreshes and refusals took place. Further tests cover the history's gradual loading, the pie's
 * drawn labels and the access by role.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <memory>

#include "session/state.h"
#include "support/analytics_seed.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/reports/report_page.h"
#include "ui/reports/reports_navigation_page.h"
#include "ui/reports/reports_page.h"
#include "ui/shell/dashboard_window.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"

using namespace bunkhold;

namespace {

class ReportPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("sam", "Admin", 1);
    }
    void open_page() {
        page = std::make_unique<ui::ReportPage>(nullptr, "sam");
        page->resize(1366, 768);
        page->show();
    }
    // Gives an empty string for a missing figure, after recording the failure, so the caller's
    // comparison fails too instead of reading through null. ASSERT_NE cannot stand here, as it
    // needs a function returning void.
    QString figure(const char* tab, const char* title) {
        QLabel* l = page->figure(tab, title);
        EXPECT_NE(l, nullptr) << tab << " " << title;
        return l ? l->text() : QString();
    }
    std::vector<QStringList> rows(const char* table) {
        return test::table_rows(test::child<QTreeView>(page.get(), table));
    }
    // Log entries' actions, in order.
    std::vector<std::string> actions() {
        std::vector<std::string> out;
        for (const auto& e : test::log_entries()) out.push_back(e[1]);
        return out;
    }

    util::ScopedFixedClock clock{"2026-04-10 10:00:00"};
    std::unique_ptr<ui::ReportPage> page;
};

TEST_F(ReportPageTest, FiveTabsShowTheFiguresOfASeededHostel) {
    {
        auto db = test::open_main_db();
        test::seed_analytics_hostel(db);
    }
    open_page();
    EXPECT_EQ(test::child<QLabel>(page.get(), "statusLabel")->text(), "Reports updated successfully");
    // Thirty days before the fixed date, 2026-04-10, is the start of the period the page opens
    // with.
    EXPECT_EQ(test::child<ui::DateField>(page.get(), "fromDate")->text(), "2026-03-11");
    auto* tabs = test::child<QTabWidget>(page.get(), "reportTabs");
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), "Payment Reports");

    EXPECT_EQ(figure("dashboard", "Total Revenue"), "Rs 7,200.00");
    EXPECT_EQ(figure("dashboard", "Occupancy Rate"), "60.0%");
    EXPECT_EQ(figure("dashboard", "Active Students"), "7");
    EXPECT_EQ(figure("dashboard", "Pending Payments"), "2");

    EXPECT_EQ(figure("financial", "Total Revenue:"), "Rs 6,500.00");
    EXPECT_EQ(figure("financial", "Total Expenses:"), "Rs 1,500.00");
    EXPECT_EQ(figure("financial", "Net Profit:"), "Rs 5,000.00");
    EXPECT_EQ(figure("financial", "Revenue Growth:"), "75.00%");
    EXPECT_EQ(figure("financial", "Avg. Monthly Revenue:"), "Rs 1,625.00");
    EXPECT_EQ(figure("financial", "Collection Rate:"), "84.42%");
    // The shares are of the 6,500 revenue: 6,000 / 6,500 = 92.31% and 500 / 6,500 = 7.69%.
    EXPECT_EQ(rows("revenueBreakdownTable"),
              (std::vector<QStringList>{{"Single Room", "Rs 6,000.00", "92.31%"},
                                        {"Double Room", "Rs 500.00", "7.69%"}}));

    EXPECT_EQ(figure("occupancy", "Total Rooms:"), "4");
    EXPECT_EQ(figure("occupancy", "Room Occupancy Rate:"), "75.0%");
    // Six of ten beds, by the rows below: 2 + 3 + 1 + 0 occupied out of 2 + 4 + 4 + 0. The 75.0%
    // above counts rooms instead: three of the four have an occupied bed.
    EXPECT_EQ(figure("occupancy", "Bed Occupancy Rate:"), "60.0%");
    // Room numbers sort as text, which puts 10 before 2. Room 20 has no beds, so its rate is a
    // plain 0% and not a division by zero.
    EXPECT_EQ(rows("roomOccupancyTable"), (std::vector<QStringList>{{"1", "Single Room", "2", "2", "100.0%"},
                                                                    {"10", "Double Room", "4", "3", "75.0%"},
                                                                    {"2", "Double Room", "4", "1", "25.0%"},
                                                                    {"20", "Single Room", "0", "0", "0%"}}));

    EXPECT_EQ(figure("students", "Total Students:"), "10");
    EXPECT_EQ(figure("students", "Inactive Students:"), "2");
    EXPECT_EQ(figure("students", "New This Month:"), "2");
    EXPECT_EQ(figure("students", "Avg. Stay Duration:"), "12.5 days");
    EXPECT_EQ(figure("students", "Completion Rate:"), "28.6%");
    const auto students = rows("studentDetailsTable");
    // One row more than the 10 students counted above, so the table and the figure do not cover
    // the same set.
    ASSERT_EQ(students.size(), 11u);
    // mid(1) leaves the first column out of the comparison. Row 5 shows the wording used when a
    // student has no college, room or allocation.
    EXPECT_EQ(students[0].mid(1), (QStringList{"Ali", "City College", "1", "Active", "2026-01-01"}));
    EXPECT_EQ(students[5].mid(1),
              (QStringList{"Eli", "Not specified", "Not assigned", "Active", "Not allocated"}));

    EXPECT_EQ(figure("payments", "Total Payments:"), "4");
    EXPECT_EQ(figure("payments", "Total Amount:"), "Rs 6,200.00");
    EXPECT_EQ(figure("payments", "Collection Rate:"), "92.54%");
    // 6,200 / 4 payments = 1,550. The table below has five rows, one more than this count.
    EXPECT_EQ(figure("payments", "Avg. Payment:"), "Rs 1,550.00");
    EXPECT_EQ(figure("payments", "Most Used Method:"), "Cash");
    const auto payments = rows("paymentHistoryTable");
    ASSERT_EQ(payments.size(), 5u);
    EXPECT_EQ(payments[0],
              (QStringList{"INV-P5", "Unknown", "2026-03-07", "Rs 400.00", "Bank", "paid", "Monthly Rent"}));
    EXPECT_EQ(payments[3][3], "Rs 1,800.00");
    // Headings as designed, every cell centred.
    const QAbstractItemModel* history = test::child<QTreeView>(page.get(), "paymentHistoryTable")->model();
    EXPECT_EQ(history->headerData(3, Qt::Horizontal).toString(), "Amount");
    EXPECT_EQ(history->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // The pie: occupied beds against the others.
    auto* pie = test::child<QChartView>(page.get(), "occupancyChart");
    ASSERT_EQ(pie->chart()->series().size(), 1);
    auto* slices = qobject_cast<QPieSeries*>(pie->chart()->series()[0]);
    ASSERT_NE(slices, nullptr);
    EXPECT_EQ(slices->slices()[0]->label(), "Occupied 60.0%");
    EXPECT_EQ(slices->slices()[1]->label(), "Available 40.0%");

    // The revenue chart has one bar per month of the period.
    test::child<ui::DateField>(page.get(), "fromDate")->set_text("2026-01-15");
    test::child<ui::DateField>(page.get(), "toDate")->set_text("2026-03-02");
    test::click(page.get(), "applyButton");
    auto* revenue = test::child<QChartView>(page.get(), "revenueChart");
    auto* bars = qobject_cast<QBarSeries*>(revenue->chart()->series()[0]);
    ASSERT_NE(bars, nullptr);
    const QBarSet* set = bars->barSets()[0];
    // A month counts even if the period touches it in part: 15 January to 2 March gives three
    // bars.
    ASSERT_EQ(set->count(), 3);
    EXPECT_EQ(set->at(0), 1000);
    EXPECT_EQ(set->at(1), 1800);
    EXPECT_EQ(set->at(2), 3000);
    auto* axis = qobject_cast<QBarCategoryAxis*>(revenue->chart()->axes(Qt::Horizontal)[0]);
    EXPECT_EQ(axis->categories(), (QStringList{"January 2026", "February 2026", "March 2026"}));
    EXPECT_TRUE(test::has_log("Refresh Reports", "Date range: 2026-01-15 → 2026-03-02"));
}

TEST_F(ReportPageTest, TheHistoryReadsOnAsItIsScrolledToItsEnd) {
    {
        auto db = test::open_main_db();
        test::seed_analytics_hostel(db);
        // The added payments name allocation 999, which need not exist; with foreign keys on, the
        // insert could be refused for it.
        db.exec("PRAGMA foreign_keys = OFF");
        // 3,500 older payments, a day apart.
        db.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3500) "
            "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month, "
            "payment_method, status, invoice_number, created_date) "
            "SELECT 999, 'Monthly Rent', 'Monthly', 10, 'March 2020', 'Cash', 'paid', 'INV-S' || i, "
            "date('2020-01-01', '-' || i || ' days') FROM n");
    }
    open_page();
    // 4 + 3,500: the figure counts older payments that the table has not read yet and that lie
    // before the default period.
    EXPECT_EQ(figure("payments", "Total Payments:"), "3504");
    // Brings the table's tab to the front, so that it is laid out and takes keys.
    test::child<QTabWidget>(page.get(), "reportTabs")->setCurrentIndex(4);
    auto* tree = test::child<QTreeView>(page.get(), "paymentHistoryTable");
    QApplication::processEvents();
    // Fewer rows than the full 3,505 proves that the history is not read whole at the start.
    EXPECT_LT(tree->model()->rowCount(), 3505);
    // Each End goes to the last row loaded so far, which lets the model fetch more; five rounds
    // must reach the end.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(tree, Qt::Key_End);
        QApplication::processEvents();
    }
    // Every payment once, newest first.
    const auto payments = rows("paymentHistoryTable");
    ASSERT_EQ(payments.size(), 3505u);
    EXPECT_EQ(payments[0][0], "INV-P5");
    // Rows 0 to 4 are the seeded payments; INV-S1, dated 2019-12-31, follows them. INV-S3500 lies
    // 3,500 days before 2020-01-01.
    EXPECT_EQ(payments[5][0], "INV-S1");
    EXPECT_EQ(payments[3504][0], "INV-S3500");
    EXPECT_EQ(payments[3504][2], "2010-06-02");
}

TEST_F(ReportPageTest, ThePiesLabelsStayInsideTheChartOnASmallScreen) {
    // Shares whose labels stand left and right of the pie, over it and under it.
    struct Case {
        int beds, occupied;
    };
    // Occupied shares of 50%, 2.5%, 97.5%, 37.5% and 33.3%, which put the narrow wedge and its
    // label in different places.
    for (const Case c : {Case{2, 1}, Case{40, 1}, Case{40, 39}, Case{8, 3}, Case{3, 1}}) {
        SCOPED_TRACE(std::to_string(c.occupied) + " of " + std::to_string(c.beds));
        {
            auto db = test::open_main_db();
            // Each case starts from no rooms; beds go first because they refer to rooms.
            db.exec("DELETE FROM bed; DELETE FROM room");
            const test::Id type = test::insert_room_type(db);
            const test::Id room = test::insert_room(db, {.room_type_id = type, .room_number = "1"});
            // The first c.occupied beds are taken: for 3 of 8, beds 1 to 3 are Occupied and 4 to 8
            // Available.
            for (int n = 1; n <= c.beds; ++n)
                test::insert_bed(
                    db,
                    {.room_id = room, .bed_number = n, .status = n <= c.occupied ? "Occupied" : "Available"});
        }
        // The analytics page where the main window puts it, on a 1366×768 screen.
        test::ScreenHost host;
        host.resize(1366, 768);
        auto* window = new ui::DashboardWindow(&host, "sam");
        host.put(window);
        window->open_reports();
        // Runs the queued deletions, so the chart found next belongs to the page now shown.
        test::process_deletes();
        auto* view = window->findChild<QChartView*>("occupancyChart");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        QChart* chart = view->chart();
        // plotArea is in the chart's coordinates and the labels' rectangles are in the scene's, so
        // one is mapped before they are compared.
        const QRectF inside = chart->mapRectToScene(chart->plotArea());
        auto* pie = qobject_cast<QPieSeries*>(chart->series().at(0));
        ASSERT_NE(pie, nullptr);
        // Each wedge's label as the chart draws it (the legend names the wedges as well).
        int labels = 0;
        for (QGraphicsItem* item : view->scene()->items()) {
            // A QGraphicsItem is not a QObject, so the cast is dynamic_cast. The percent sign
            // picks out the wedge labels from the other texts.
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (!text || !text->isVisible() || !text->toPlainText().contains('%')) continue;
            if (chart->legend()->isAncestorOf(text)) continue;
            ++labels;
            const QRectF drawn = text->sceneBoundingRect();
            EXPECT_TRUE(inside.contains(drawn))
                << text->toPlainText().toStdString() << " drawn at " << drawn.left() << "," << drawn.top()
                << " to " << drawn.right() << "," << drawn.bottom() << " in " << inside.left() << ","
                << inside.top() << " to " << inside.right() << "," << inside.bottom();
        }
        // Without this count the test would pass on a chart that draws no labels.
        EXPECT_EQ(labels, 2);
        EXPECT_GE(pie->pieSize(), 0.4);  // the pie still fills much of its chart
    }
}

TEST_F(ReportPageTest, LogsItsRefreshesPresetsAndTabs) {
    open_page();
    const std::vector<std::string> opening = {"Refresh Reports", "View Financial Report",
                                              "View Payment Report", "Reports Loaded", "Open Reports Page"};
    // The whole log is compared, so an extra, missing or reordered entry fails.
    EXPECT_EQ(actions(), opening);
    // An empty hostel: zeros, and no pie.
    EXPECT_EQ(figure("payments", "Avg. Payment:"), "Rs 0.00");
    // With no payments, students or beds, the averages and rates fall back to fixed texts instead
    // of dividing by zero.
    EXPECT_EQ(figure("payments", "Most Used Method:"), "N/A");
    EXPECT_EQ(figure("students", "Avg. Stay Duration:"), "0 days");
    EXPECT_EQ(figure("students", "Completion Rate:"), "0%");
    EXPECT_EQ(figure("dashboard", "Occupancy Rate"), "0.0%");
    EXPECT_EQ(test::child<QStackedWidget>(page.get(), "pieStack")->currentWidget()->objectName(),
              "pieEmptyLabel");

    test::click(page.get(), "lastMonthButton");
    EXPECT_EQ(test::child<ui::DateField>(page.get(), "fromDate")->text(), "2026-03-01");
    EXPECT_EQ(test::child<ui::DateField>(page.get(), "toDate")->text(), "2026-03-31");
    EXPECT_TRUE(test::has_log("Date Preset Used", "Selected Last Month"));
    test::click(page.get(), "thisYearButton");
    EXPECT_EQ(test::child<ui::DateField>(page.get(), "fromDate")->text(), "2026-01-01");
    // Index 3 is the fourth tab; changing it in code is logged as well.
    test::child<QTabWidget>(page.get(), "reportTabs")->setCurrentIndex(3);
    EXPECT_TRUE(test::has_log("Report Tab Changed", "Switched to 'Student Reports' tab"));
}

TEST_F(ReportPageTest, TheSectionIsForAdminsAndRebuildsItsPages) {
    auto section = std::make_unique<ui::ReportsNavigationPage>(nullptr, "sam");
    section->resize(1366, 768);
    section->show();
    EXPECT_NE(qobject_cast<ui::ReportPage*>(section->current_page()), nullptr);
    test::click(section.get(), "generateTab");
    EXPECT_NE(qobject_cast<ui::ReportsPage*>(section->current_page()), nullptr);
    test::click(section.get(), "analysisTab");
    EXPECT_NE(qobject_cast<ui::ReportPage*>(section->current_page()), nullptr);
    const auto logged = actions();
    // Once for the first opening and once for the return by analysisTab: the page is built anew,
    // not kept.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Open Reports Page"), 2);
    EXPECT_FALSE(test::has_log("Access Denied"));

    for (const char* role : {"Manager", "Staff"}) {
        session::set_logged_in("mia", role, 2);
        auto refused = std::make_unique<ui::ReportsNavigationPage>(nullptr, "mia");
        EXPECT_NE(refused->findChild<QLabel*>("accessRestrictedLabel"), nullptr);
        EXPECT_EQ(refused->current_page(), nullptr);
        EXPECT_EQ(refused->findChild<QPushButton*>("generateTab"), nullptr);
        // The analytics page refuses by itself too.
        ui::ReportPage page(nullptr, "mia");
        // This page is a local that hides the fixture's member of the same name, which stays null
        // in this test.
        EXPECT_NE(page.findChild<QLabel*>("accessRestrictedLabel"), nullptr);
        EXPECT_EQ(page.findChild<QTabWidget*>("reportTabs"), nullptr);
    }
    // The section and the page each log a refusal under their own detail text.
    EXPECT_TRUE(test::has_log("Access Denied", "Attempted to open Reports Management"));
    EXPECT_TRUE(test::has_log("Access Denied", "Attempted to open Reports Page"));
}

}  // namespace
