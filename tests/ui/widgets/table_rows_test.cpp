#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "support/payment_seed.h"
#include "support/script_names.h"
#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "support/ui_actions.h"
#include "ui/allocation/allocation_detail_page.h"
#include "ui/payments/payment_page.h"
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

}  // namespace
