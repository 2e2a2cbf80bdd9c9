#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "session/currency.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/script_names.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/allocation/allocation_detail_page.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

class AllocationDetailPageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        auto db = store::connect_db();
        auto g = insert_ground(db, {.name = "Deluxe"}, {.meal_type = "Lunch", .price = 500}, 2, "101");
        Id room2 = insert_room(db, {.room_type_id = g.room_type_id, .room_number = "2"});
        Id bed2 = insert_bed(db, {.room_id = room2});
        Id ali = insert_student(db, {.full_name = "Ali Raza", .phone = "0300-111"});
        Id bina = insert_student(db, {.full_name = "Bina", .phone = "", .status = "Active"});
        db.exec("UPDATE student SET college = 'GCU', year = 0 WHERE student_id = " + std::to_string(bina));
        old_stay = insert_allocation(db, {.student_id = ali,
                                          .room_id = room2,
                                          .bed_id = bed2,
                                          .meal_id = g.meal_id,
                                          .allocation_date = "2025-06-01",
                                          .checkout_date = "2025-12-31",
                                          .status = "Checked Out"});
        active = insert_allocation(db, {.student_id = bina,
                                        .room_id = g.room_id,
                                        .bed_id = g.first_bed_id,
                                        .meal_id = g.meal_id,
                                        .allocation_date = "2026-01-05",
                                        .rent_amount = 12500,
                                        .security_deposit = 5000,
                                        .advance_paid = 250});
        insert_history_payment(db, {.allocation_id = active,
                                    .total_amount = 12500,
                                    .amount_with_discount = 11250,
                                    .status = "Paid",
                                    .created_date = "2026-01-05 10:00:00"});
        insert_history_payment(db, {.allocation_id = active,
                                    .total_amount = 12500,
                                    .status = "paid",
                                    .created_date = "2026-02-05 10:00:00"});
        insert_monthly_fee(db,
                           {.student_id = bina, .room_id = g.room_id, .amount = 12500, .status = "unpaid"});
        page = std::make_unique<ui::AllocationDetailPage>(nullptr, "");
        page->resize(1300, 800);
        page->show();
        tree = child<QTreeWidget>(page.get(), "allocationsTree");
    }
    QString label(const char* name) { return child<QLabel>(page.get(), name)->text(); }
    Id old_stay = 0, active = 0;
    std::unique_ptr<ui::AllocationDetailPage> page;
    QTreeWidget* tree = nullptr;
};

TEST_F(AllocationDetailPageTest, ListsActiveFirstThenEverythingAfterClear) {
    EXPECT_EQ(table_rows(tree),
              (std::vector<QStringList>{{QString::number(active), "Bina", "101", "1", "2026-01-05",
                                         "2025-01-31", "Active", "Rs 12,500.00"}}));
    EXPECT_EQ(label("summaryLabel"), "Total: 1 | Active: 1 | Checked Out: 0");
    EXPECT_EQ(label("statusBar"), "Loaded 1 allocations");
    EXPECT_TRUE(has_log("Open Allocation Detail Page", "Allocation management page opened"));
    EXPECT_EQ(log_entries().front()[0], "Admin");  // an empty user name counts as "Admin"

    auto* rooms = child<QComboBox>(page.get(), "roomFilter");
    ASSERT_EQ(rooms->count(), 3);
    EXPECT_EQ(rooms->itemText(1), "101");
    EXPECT_EQ(rooms->itemText(2), "2");

    click(page.get(), "clearFiltersButton");
    auto* status = child<QComboBox>(page.get(), "statusFilter");
    EXPECT_EQ(status->currentIndex(), -1);  // shows "All", which the list itself does not offer
    EXPECT_EQ(status->placeholderText(), "All");
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(label("summaryLabel"), "Total: 2 | Active: 1 | Checked Out: 1");
    EXPECT_TRUE(has_log("Clear Allocation Filters", "User cleared all allocation filters"));
    EXPECT_TRUE(has_log("View Allocations", "Loaded 2 allocations | Active: 1 | Checked Out: 1"));

    choose(page.get(), "roomFilter", "2");
    EXPECT_EQ(table_rows(tree).at(0).at(0), QString::number(old_stay));

    choose(page.get(), "roomFilter", "All");
    type_into(page.get(), "searchEntry", "0300");
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(table_rows(tree).at(0).at(1), "Ali Raza");
}

TEST_F(AllocationDetailPageTest, ChosenRowShowsItsMoney) {
    EXPECT_EQ(label("valueTotalPaid"), "Not selected");
    select_row(tree, QString::number(active));
    EXPECT_EQ(page->current_allocation_id(), active);
    EXPECT_EQ(label("valueStudentName"), "Bina");
    EXPECT_EQ(label("valuePhone"), "N/A");
    EXPECT_EQ(label("valueCollege"), "GCU");
    EXPECT_EQ(label("valueYear"), "N/A");
    EXPECT_EQ(label("valueRoomType"), "Deluxe");
    EXPECT_EQ(label("valueActualCheckout"), "Not Checked Out");
    EXPECT_EQ(label("valueTotalAmount"), "Rs 12,500.00");
    EXPECT_EQ(label("valueSecurityDeposit"), "Rs 5,000.00");
    EXPECT_EQ(label("valueAdvancePaid"), "Rs 250.00");
    EXPECT_EQ(label("valueMealPlan"), "Lunch");
    EXPECT_EQ(label("valueMealPrice"), "Rs 500.00");
    EXPECT_EQ(label("valueTotalPaid"), "Rs 23,750.00");  // 11,250 taken after discount + 12,500
    EXPECT_EQ(label("valuePendingAmount"), "Rs 12,500.00");
    EXPECT_EQ(label("valueLastPayment"), "2026-02-05 10:00:00");
    EXPECT_EQ(label("valueFathersName"), "Test Father");
    // Each payment shows what was taken, as Total Paid counts it: the amount after discount.
    const auto history = table_rows(child<QTreeWidget>(page.get(), "paymentTree"));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0][1], "Rs 12,500.00");  // no discount stored: the amount itself
    EXPECT_EQ(history[1][1], "Rs 11,250.00");
    EXPECT_EQ(label("statusBar"), "Loaded details for Bina");
    EXPECT_TRUE(has_log("View Allocation Details",
                        "Viewed allocation ID " + std::to_string(active) + " for student 'Bina'"));

    // Reloading the list keeps the details until another row is chosen.
    click(page.get(), "clearFiltersButton");
    EXPECT_EQ(label("valueStudentName"), "Bina");
    select_row(tree, QString::number(old_stay));
    EXPECT_EQ(label("valueActualCheckout"), "2025-12-31");
    EXPECT_EQ(label("valueTotalPaid"), "Rs 0.00");
    EXPECT_EQ(label("valueLastPayment"), "Not available");
}

// The list takes the width its columns need, but a name stored as typed (10,000 characters) elides in its
// cell instead of pushing the page past a 1366x768 screen.
TEST_F(AllocationDetailPageTest, AVeryLongNameDoesNotWidenThePage) {
    exec_main("UPDATE student SET full_name = '" + std::string(10000, 'W') + "' WHERE full_name = 'Bina'");
    page = std::make_unique<ui::AllocationDetailPage>(nullptr, "");
    const QSize content(1366 - 135, 768 - 40);
    page->resize(content);
    page->show();
    QApplication::processEvents();
    tree = child<QTreeWidget>(page.get(), "allocationsTree");
    EXPECT_LE(page->minimumSizeHint().width(), content.width());
    EXPECT_EQ(page->size(), content);
    const QRect r(tree->mapTo(page.get(), QPoint(0, 0)), tree->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), content).contains(r)) << r.x() << " " << r.width();
    // The short columns still read whole beside it.
    EXPECT_GE(tree->columnWidth(0), tree->header()->sectionSizeHint(0));
}

// Beside the list, on a 1366x768 screen, the payment history's columns fit its own width: every heading
// whole, no sideways scroll bar, and only the time stamp may give way.
TEST_F(AllocationDetailPageTest, ThePaymentHistoryFitsItsWidthOnALaptopScreen) {
    exec_main("UPDATE payment SET payment_method = 'Bank Transfer' WHERE created_date LIKE '2026-02%'");
    const QSize content(1366 - 135, 768 - 40);
    page->resize(content);
    QApplication::processEvents();
    select_row(tree, QString::number(active));
    child<QTabWidget>(page.get(), "detailTabs")->setCurrentIndex(1);
    QApplication::processEvents();
    auto* history = child<QTreeWidget>(page.get(), "paymentTree");
    ASSERT_EQ(history->topLevelItemCount(), 2);
    EXPECT_FALSE(history->horizontalScrollBar()->isVisible());
    int used = 0;
    for (int c = 0; c < history->columnCount(); ++c) {
        const QString heading = history->headerItem()->text(c);
        EXPECT_GE(history->columnWidth(c), history->header()->sectionSizeHint(c)) << heading.toStdString();
        used += history->columnWidth(c);
        if (heading == "Date") continue;
        for (int r = 0; r < history->topLevelItemCount(); ++r)
            EXPECT_GE(history->columnWidth(c),
                      history->sizeHintForIndex(history->model()->index(r, c)).width())
                << heading.toStdString() << " row " << r;
    }
    EXPECT_LE(used, history->viewport()->width());
    // The whole details area is on the page too.
    auto* details = child<QWidget>(page.get(), "detailScroll");
    EXPECT_FALSE(qobject_cast<QScrollArea*>(details)->horizontalScrollBar()->isVisible());
}

// A list whose rows want more than their share of a laptop screen (long names and room numbers, five-figure
// rents) gives way in its names only: the history beside it still fits, its amounts and statuses whole, and
// the list's rooms, dates, statuses and amounts read whole. On a wide screen both read whole.
TEST_F(AllocationDetailPageTest, TheListsFreeTextsGiveWayToTheHistoryOnALaptopScreen) {
    exec_main("UPDATE payment SET payment_method = 'Bank Transfer' WHERE created_date LIKE '2026-02%'");
    exec_main("UPDATE student SET full_name = 'Muhammad Usman Tariq Qureshi' WHERE full_name = 'Bina'");
    exec_main("UPDATE room SET room_number = '104-Dormitory-East' WHERE room_number = '101'");
    exec_main("UPDATE allocation SET rent_amount = 18150");
    const auto whole = [](QTreeWidget* t, int c) {
        for (int r = 0; r < t->topLevelItemCount(); ++r)
            if (t->columnWidth(c) < t->sizeHintForIndex(t->model()->index(r, c)).width()) return false;
        return t->columnWidth(c) >= t->header()->sectionSizeHint(c);
    };
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.width()));
        page = std::make_unique<ui::AllocationDetailPage>(nullptr, "");
        page->resize(screen - QSize(135, 40));
        page->show();
        QApplication::processEvents();
        tree = child<QTreeWidget>(page.get(), "allocationsTree");
        select_row(tree, QString::number(active));
        child<QTabWidget>(page.get(), "detailTabs")->setCurrentIndex(1);
        QApplication::processEvents();
        auto* history = child<QTreeWidget>(page.get(), "paymentTree");
        EXPECT_EQ(history->horizontalScrollBar()->maximum(), 0);
        for (int c : {0, 1, 5}) EXPECT_TRUE(whole(history, c)) << "history column " << c;
        EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
        for (int c : {0, 2, 3, 4, 5, 6, 7}) EXPECT_TRUE(whole(tree, c)) << "list column " << c;
        if (screen.width() == 1920) {
            EXPECT_TRUE(whole(tree, 1)) << "list column 1";
            for (int c : {3, 4}) EXPECT_TRUE(whole(history, c)) << "history column " << c;
        }
    }
}

// Sixteen students with long names in thirteen scripts, two to each of the long and the dormitory rooms of a
// hostel of 68 rooms, every other one with payments of five-figure amounts for the longest months, each with
// a long college name.
class AllocationDetailLayoutTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        auto db = store::connect_db();
        const Id type = insert_room_type(db, {.name = "Dormitory"});
        const Id meal = insert_meal(db, {.meal_type = "Full Package - 1 Month", .price = 500});
        // The first of the annex rooms and of the dormitory wings; the short-rooms pass renames these two.
        std::vector<std::string> rooms = {LONG_ROOMS[0], LONG_ROOMS[2]}, names = NAMES_IN_SCRIPTS;
        rooms.insert(rooms.end(), DORM_ROOMS.begin(), DORM_ROOMS.end());
        names.insert(names.end(), LONG_NAMES_IN_SEVEN_SCRIPTS.begin(), LONG_NAMES_IN_SEVEN_SCRIPTS.end());
        for (std::size_t i = 0; i < 2 * rooms.size(); ++i) {
            const Id room =
                i % 2 == 0 ? insert_room(db, {.room_type_id = type, .room_number = rooms[i / 2]}) : last_room;
            last_room = room;
            const Id bed = insert_bed(db, {.room_id = room, .bed_number = int(i % 2) + 1});
            const Id student = insert_student(db, {.full_name = names[i % names.size()], .status = "Active"});
            db.exec(
                "UPDATE student SET college = 'Universidad Complutense de Madrid, Facultad de Ciencias "
                "Económicas y Empresariales', email = 'student.with.a.long.address@university.example' "
                "WHERE student_id = " +
                std::to_string(student));
            const Id stay = insert_allocation(db, {.student_id = student,
                                                   .room_id = room,
                                                   .bed_id = bed,
                                                   .meal_id = meal,
                                                   .allocation_date = "2026-01-0" + std::to_string(1 + i % 9),
                                                   .rent_amount = 13000 + 250.0 * double(i)});
            const char* const months[] = {"September 2025", "May 2026", "September 2026", "February 2026"};
            if (i % 2 == 0)
                for (int k = 1; k <= 4; ++k)
                    insert_history_payment(db,
                                           {.allocation_id = stay,
                                            .total_amount = 18641.72,
                                            .bill_month = months[k - 1],
                                            .payment_method = "Bank Transfer",
                                            .created_date = "2026-02-0" + std::to_string(k) + " 10:00:00"});
        }
        for (int n = int(rooms.size()); n < 68; ++n)
            insert_room(db, {.room_type_id = type, .room_number = "Block-C-Room-" + std::to_string(n)});
    }
    Id last_room = 0;
};

// Whoever is chosen, on every tab and after the list is loaded again, the list keeps its width and the status
// line its height, on a page short enough that the Financial tab scrolls too: room numbers read whole, the
// payment history's ids, amounts, dates, months and statuses read whole beside the list, and the details
// never scroll sideways. Names keep a readable length (twenty average characters) on a wide screen and, on a
// laptop screen, where the rooms are short; long room numbers take it from them, down to their heading. On a
// wide screen the list reads whole.
TEST_F(AllocationDetailLayoutTest, TheListKeepsItsWidthAndTheDetailsFitWhicheverStudentIsChosen) {
    const auto whole = [](QTreeWidget* t, int c) {
        int widest = t->header()->sectionSizeHint(c);
        for (int r = 0; r < t->topLevelItemCount(); ++r)
            widest = std::max(widest, t->sizeHintForIndex(t->model()->index(r, c)).width());
        return widest;
    };
    struct Page {
        QSize size;
        const char* what;
    };
    const Page pages[] = {{QSize(1366 - 135, 768 - 40), "1366"},
                          {QSize(1366 - 135, 540), "1366, the Financial tab scrolling"},
                          {QSize(1920 - 135, 1080 - 40), "1920"}};
    std::vector<std::string> symbols = SYMBOLS;
    symbols.push_back("د.إ");
    for (const bool long_rooms : {true, false}) {
        if (!long_rooms) {
            exec_main("UPDATE room SET room_number = 'S-101' WHERE room_number = 'Annex-Floor3-Room7'");
            exec_main("UPDATE room SET room_number = 'B-12' WHERE room_number = '104-Dormitory-East'");
            exec_main("UPDATE room SET room_number = 'D-' || room_id WHERE room_number LIKE 'Dorm-%'");
        }
        for (const std::string& symbol : symbols)
            for (const Page& screen : pages) {
                // A wide screen holds long rooms and names beside the history; short rooms change nothing.
                if (!long_rooms && screen.size.width() > 1366) continue;
                SCOPED_TRACE(symbol + " at " + screen.what + (long_rooms ? ", long rooms" : ", short rooms"));
                session::currency_state().currency_symbol = symbol;
                auto page = std::make_unique<ui::AllocationDetailPage>(nullptr, "");
                page->resize(screen.size);
                page->show();
                // Twice: a tab taller than the page shows the area's scroll bar, which narrows it.
                QApplication::processEvents();
                QApplication::processEvents();
                auto* tree = child<QTreeWidget>(page.get(), "allocationsTree");
                auto* tabs = child<QTabWidget>(page.get(), "detailTabs");
                auto* scroll = child<QScrollArea>(page.get(), "detailScroll");
                auto* history = child<QTreeWidget>(page.get(), "paymentTree");
                auto* status = child<QLabel>(page.get(), "statusBar");
                ASSERT_EQ(tree->topLevelItemCount(), 16);
                const int width = tree->width(), status_height = status->height(), tree_top = tree->y();
                bool scrolled = false, reloaded = false;
                for (int r = 0; r < tree->topLevelItemCount(); ++r)
                    for (int tab = 0; tab < tabs->count(); ++tab) {
                        tree->setCurrentItem(tree->topLevelItem(r));
                        tabs->setCurrentIndex(tab);
                        QApplication::processEvents();
                        SCOPED_TRACE("row " + std::to_string(r) + ", tab " + std::to_string(tab));
                        EXPECT_EQ(tree->width(), width);
                        EXPECT_EQ(status->height(), status_height);
                        EXPECT_EQ(tree->y(), tree_top);
                        EXPECT_GE(status->height() - 2 * status->lineWidth(),
                                  drawn_line_height(status->text(), status->font()))
                            << status->text().toStdString();
                        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
                        for (auto* value : tabs->currentWidget()->findChildren<QLabel*>()) {
                            if (!value->objectName().startsWith("value")) continue;
                            const int right = value->mapTo(scroll->viewport(), QPoint(value->width(), 0)).x();
                            EXPECT_LE(right, scroll->viewport()->width())
                                << value->objectName().toStdString();
                        }
                        if (tab == 1) {
                            scrolled = scrolled || scroll->verticalScrollBar()->isVisible();
                            EXPECT_EQ(history->horizontalScrollBar()->maximum(), 0);
                            int used = 0;
                            for (int c = 0; c < history->columnCount(); ++c) used += history->columnWidth(c);
                            EXPECT_LE(used, history->viewport()->width());
                            for (int c : {0, 1, 2, 4, 5})
                                EXPECT_GE(history->columnWidth(c), whole(history, c))
                                    << history->headerItem()->text(c).toStdString();
                            // Loading the list again, with a history shown, keeps its width too.
                            if (!reloaded && history->topLevelItemCount() > 0) {
                                reloaded = true;
                                page->clear_filters();
                                QApplication::processEvents();
                                EXPECT_EQ(tree->width(), width);
                            }
                        }
                    }
                EXPECT_TRUE(reloaded);
                if (screen.size.height() == 540) {
                    EXPECT_TRUE(scrolled) << "the Financial tab scrolls";
                }
                EXPECT_GE(tree->columnWidth(2), whole(tree, 2)) << "room numbers";
                const int avg = tree->fontMetrics().averageCharWidth();
                const int kept =
                    long_rooms && screen.size.width() < 1366 ? tree->header()->sectionSizeHint(1) : 20 * avg;
                EXPECT_GE(tree->columnWidth(1), std::min(kept, whole(tree, 1))) << "names";
                EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
                // A name of more than a line of a readable length (40 characters) is cut there even so.
                if (screen.size.width() > 1366) {
                    for (int c = 0; c < tree->columnCount(); ++c)
                        EXPECT_GE(tree->columnWidth(c), std::min(whole(tree, c), 40 * avg))
                            << "list column " << c;
                }
            }
    }
}

}  // namespace
