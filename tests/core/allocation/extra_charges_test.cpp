/*
 * Tests extra charges from the catalogue to the first bill. Active charge types are loaded as
 * options and ticked in advance by their mandatory cycle; the chosen ones become student_charges
 * rows, and assign_charges hands back those that qualify for an automatic bill. make_first_bills
 * then takes these rows with the start of the stay and bills the current month. The clock stands
 * at 2026-03-05, which makes March the month billed.
 */
#include <gtest/gtest.h>

#include "allocation/extra_charges.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::allocation;
using namespace bunkhold::test;

namespace {

class ExtraChargesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-05 10:00:00");
        db = std::make_unique<SQLite::Database>(store::connect_direct());
        auto g = insert_ground(*db);
        const Id s = insert_student(*db);
        // The stay begins in January, before the current month, so a bill for March shows that the
        // month comes from the clock and not from the start date.
        allocation = insert_allocation(*db, {.student_id = s,
                                             .room_id = g.room_id,
                                             .bed_id = g.first_bed_id,
                                             .meal_id = g.meal_id,
                                             .allocation_date = "2026-01-20"});
    }
    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
    Id allocation = 0;
};

TEST_F(ExtraChargesTest, CatalogueAndTickRule) {
    insert_charge_type(*db, {.name = "Wi-Fi"});
    insert_charge_type(*db, {.name = "Laundry", .is_mandatory = 1, .mandatory_cycle = "Monthly"});
    // The empty unit label and the missing mandatory cycle are left so on purpose: they are read
    // back as "unit" and "both".
    insert_charge_type(
        *db, {.name = "Electricity", .billing_type = "per_unit", .unit_label = "", .is_mandatory = 1});
    insert_charge_type(*db, {.name = "Old", .is_active = 0});

    auto options = load_charge_options(*db);
    // Four types were inserted; the inactive one is not offered.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].name, "Electricity");  // by name
    EXPECT_EQ(charge_label(options[0]), "Electricity  • mandatory (both)");
    EXPECT_EQ(charge_kind_text(options[0]), "per unit");
    EXPECT_EQ(charge_label(options[1]), "Laundry  • mandatory (Monthly)");
    EXPECT_EQ(charge_kind_text(options[1]), "fixed");
    EXPECT_EQ(options[0].unit_label, "unit");  // empty label

    struct Case {
        const char* cycle;
        bool electricity, laundry, wifi;
    };
    // Electricity is mandatory for both cycles and ticked in each; Laundry only for Monthly; Wi-Fi
    // is not mandatory and so never ticked in advance.
    for (Case c : {Case{"Monthly", true, true, false}, Case{"Daily", true, false, false}}) {
        EXPECT_EQ(auto_ticked(options[0], c.cycle), c.electricity) << c.cycle;
        EXPECT_EQ(auto_ticked(options[1], c.cycle), c.laundry) << c.cycle;
        EXPECT_EQ(auto_ticked(options[2], c.cycle), c.wifi) << c.cycle;
    }
    // A cycle spelled out as "both" must work like one left empty.
    ChargeOption both = options[1];
    both.mandatory_cycle = "both";
    EXPECT_TRUE(auto_ticked(both, "Daily"));
}

TEST_F(ExtraChargesTest, AssignedRowsAndFirstBills) {
    const Id wifi = insert_charge_type(*db, {.name = "Wi-Fi", .default_amount = 800, .auto_generate = 1});
    const Id laundry = insert_charge_type(*db, {.name = "Laundry", .default_amount = 300, .is_mandatory = 1});
    const Id power = insert_charge_type(
        *db, {.name = "Power", .billing_type = "per_unit", .default_amount = 20, .auto_generate = 1});

    // Each choice holds the type, the amount as typed, the default and the mandatory flag. Blank
    // text takes the default, so Wi-Fi gets 800; a typed "0" is a real amount, so Laundry gets 0
    // and not 300; Power keeps 25.5. The flag decides the note stored in the row.
    auto assigned =
        assign_charges(*db, allocation, "2026-01-20",
                       {{wifi, "", 800, false}, {laundry, "0", 300, true}, {power, "25.5", 20, false}});
    EXPECT_EQ(assigned.count, 3);
    EXPECT_EQ(
        rows(*db,
             "SELECT charge_type_id, amount_per_unit, is_active, start_date, end_date, notes, "
             "created_date FROM student_charges ORDER BY student_charge_id"),
        (std::vector<std::vector<std::string>>{{std::to_string(wifi), "800.0", "1", "2026-01-20", "<null>",
                                                "Assigned at allocation", "2026-03-05 10:00:00"},
                                               {std::to_string(laundry), "0.0", "1", "2026-01-20", "<null>",
                                                "Auto-assigned (mandatory)", "2026-03-05 10:00:00"},
                                               {std::to_string(power), "25.5", "1", "2026-01-20", "<null>",
                                                "Assigned at allocation", "2026-03-05 10:00:00"}}));
    // Only the fixed type flagged for automatic bills is billed, and for the current month.
    ASSERT_EQ(assigned.auto_bill_rows.size(), 1u);
    // Laundry is left out because it is not flagged for automatic bills, and Power because it is
    // billed per unit.
    EXPECT_EQ(make_first_bills(assigned.auto_bill_rows, "2026-01-20"), 1);
    EXPECT_EQ(rows(*db, "SELECT month, year, amount FROM charge_bills"),
              (std::vector<std::vector<std::string>>{{"March", "2026", "800.0"}}));

    // A stay that begins in a later month gets no bill now.
    EXPECT_EQ(make_first_bills(assigned.auto_bill_rows, "2026-04-01"), 0);
    // With the March bill gone, the zero that follows can only come from the April start, not from
    // a bill that already exists.
    exec_main("DELETE FROM charge_bills");
    EXPECT_EQ(make_first_bills(assigned.auto_bill_rows, "2026-04-01"), 0);
    EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM charge_bills"), 0);
    // The last day of March is later than today but still in the current month, so the stay is
    // billed.
    EXPECT_EQ(make_first_bills(assigned.auto_bill_rows, "2026-03-31"), 1);
}

TEST_F(ExtraChargesTest, AFailedWriteKeepsNoRow) {
    const Id wifi = insert_charge_type(*db, {.name = "Wi-Fi"});
    // The trigger lets the first row in and refuses the second, so the count of 0 at the end
    // proves that the first was rolled back too.
    exec_main(
        "CREATE TRIGGER no_second BEFORE INSERT ON student_charges "
        "WHEN (SELECT COUNT(*) FROM student_charges) >= 1 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(
        assign_charges(*db, allocation, "2026-03-05", {{wifi, "1", 0, false}, {wifi, "2", 0, false}}),
        SQLite::Exception);
    EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM student_charges"), 0);
}

}  // namespace
