#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "support/payment_seed.h"
#include "support/script_names.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/allocation/allocation_detail_page.h"
#include "ui/payments/payment_page.h"
#include "ui/widgets/table_rows.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

// Sixteen students in dormitory rooms with long names in six scripts, each owing eight months and having
// paid nine times.
class RowsHighTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("clerk", "Staff", 1);
        auto db = store::connect_db();
        for (int i = 0; i < 16; ++i) {
            const std::string room = i < int(DORM_ROOMS.size()) ? DORM_ROOMS[std::size_t(i)]
                                                                : "Dorm-" + std::to_string(600 + i) + "B";
            const Stay stay =
                insert_stay(db, {.full_name = NAMES_IN_SCRIPTS[std::size_t(i) % NAMES_IN_SCRIPTS.size()],
                                 .roll_number = "R-" + std::to_string(i),
                                 .room_number = room,
                                 .rent_amount = 13000 + 250.0 * i});
            for (const char* month :
                 {"January", "February", "March", "April", "May", "June", "July", "August"})
                insert_rent_fee(db, stay, 13000, month);
            for (int k = 1; k <= 9; ++k)
                insert_payment(db, {.allocation_id = stay.allocation_id,
                                    .invoice_number = "INV-" + std::to_string(i) + "-" + std::to_string(k),
                                    .created_date = "2025-0" + std::to_string(k) + "-01 09:00:00",
                                    .total_amount = 13000,
                                    .amount_with_discount = 13000,
                                    .payment_method = "Bank Transfer",
                                    .bill_month = "September 2025"});
        }
    }
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
};

// Every row of a list is one height, as high as any of its cells' texts as drawn (a currency symbol or a
// name in a taller fallback font included), and a list given a number of rows shows that many whole.
TEST_F(RowsHighTest, EveryRowIsAsHighAsItsTallestTextAndTheListShowsItsRowsWhole) {
    using Page = std::function<std::unique_ptr<QWidget>()>;
    const Page payments = [] { return std::make_unique<ui::PaymentPage>(nullptr, "clerk"); };
    const Page allocations = [] { return std::make_unique<ui::AllocationDetailPage>(nullptr, "clerk"); };
    // As a user comes to the history: a student chosen on the first tab, then the history's tab.
    const auto choose_first = [](QWidget* page) {
        auto* tree = child<QTreeWidget>(page, "allocationsTree");
        tree->setCurrentItem(tree->topLevelItem(0));
        QApplication::processEvents();
        child<QTabWidget>(page, "detailTabs")->setCurrentIndex(1);
        QApplication::processEvents();
    };
    const struct {
        const char* list;
        const Page* page;
        int rows;
    } cases[] = {
        {"pendingFeesTable", &payments, 6},
        {"receiptsTable", &payments, 6},
        {"allocationsTree", &allocations, 15},
        {"paymentTree", &allocations, 8},
    };
    for (const std::string& symbol : SYMBOLS)
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)})
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.list) + " with " + symbol + " at " +
                             std::to_string(screen.width()));
                session::currency_state().currency_symbol = symbol;
                const auto page = (*c.page)();
                page->resize(screen - QSize(135, 40));
                page->show();
                QApplication::processEvents();
                if (c.page == &allocations) choose_first(page.get());
                auto* list = child<QTreeWidget>(page.get(), c.list);
                const QAbstractItemModel* model = list->model();
                ASSERT_GE(model->rowCount(), c.rows);
                const int height = list->visualRect(model->index(0, 0)).height();
                int tallest = 0;
                for (int r = 0; r < model->rowCount(); ++r) {
                    EXPECT_EQ(list->visualRect(model->index(r, 0)).height(), height) << "row " << r;
                    for (int col = 0; col < model->columnCount(); ++col) {
                        const QModelIndex index = model->index(r, col);
                        const QVariant font = index.data(Qt::FontRole);
                        tallest = std::max(tallest,
                                           drawn_height(index.data().toString(),
                                                        font.isValid() ? font.value<QFont>() : list->font()));
                    }
                }
                EXPECT_GE(height, tallest);
                for (int r = 0; r < c.rows; ++r) {
                    const QRect row = list->visualRect(model->index(r, 0));
                    EXPECT_TRUE(row.top() >= 0 && row.bottom() < list->viewport()->height())
                        << "row " << r << " at " << row.top() << "-" << row.bottom() << " of "
                        << list->viewport()->height();
                }
            }
}

// A list of twenty plain rows, five rows high, on the second tab of a shown window.
struct Host {
    QTabWidget tabs;
    QTreeWidget* tree = new QTreeWidget;

    Host() {
        tabs.addTab(new QWidget, "First");
        tree->setHeaderLabels({"Name", "Amount"});
        for (int i = 0; i < 20; ++i) add("Ali " + QString::number(i));
        tabs.addTab(tree, "List");
        tabs.setCurrentIndex(1);
        ui::set_rows_high(tree, 5);
        tabs.resize(500, 400);
        tabs.show();
        QApplication::processEvents();
    }
    QTreeWidgetItem* add(const QString& name, int at = -1) {
        auto* item = new QTreeWidgetItem({name, "13,000"});
        if (at < 0)
            tree->addTopLevelItem(item);
        else
            tree->insertTopLevelItem(at, item);
        return item;
    }
    int row_height(int row) const { return tree->visualRect(tree->model()->index(row, 0)).height(); }
    int tallest_text() const {
        int tallest = 0;
        const QAbstractItemModel* model = tree->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                const QVariant font = index.data(Qt::FontRole);
                tallest =
                    std::max(tallest, drawn_height(index.data().toString(),
                                                   font.isValid() ? font.value<QFont>() : tree->font()));
            }
        return tallest;
    }
};

QFont larger(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 1.6);
    return font;
}

// However a list's rows change between two measures (rows added anywhere, rows removed before the new ones,
// a cell's text or font changed, the list refilled, its font changed, the rows changed while its tab is not
// shown), every row is then as high as the tallest text as drawn, and the list shows its rows whole.
TEST(RowsHighEditsTest, AfterAnyChangeOfTheRowsEveryRowIsAsHighAsTheTallestText) {
    // Drawn in fallback fonts taller than the list's own: a currency symbol, Thai tone marks, Arabic marks.
    const QStringList tall = {QString::fromUtf8("؋ 12,500"), QString::fromUtf8("ผู้ใหญ่ ปิ่นแก้ว"),
                              QString::fromUtf8("مُحَمَّدٌ د.إ")};
    const struct {
        const char* change;
        bool hidden;  // the list's tab is not shown while its rows change
        std::function<void(Host&, const QString&)> make;
    } cases[] = {
        {"a row added at the end", false, [](Host& h, const QString& t) { h.add(t); }},
        {"a row added at the end, then one before every row", false,
         [](Host& h, const QString& t) {
             h.add(t);
             h.add("Omar", 0);
         }},
        {"a row added in the middle, then two rows before it removed", false,
         [](Host& h, const QString& t) {
             h.add(t, 10);
             delete h.tree->takeTopLevelItem(0);
             delete h.tree->takeTopLevelItem(0);
         }},
        {"a cell's text changed", false,
         [](Host& h, const QString& t) { h.tree->topLevelItem(3)->setText(1, t); }},
        {"a cell given a larger font of its own", false,
         [](Host& h, const QString& t) {
             QTreeWidgetItem* item = h.tree->topLevelItem(2);
             item->setFont(0, larger(h.tree->font()));
             item->setText(0, t);
         }},
        {"the list emptied and filled again", false,
         [](Host& h, const QString& t) {
             h.tree->clear();
             for (int i = 0; i < 20; ++i) h.add("Sara " + QString::number(i));
             h.add(t, 7);
         }},
        {"the list's font made larger", false,
         [](Host& h, const QString& t) {
             h.add(t);
             QApplication::processEvents();
             h.tree->setFont(larger(h.tree->font()));
         }},
        {"rows added while the list's tab is not shown", true,
         [](Host& h, const QString& t) {
             h.add("Omar", 0);
             h.add(t);
         }},
    };
    for (const QString& text : tall)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.change) + ": " + text.toStdString());
            Host h;
            const int before = h.row_height(0);
            if (c.hidden) h.tabs.setCurrentIndex(0);
            QApplication::processEvents();
            c.make(h, text);
            QApplication::processEvents();
            if (c.hidden) h.tabs.setCurrentIndex(1);
            QApplication::processEvents();

            const int height = h.row_height(0);
            EXPECT_GE(height, before);
            EXPECT_GE(height, h.tallest_text());
            for (int r = 0; r < h.tree->topLevelItemCount(); ++r)
                EXPECT_EQ(h.row_height(r), height) << "row " << r;
            const QRect fifth = h.tree->visualRect(h.tree->model()->index(4, 0));
            EXPECT_LT(fifth.bottom(), h.tree->viewport()->height());
        }
}

// The cells' texts a model makes when asked.
class CountingModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) ++reads;
        return QStandardItemModel::data(index, role);
    }
    mutable int reads = 0;
};

// A long list's cells are read once: a list on a tab not shown reads none until it is shown, and then a
// row added, a cell changed or a new font reads only what changed, not every cell again.
TEST(RowsHighEditsTest, ALongListIsReadOnceAndThenOnlyWhatChanged) {
    constexpr int ROWS = 2000;
    constexpr int COLUMNS = 3;
    QTabWidget tabs;
    tabs.addTab(new QWidget, "First");
    auto* view = new QTreeView;
    auto* model = new CountingModel(0, COLUMNS, view);
    view->setModel(model);
    tabs.addTab(view, "List");
    ui::set_rows_high(view, 8);
    tabs.resize(500, 400);
    tabs.show();
    QApplication::processEvents();
    const auto row = [](const QString& name) {
        return QList<QStandardItem*>{new QStandardItem(name), new QStandardItem("Dorm-401A"),
                                     new QStandardItem("13,000")};
    };
    for (int r = 0; r < ROWS; ++r) model->appendRow(row("Ali " + QString::number(r)));
    QApplication::processEvents();
    EXPECT_LT(model->reads, ROWS) << "read while its tab is not shown";

    tabs.setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_GE(model->reads, ROWS * COLUMNS) << "every cell read once shown";

    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a row added", [&] { model->appendRow(row(QString::fromUtf8("؋ 12,500"))); }},
        {"a cell changed", [&] { model->item(5, 1)->setText(QString::fromUtf8("ผู้ใหญ่")); }},
        {"a new font", [&] { view->setFont(larger(view->font())); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        model->reads = 0;
        c.make();
        QApplication::processEvents();
        EXPECT_LT(model->reads, ROWS);
    }
}

}  // namespace
