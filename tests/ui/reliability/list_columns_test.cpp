#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charges/charge_engine.h"
#include "charges/charge_payments.h"
#include "session/currency.h"
#include "session/state.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/long_texts.h"
#include "support/script_names.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/charges/charges_page.h"
#include "ui/checkout/checkout_page.h"
#include "ui/expenses/expenses_management_page.h"
#include "ui/students/student_management_page.h"
#include "util/clock.h"

using namespace bunkhold;
using test::Id;

namespace {

// The characters of a name a list keeps however narrow the page.
constexpr int KEPT_CHARS = 20;

// The hostel's students: long names in ten scripts and one name of a single 120-character word.
std::vector<std::string> student_names() {
    std::vector<std::string> names = test::NAMES_IN_SCRIPTS;
    names.insert(names.end(), test::LONGER_NAMES_IN_SCRIPTS.begin(), test::LONGER_NAMES_IN_SCRIPTS.end());
    names.push_back(test::ONE_WORD_NAME);
    return names;
}

// One list of the program, as a user reaches it.
struct ListCase {
    const char* name;
    const char* table;      // the list's object name
    std::vector<int> free;  // the columns of free texts, which may give way
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<void(QWidget*)> reach = {};  // brings the list with its rows on screen; may be empty
    std::function<void(QWidget*)> add = {};    // adds a row as a user does; empty for lists without one
};

void PrintTo(const ListCase& list, std::ostream* os) {
    *os << list.name;
}

void show_tab(QWidget* page, const char* notebook, int index) {
    test::child<QTabWidget>(page, notebook)->setCurrentIndex(index);
}

// Each student stays in one of the long-numbered rooms with a metered and a fixed charge, billed for
// January (unpaid) and February (paid); March is not billed yet. The expenses have short descriptions.
class ListColumnsTest : public test::AppTest, public testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        const Id owner = test::seed_user("owner");
        session::set_logged_in("admin", "Admin", 1);
        auto db = test::open_main_db();
        const Id type = test::insert_room_type(db, {.name = "Dormitory"});
        const Id meal = test::insert_meal(db, {.meal_type = "Full Package - 1 Month", .price = 500});
        const Id power = test::insert_charge_type(db, {.name = "Electricity", .billing_type = "per_unit"});
        const Id wifi = test::insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 500});
        std::vector<Id> rooms;
        for (const std::string& room : test::LONG_ROOMS)
            rooms.push_back(
                test::insert_room(db, {.room_type_id = type, .room_number = room, .number_of_beds = 3}));
        const std::vector<std::string> names = student_names();
        std::vector<std::int64_t> february;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Id room = rooms[i % rooms.size()];
            const Id bed = test::insert_bed(db, {.room_id = room, .bed_number = int(i / rooms.size()) + 1});
            const Id student = test::insert_student(db, {.full_name = names[i],
                                                         .father_name = names[(i + 1) % names.size()],
                                                         .phone = "+92 300 1234567",
                                                         .status = "Active"});
            SQLite::Statement email(db, "UPDATE student SET email = ? WHERE student_id = ?");
            email.bind(1, "resident" + std::to_string(i) + ".of.the.hostel@university.example");
            email.bind(2, student);
            email.exec();
            const Id stay = test::insert_allocation(db, {.student_id = student,
                                                         .room_id = room,
                                                         .bed_id = bed,
                                                         .meal_id = meal,
                                                         .allocation_date = "2026-01-05",
                                                         .expected_checkout_date = "2026-06-30",
                                                         .rent_amount = 13000 + 250.0 * double(i)});
            for (const Id charge : {power, wifi}) {
                const Id assignment = test::insert_student_charge(
                    db, {.allocation_id = stay, .charge_type_id = charge, .amount_per_unit = 12.5});
                const charges::Units units = charge == power ? charges::Units(40) : charges::Units();
                ASSERT_TRUE(charges::_generate_single_bill(db, assignment, "January", 2026, units));
                const auto bill = charges::_generate_single_bill(db, assignment, "February", 2026, units);
                ASSERT_TRUE(bill);
                february.push_back(bill.charge_bill_id);
            }
        }
        charges::pay_charge_bills(db, february, "Bank Transfer", 0);
        // One who has left: the longest status.
        test::insert_student(db, {.full_name = test::LONGER_NAMES_IN_SCRIPTS[0],
                                  .father_name = test::ONE_WORD_NAME,
                                  .phone = "+92 300 7654321",
                                  .status = "Checked out"});
        for (const char* description : {"Gas cylinders", "", "Plumber for the second floor"}) {
            SQLite::Statement expense(db,
                                      "INSERT INTO expenses (user_id, expense_type, expense_category, "
                                      "expense_description, price, created_date) "
                                      "VALUES (?, 'Monthly', 'Maintenance', ?, 1500.0, '2026-03-01')");
            expense.bind(1, owner);
            expense.bind(2, description);
            expense.exec();
        }
    }

    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
};

// The widths of the list's columns, in order.
std::vector<int> widths(const QTreeView* view) {
    std::vector<int> out;
    for (int c = 0; c < view->header()->count(); ++c) out.push_back(view->columnWidth(c));
    return out;
}

// The tooltip a pointer resting on the cell shows.
QString tooltip_at(QTreeView* view, const QModelIndex& index) {
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &help);
    return test::shown_tooltip();
}

// Every heading and every cell of a column that is no free text reads whole, and the list does not scroll
// sideways; a free text keeps a readable length, and a cut one shows its whole text as its tooltip. On a
// laptop screen the longest name is cut.
void expect_columns_fit(QTreeView* view, const std::vector<int>& free, bool laptop) {
    const QAbstractItemModel* model = view->model();
    const QHeaderView* header = view->header();
    ASSERT_GT(model->rowCount(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    int used = 0;
    for (int c = 0; c < header->count(); ++c) used += header->sectionSize(c);
    EXPECT_LE(used, view->viewport()->width());
    std::vector<std::string> cut;
    for (int c = 0; c < header->count(); ++c) {
        if (header->sectionSize(c) < header->sectionSizeHint(c))
            cut.push_back("heading " + model->headerData(c, Qt::Horizontal).toString().toStdString());
        const bool is_free = std::find(free.begin(), free.end(), c) != free.end();
        QModelIndex widest;
        int widest_width = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, c);
            const int width = view->sizeHintForIndex(index).width();
            if (width > widest_width) {
                widest = index;
                widest_width = width;
            }
            if (!is_free && width > view->columnWidth(c))
                cut.push_back("column " + std::to_string(c) + " row " + std::to_string(row) + ": " +
                              index.data().toString().toStdString());
        }
        if (!is_free) continue;
        SCOPED_TRACE("free text in column " + std::to_string(c));
        EXPECT_GE(view->columnWidth(c),
                  std::min(widest_width, KEPT_CHARS * view->fontMetrics().averageCharWidth()));
        const bool widest_cut = widest_width > view->columnWidth(c);
        if (laptop) {
            EXPECT_TRUE(widest_cut);
        }
        if (widest_cut) {
            EXPECT_EQ(tooltip_at(view, widest).toStdString(), widest.data().toString().toStdString());
        }
    }
    EXPECT_EQ(cut, std::vector<std::string>{});
}

// At a laptop's and a wide screen, with either currency: a name of any length in any script gives way
// before a date, amount, status, room or heading is cut or scrolled out of view; adding a row keeps the
// columns' widths.
TEST_P(ListColumnsTest, FixedFormatsAndHeadingsReadWholeWhileFreeTextsGiveWay) {
    const ListCase& list = GetParam();
    for (const std::string& symbol : test::SYMBOLS)
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(symbol + " at " + std::to_string(screen.width()));
            session::currency_state().currency_symbol = symbol;
            std::unique_ptr<QWidget> page = list.open();
            page->resize(screen - QSize(135, 40));  // beside the sidebar, under the header
            page->show();
            if (list.reach) list.reach(page.get());
            QApplication::processEvents();
            auto* view = test::child<QTreeView>(page.get(), list.table);
            ASSERT_NE(view, nullptr);
            if (list.add) {
                const std::vector<int> before = widths(view);
                const int rows = view->model()->rowCount();
                list.add(page.get());
                QApplication::processEvents();
                ASSERT_EQ(view->model()->rowCount(), rows + 1);
                EXPECT_EQ(widths(view), before) << "after a row was added";
            }
            expect_columns_fit(view, list.free, screen.width() == 1366);
            page.reset();
            test::flush_deletes();
        }
}

std::unique_ptr<QWidget> charges_page() {
    return std::make_unique<ui::ChargesPage>(nullptr, "");
}

const ListCase LISTS[] = {
    {.name = "BillsToGenerate",
     .table = "billsTable",
     .free = {1},
     .open = charges_page,
     .reach =
         [](QWidget* page) {
             show_tab(page, "chargesNotebook", 2);
             test::click(page, "loadPendingButton");
         }},
    {.name = "OutstandingBills",
     .table = "outstandingTable",
     .free = {1},
     .open = charges_page,
     .reach =
         [](QWidget* page) {
             show_tab(page, "chargesNotebook", 3);
             show_tab(page, "paymentsNotebook", 0);
         }},
    {.name = "ChargeInvoices",
     .table = "invoicesTable",
     .free = {2},
     .open = charges_page,
     .reach =
         [](QWidget* page) {
             show_tab(page, "chargesNotebook", 3);
             show_tab(page, "paymentsNotebook", 2);
         }},
    {.name = "Students",
     .table = "tree",
     .free = {1, 2},
     .open = [] { return std::make_unique<ui::StudentManagementPage>(nullptr, "admin"); }},
    {.name = "ActiveAllocations",
     .table = "allocationsTree",
     .free = {1},
     .open = [] { return std::make_unique<ui::CheckoutPage>(nullptr, "admin"); }},
    {.name = "Expenses",
     .table = "table",
     .free = {3},
     .open =
         [] {
             // Each run adds the long expense anew.
             test::exec_main("DELETE FROM expenses WHERE length(expense_description) > 100");
             return std::make_unique<ui::ExpensesManagementPage>(nullptr, "owner");
         },
     .add =
         [](QWidget* page) {
             test::click(page, "addButton");
             QDialog* dialog = test::open_dialog(page, "addExpenseDialog");
             ASSERT_NE(dialog, nullptr);
             test::choose(dialog, "typeChoice", "Monthly");
             test::choose(dialog, "categoryChoice", "Maintenance");
             // Set rather than typed: the test's key clicks know only ASCII.
             test::child<QLineEdit>(dialog, "descriptionEntry")->setText(test::long_word());
             test::type_into(dialog, "priceEntry", "1500");
             test::click(dialog, "saveButton");
             test::flush_deletes();
         }},
};

INSTANTIATE_TEST_SUITE_P(Lists, ListColumnsTest, testing::ValuesIn(LISTS),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

}  // namespace
