// Faults of the database met through the pages: the page shows the error in its box, nothing is written,
// and the same action goes through once the fault is gone.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <iostream>
#include <memory>

#include "session/state.h"
#include "store/db.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/faults.h"
#include "support/payment_seed.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "ui/checkout/checkout_page.h"
#include "ui/expenses/expenses_management_page.h"
#include "ui/payments/payment_page.h"
#include "util/clock.h"

using namespace bunkhold;
using test::BoxKind;
using test::Fault;

namespace {

// Runs each test once per Fault against one seeded stay with an unpaid rent fee of 3000. The tests
// share a course: open the page, dump the tables, act under an InjectedFault, call expect_refused,
// then repeat the action without the fault and check the stored result.
class UiFaultTest : public test::AppTest, public ::testing::WithParamInterface<Fault> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Set before the first connect_db here, so that the seeding connection and the page's
        // later ones are opened with the routing already in place.
        test::route_connections_through_faults();
        session::set_logged_in("admin", "Admin", test::seed_user("admin"));
        auto db = store::connect_db();
        stay = test::insert_stay(db);
        fee = test::insert_rent_fee(db, stay, 3000);
    }
    void TearDown() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Printed before the base TearDown, so the tally counts failures of SetUp and the test
        // body alone.
        std::cout << "[faults] " << test.substr(0, test.find('/')) << " / " << test::fault_name(GetParam())
                  << ": 1 injected, " << (HasFailure() ? 0 : 1) << " survived\n";
        AppTest::TearDown();
    }
    // The error box the page showed, then the tables as they were before the action.
    void expect_refused(const test::TableDump& before) {
        // One Error box among those shown is enough; boxes of other kinds may stand beside it,
        // except Information, which would announce a success.
        bool error_shown = false;
        for (const auto& box : dialogs.shown()) error_shown = error_shown || box.kind == BoxKind::Error;
        EXPECT_TRUE(error_shown);
        EXPECT_FALSE(dialogs.any(BoxKind::Information));
        EXPECT_EQ(test::changed_tables(before, test::dump_main_tables()), std::vector<std::string>{});
        // Empties the record, so a success box found later can come from the retry alone.
        dialogs.clear();
    }

    // A member initialiser, so the clock is already fixed when SetUp seeds the stay and its fee.
    util::ScopedFixedClock clock{"2026-03-10 10:00:00"};
    test::Stay stay;
    test::Id fee = 0;
};

TEST_P(UiFaultTest, PaymentPageShowsTheFailureAndPaysOnceTheDatabaseIsWritable) {
    auto page = std::make_unique<ui::PaymentPage>(nullptr, "admin");
    page->resize(1300, 800);
    page->show();
    auto* pending = page->findChild<QTreeWidget*>("pendingFeesTable");
    ASSERT_TRUE(pending && pending->topLevelItemCount() == 1);
    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the tree.
    QTest::mouseClick(pending->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      pending->visualItemRect(pending->topLevelItem(0)).center());
    const test::TableDump before = test::dump_main_tables();
    {
        // Lives to the end of this block: the tables are compared and the retry made without it.
        test::InjectedFault fault(GetParam());
        test::click(page.get(), "processPaymentButton");
    }
    expect_refused(before);
    // The page and its connection stay usable: the next try pays the row.
    if (pending->topLevelItemCount() == 1 && pending->topLevelItem(0)->text(0) != "✓")
        QTest::mouseClick(pending->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          pending->visualItemRect(pending->topLevelItem(0)).center());
    // The click above is skipped while the row still bears its tick, since Ctrl and a click on a
    // ticked row could untick it and leave nothing to pay.
    test::click(page.get(), "processPaymentButton");
    EXPECT_TRUE(dialogs.shown_with(BoxKind::Information, "Payment processed successfully!"));
    EXPECT_EQ(test::main_scalar("SELECT status FROM monthly_fees WHERE fee_id = " + std::to_string(fee)),
              "paid");
}

TEST_P(UiFaultTest, ExpensesPageShowsTheFailureAndSavesOnceTheDatabaseIsWritable) {
    auto page = std::make_unique<ui::ExpensesManagementPage>(nullptr, "admin");
    page->show();
    // A failed ASSERT_NE leaves this lambda, not the test, which then goes on to its next check.
    auto add = [&] {
        test::click(page.get(), "addButton");
        auto* d = page->findChild<QDialog*>("addExpenseDialog");
        ASSERT_NE(d, nullptr);
        test::choose(d, "typeChoice", "Monthly");
        test::choose(d, "categoryChoice", "Electricity");
        test::type_into(d, "priceEntry", "1500");
        test::click(d, "saveButton");
        test::flush_deletes();
    };
    const test::TableDump before = test::dump_main_tables();
    {
        test::InjectedFault fault(GetParam());
        add();
    }
    expect_refused(before);
    // A dialog still open keeps its entries and needs just another save; otherwise the form is
    // filled from the start. findChild also finds hidden dialogs, hence isVisible.
    if (auto* d = page->findChild<QDialog*>("addExpenseDialog"); d && d->isVisible()) {
        test::click(d, "saveButton");
    } else {
        add();
    }
    EXPECT_EQ(test::main_scalar("SELECT price FROM expenses"), "1500.0");
}

TEST_P(UiFaultTest, CheckoutPageShowsTheFailureAndChecksOutOnceTheDatabaseIsWritable) {
    // Pays the seeded fee first, so the checkout meets no unpaid rent; done before the dump, it
    // does not count as a change.
    test::exec_main("UPDATE monthly_fees SET status = 'paid'");
    auto page = std::make_unique<ui::CheckoutPage>(nullptr, "admin");
    page->resize(1366, 700);
    page->show();
    auto* tree = page->findChild<QTreeWidget*>("allocationsTree");
    ASSERT_NE(tree, nullptr);
    test::select_row(tree, QString::number(stay.allocation_id));
    const test::TableDump before = test::dump_main_tables();
    {
        test::InjectedFault fault(GetParam());
        test::click(page.get(), "checkoutButton");
    }
    expect_refused(before);
    // No button means the page has dropped its selection, so the row is chosen again.
    if (!page->findChild<QPushButton*>("checkoutButton"))
        test::select_row(tree, QString::number(stay.allocation_id));
    test::click(page.get(), "checkoutButton");
    EXPECT_EQ(test::main_scalar("SELECT allocation_status FROM allocation WHERE allocation_id = " +
                                std::to_string(stay.allocation_id)),
              "Checked Out");
}

INSTANTIATE_TEST_SUITE_P(Faults, UiFaultTest, ::testing::ValuesIn(test::ALL_FAULTS),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             // Test names may hold letters, digits and underscores, so a name such
                             // as "a b-c" becomes "a_b_c".
                             std::string name = test::fault_name(info.param);
                             for (char& c : name)
                                 if (c == ' ' || c == '-') c = '_';
                             return name;
                         });

}  // namespace
