/*
 * Tests the monthly billing run in two stages: finding the assignments that still lack a bill for
 * a month, and creating bills for a list of requests. The first test mixes assignments that fall
 * just inside and just outside March 2026, and compares the list with February's. The second
 * passes requests of different kinds in one run and compares the created and skipped counts with
 * the rows written. Units saved in advance for a metered charge tie the stages together: the list
 * shows them, and billing uses them up.
 */
#include <gtest/gtest.h>

#include <optional>

#include "charges/charge_bill_run.h"
#include "charges/charge_engine.h"
#include "support/charge_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;
using namespace bunkhold::charges;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ChargeBillRunTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        db.emplace(open_main_db());
        place.emplace(*db);
        wifi = insert_charge_type(*db, {.name = "WiFi", .default_amount = 500});
        power =
            insert_charge_type(*db, {.name = "Power", .billing_type = "per_unit", .default_amount = 12.5});
    }
    void TearDown() override {
        place.reset();
        db.reset();
        AppTest::TearDown();
    }
    // Reduces each row to "student:charge", so that a whole list, its order included, can be
    // compared at once.
    std::vector<std::string> listed(const std::string& month = "March", int year = 2026) {
        std::vector<std::string> out;
        for (const auto& c : list_unbilled_charges(month, year))
            out.push_back(c.full_name + ":" + c.charge_name);
        return out;
    }

    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    std::optional<SQLite::Database> db;
    std::optional<ChargeGround> place;
    Id wifi = 0, power = 0;
};

TEST_F(ChargeBillRunTest, ListsWhatAppliesInTheMonthAndIsNotBilledYet) {
    const Id zoe = place->stay("Zoe"), ali = place->stay("Ali", "Daily"),
             gone = place->stay("Gone", "Monthly", "Completed");
    // An assignment applies if its dates touch the month on even a single day. The four dated
    // cases sit on either side of both edges: 31 March and 1 March count, 28 February and 1 April
    // do not.
    place->assign(zoe, wifi, 500, "2026-03-31");                   // starts on the last day
    place->assign(ali, power, 10, "2025-01-01", "2026-03-01");     // ends on the first day
    place->assign(ali, wifi, 500, "2025-01-01", "2026-02-28");     // ended before
    place->assign(ali, wifi, 500, "2026-04-01");                   // starts after
    place->assign(zoe, power, 10, "2025-01-01", std::nullopt, 0);  // deactivated
    place->assign(gone, wifi, 500);                                // allocation not active
    const Id paid = place->assign(zoe, power, 10);
    const Id unpaid = place->assign(ali, wifi, 500);
    // One of the two March bills is paid and the other unpaid. Both assignments leave the list,
    // because it depends on a bill existing, not on its status.
    ASSERT_TRUE(_generate_single_bill(*db, paid, "March", 2026, 1));
    exec_main("UPDATE charge_bills SET status = 'paid'");
    ASSERT_TRUE(_generate_single_bill(*db, unpaid, "March", 2026));
    const Id cooler = insert_charge_type(*db, {.name = "Cooler", .is_active = 0});
    place->assign(zoe, cooler, 50);  // a switched-off type is still listed

    EXPECT_EQ(listed(), (std::vector<std::string>{"Ali:Power", "Zoe:Cooler", "Zoe:WiFi"}));
    // February: the one that ended on its last day and the one billed only for March come back.
    EXPECT_EQ(listed("February"),
              (std::vector<std::string>{"Ali:Power", "Ali:WiFi", "Ali:WiFi", "Zoe:Cooler", "Zoe:Power"}));

    // The id 2 is the second assignment made above, Ali's Power. The April entry proves that saved
    // units belong to one month: the March list must show 42, not 7.
    _save_pending_units(*db, 2, "March", 2026, 42);
    _save_pending_units(*db, 2, "April", 2026, 7);
    const auto rows = list_unbilled_charges("March", 2026);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pending_units, 42);
    EXPECT_EQ(rows[0].payment_cycle, "Daily");
    EXPECT_EQ(rows[0].room_number + "/" + rows[0].bed_number, "101/2");
    EXPECT_EQ(rows[0].amount_per_unit, 10);
    // A row without saved units has no value at all, which is distinct from a saved 0.
    EXPECT_EQ(rows[1].pending_units, std::nullopt);
    EXPECT_THROW(list_unbilled_charges("Marzo", 2026), std::invalid_argument);
}

TEST_F(ChargeBillRunTest, RunBillsEachRequestOnItsOwn) {
    const Id a = place->stay("A");
    const Id fixed = place->assign(a, wifi, 500);
    const Id metered = place->assign(a, power, 12.5);
    const Id unmetered = place->assign(a, power, 12.5);
    const Id billed = place->assign(a, wifi, 300);
    // Billed before the run, so the request for it below has to be skipped instead of giving a
    // second March bill.
    ASSERT_TRUE(_generate_single_bill(*db, billed, "March", 2026));
    _save_pending_units(*db, metered, "March", 2026, 40);

    // "Generate All": per-unit rows still at 0 units are skipped without a bill.
    BillRunResult all = generate_month_bills(
        {{fixed, false, 9}, {metered, true, 40}, {unmetered, true, 0}, {billed, false, 0}, {12345, false, 0}},
        "March", 2026, true);
    // Created are the fixed and the metered charge. Skipped are the per-unit row at 0 units, the
    // one already billed and the unknown id 12345, which does not stop the run.
    EXPECT_EQ(all.created, 2);
    EXPECT_EQ(all.skipped, 3);
    // The 9 units sent with the fixed charge are ignored: it is stored with 0 units and its flat
    // 500. The metered one comes to 40 × 12.5 = 500.
    EXPECT_EQ(
        rows(*db, "SELECT student_charge_id, units_used, amount FROM charge_bills ORDER BY charge_bill_id"),
        (Rows{{std::to_string(billed), "0.0", "300.0"},
              {std::to_string(fixed), "0.0", "500.0"},
              {std::to_string(metered), "40.0", "500.0"}}));
    // The saved units are deleted once their bill exists.
    EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM pending_charge_units"), 0);

    // "Generate Selected" bills exactly what was ticked, a 0-unit row included.
    BillRunResult selected = generate_month_bills({{unmetered, true, 0}}, "March", 2026, false);
    EXPECT_EQ(selected.created, 1);
    EXPECT_EQ(
        scalar(*db, "SELECT amount FROM charge_bills WHERE student_charge_id = " + std::to_string(unmetered)),
        "0.0");
    // One fee row for each of the four bills, the one with amount 0 included.
    EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM monthly_fees"), 4);

    BillRunResult none = generate_month_bills({}, "March", 2026, false);
    EXPECT_EQ(none.created + none.skipped, 0);
}

}  // namespace
