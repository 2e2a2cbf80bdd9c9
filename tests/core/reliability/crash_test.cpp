// A payment of many fee rows stopped dead (SIGKILL) at every write it makes: the database must hold all of
// its rows or none of them.
#include <gtest/gtest.h>

#include <iostream>

#include "payments/rent_payments.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/faults.h"
#include "support/payment_seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

constexpr int FEE_ROWS = 60;

class CrashTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        auto db = store::connect_db();
        stay = insert_stay(db);
        for (int i = 0; i < FEE_ROWS; ++i)
            fees.push_back(insert_rent_fee(db, stay, 1000.0 + i, "March", 2000 + i));
    }

    // Pays every fee row in a child that is killed at its write `k`; true when the child was killed.
    bool pay_in_child_killed_at(int k) {
        return killed_at_write(k, [&] {
            auto db = store::connect_db();
            payments::PaymentForm form;
            form.allocation_id = stay.allocation_id;
            form.payment_cycle = "Monthly";
            form.bill_month = "March 2026";
            form.total_amount = 1000.0 * FEE_ROWS;
            form.invoice_number = "INV-CRASH-1";
            payments::process_payment(db, form, fees);
        });
    }

    Stay stay;
    std::vector<Id> fees;
};

TEST_F(CrashTest, AKilledMultiRowPaymentLeavesAllOrNoneOfItsRows) {
    util::ScopedFixedClock clock("2026-03-10 10:00:00");
    int kills = 0, none = 0;
    for (int k = 0; k < 1000; ++k) {
        SCOPED_TRACE("killed at write " + std::to_string(k));
        const bool killed = pay_in_child_killed_at(k);
        // A fresh connection plays back the journal the killed writer left.
        const long long payments = std::stoll(main_scalar("SELECT COUNT(*) FROM payment"));
        const long long paid =
            std::stoll(main_scalar("SELECT COUNT(*) FROM monthly_fees WHERE status = 'paid'"));
        EXPECT_EQ(main_scalar("PRAGMA integrity_check"), "ok");
        EXPECT_TRUE((payments == 0 && paid == 0) || (payments == FEE_ROWS && paid == FEE_ROWS))
            << payments << " payments, " << paid << " fee rows paid";
        if (HasFailure()) return;
        if (!killed) {
            EXPECT_EQ(payments, FEE_ROWS);
            break;
        }
        ++kills;
        if (payments == 0) ++none;
        if (payments == FEE_ROWS) break;  // killed after the commit had landed
    }
    EXPECT_GT(none, 3);
    std::cout << "[crash] " << kills << " kills of a " << FEE_ROWS << "-row payment, " << none
              << " left none of its rows, 0 left part of them\n";
}

}  // namespace
