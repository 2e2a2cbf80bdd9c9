/*
 * Checks the list of extra charges offered while a student is allocated a bed: which rows start
 * ticked, how they follow the payment cycle, and what is stored from them. The fixture prepares a
 * fixed date, one open database and an allocation to hang charges on. A test adds charge types
 * first and calls build() after, because the selector reads the catalogue as it is built. The
 * selector's picks() then go to assign_charges(), which writes the student_charges rows that the
 * test reads back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

#include "allocation/extra_charges.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "support/ui_input.h"
#include "ui/allocation/additional_charges_selector.h"
#include "util/clock.h"

using namespace bunkhold;
using Table = std::vector<std::vector<std::string>>;

namespace {

class ChargesSelectorTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-05 10:00:00");
        db = std::make_unique<SQLite::Database>(store::connect_direct());
        auto g = test::insert_ground(*db);
        // The charges are stored against an allocation, so one must exist with its student, room,
        // bed and meal before assign_charges() can be called.
        allocation = test::insert_allocation(*db, {.student_id = test::insert_student(*db),
                                                   .room_id = g.room_id,
                                                   .bed_id = g.first_bed_id,
                                                   .meal_id = g.meal_id,
                                                   .allocation_date = "2026-03-05"});
    }
    // The selector works on the fixture's own connection. A test holds it in a local variable, so
    // it is destroyed before the fixture closes that connection.
    std::unique_ptr<ui::AdditionalChargesSelector> build() {
        auto s = std::make_unique<ui::AdditionalChargesSelector>(nullptr, *db);
        s->show();
        return s;
    }
    static QCheckBox* tick(QWidget* s, test::Id id) {
        return test::child<QCheckBox>(s, QString("chargeTick_%1").arg(id));
    }

    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
    test::Id allocation = 0;
};

TEST_F(ChargesSelectorTest, UntouchedMandatoryRowsFollowTheCycleAndClickedOnesStay) {
    // One charge type of each kind: mandatory on the Monthly cycle, mandatory with no cycle named
    // and so on both, and optional.
    const test::Id monthly =
        test::insert_charge_type(*db, {.name = "Laundry", .is_mandatory = 1, .mandatory_cycle = "Monthly"});
    const test::Id always = test::insert_charge_type(*db, {.name = "Security", .is_mandatory = 1});
    const test::Id optional = test::insert_charge_type(*db, {.name = "Wi-Fi", .default_amount = 800});
    auto s = build();
    EXPECT_EQ(test::child<QLabel>(s.get(), QString("chargeName_%1").arg(always))->text(),
              "Security  • mandatory (both)");

    struct Step {
        const char* cycle;
        bool monthly, always, optional;
    };
    // The optional row is ticked by hand before the cycle changes, so the loop shows that a user's
    // own tick survives them.
    test::click(s.get(), QString("chargeTick_%1").arg(optional));
    for (Step step : {Step{"Monthly", true, true, true}, Step{"Daily", false, true, true},
                      Step{"Monthly", true, true, true}}) {
        s->apply_mandatory_autoselect(step.cycle);
        EXPECT_EQ(tick(s.get(), monthly)->isChecked(), step.monthly) << step.cycle;
        EXPECT_EQ(tick(s.get(), always)->isChecked(), step.always) << step.cycle;
        EXPECT_EQ(tick(s.get(), optional)->isChecked(), step.optional) << step.cycle;
    }

    // Unticked and ticked again by the user: no longer an automatic assignment. A cleared amount is the
    // default; a typed 0 stays 0.
    test::click(s.get(), QString("chargeTick_%1").arg(always));
    // Two clicks leave the box ticked as before, but the row now counts as the user's choice. Its
    // note therefore reads "Assigned at allocation", and not the wording for automatic charges.
    test::click(s.get(), QString("chargeTick_%1").arg(always));
    // Daily unticks the Monthly charge again, which leaves two picks: the one mandatory on both
    // cycles and the optional one.
    s->apply_mandatory_autoselect("Daily");
    test::type_into(s.get(), QString("chargeAmount_%1").arg(optional), "");
    test::type_into(s.get(), QString("chargeAmount_%1").arg(always), "0");
    EXPECT_EQ(bunkhold::allocation::assign_charges(*db, allocation, "2026-03-05", s->picks()).count, 2);
    auto conn = test::open_main_db();
    EXPECT_EQ(test::rows(conn,
                         "SELECT charge_type_id, amount_per_unit, notes FROM student_charges "
                         "ORDER BY student_charge_id"),
              (Table{{std::to_string(always), "0.0", "Assigned at allocation"},
                     {std::to_string(optional), "800.0", "Assigned at allocation"}}));
}

TEST_F(ChargesSelectorTest, EmptyOrUnreadableCatalogueSavesNothing) {
    auto empty = build();
    EXPECT_EQ(test::child<QLabel>(empty.get(), "chargesMessage")->text(), "No charge types defined.");
    EXPECT_TRUE(empty->picks().empty());

    // student_charges holds charge_type_id, so it goes before the charge_types table it refers to.
    db->exec("DROP TABLE charge_bills");
    db->exec("DROP TABLE student_charges");
    db->exec("DROP TABLE charge_types");
    auto broken = build();
    EXPECT_TRUE(
        test::child<QLabel>(broken.get(), "chargesMessage")->text().startsWith("Could not load charges: "));
    // A catalogue that cannot be read leaves a message and no rows, and building the selector does
    // not throw.
    EXPECT_TRUE(broken->charge_rows.empty());
}

TEST_F(ChargesSelectorTest, AFailedWriteKeepsNothing) {
    const test::Id wifi = test::insert_charge_type(*db, {.name = "Wi-Fi", .is_mandatory = 1});
    auto s = build();
    // The tables go only after the selector has loaded its catalogue, so the failure strikes the
    // write and not the reading.
    db->exec("DROP TABLE charge_bills");
    db->exec("DROP TABLE student_charges");
    // A mandatory charge with no cycle is ticked from the start, without a call to
    // apply_mandatory_autoselect(). This gives assign_charges() something to write.
    EXPECT_TRUE(tick(s.get(), wifi)->isChecked());
    EXPECT_THROW(bunkhold::allocation::assign_charges(*db, allocation, "2026-03-05", s->picks()),
                 SQLite::Exception);
}

// Screen readers name each row's tick box and amount after the charge beside them.
TEST_F(ChargesSelectorTest, EachTickAndAmountIsNamedForItsCharge) {
    const test::Id laundry = test::insert_charge_type(*db, {.name = "Laundry"});
    const test::Id wifi = test::insert_charge_type(*db, {.name = "Wi-Fi", .is_mandatory = 1});
    auto s = build();
    for (test::Id id : {laundry, wifi}) {
        // The name is read from the label and not spelled out, because a mandatory charge's label
        // also carries its "mandatory" suffix.
        const QString charge = test::child<QLabel>(s.get(), QString("chargeName_%1").arg(id))->text();
        EXPECT_EQ(test::accessible_name(tick(s.get(), id)), charge);
        // The amount is told apart from its tick box.
        EXPECT_EQ(test::accessible_name(test::child<QLineEdit>(s.get(), QString("chargeAmount_%1").arg(id))),
                  charge + " amount");
    }
    // Catches a field added to the rows later without a name, which the checks by object name
    // above would miss.
    EXPECT_TRUE(test::unnamed_fields(s.get()).isEmpty())
        << test::unnamed_fields(s.get()).join(", ").toStdString();
}

}  // namespace
