/*
 * Covers the list of charge types: reading the dialog's text fields, saving a type, switching it
 * on or off, and assigning mandatory types to stays. The main interest is what a save does beyond
 * its own row. It can create assignments for a mandatory type, carry a new amount to existing
 * assignments, and reprice the current month's unpaid bills. The clock stands at 5 March 2026,
 * which fixes the current month and the dates written. Tests build types through the form reader,
 * save them, and compare the returned counts with the rows.
 */
#include <gtest/gtest.h>

#include <optional>

#include "charges/charge_catalogue.h"
#include "charges/charge_engine.h"
#include "support/charge_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/real_text.h"

using namespace bunkhold;
using namespace bunkhold::test;
using namespace bunkhold::charges;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ChargeCatalogueTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        db.emplace(open_main_db());
        place.emplace(*db);
    }
    // The helper was built from the connection, so it is released first, and the base cleanup
    // waits until both are gone.
    void TearDown() override {
        place.reset();
        db.reset();
        AppTest::TearDown();
    }
    // Goes through the form reader, so the tests save values in the shape the dialog would
    // produce. The amount is turned into text first because the form holds text.
    ChargeType fixed_type(const std::string& name, double amount) {
        return read_charge_type_form(
            {.name = name, .billing_type = "fixed", .default_amount = util::real_text(amount)});
    }

    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    std::optional<SQLite::Database> db;
    std::optional<ChargeGround> place;
};

TEST(ChargeTypeForm, ReadsTheFieldsAsTheDialogStoresThem) {
    ChargeType v = read_charge_type_form({.name = "  WiFi ",
                                          .billing_type = "",
                                          .default_amount = "",
                                          .unit_label = "  ",
                                          .description = " fast ",
                                          .is_mandatory = false,
                                          .mandatory_cycle = "Daily",
                                          .auto_generate = true});
    EXPECT_EQ(v.name, "WiFi");
    // Blank fields fall back to defaults: type "fixed", amount 0 and label "unit". A label of
    // spaces counts as blank because the texts are trimmed.
    EXPECT_EQ(v.billing_type, "fixed");
    EXPECT_EQ(v.default_amount, 0);
    EXPECT_EQ(v.unit_label, "unit");
    EXPECT_EQ(v.description, "fast");
    EXPECT_EQ(v.mandatory_cycle, std::nullopt);  // not mandatory: no cycle
    EXPECT_TRUE(v.auto_generate);

    v = read_charge_type_form({.name = "Power",
                               .billing_type = "per_unit",
                               .default_amount = "-12.5",
                               .is_mandatory = true,
                               .mandatory_cycle = "Monthly",
                               .auto_generate = true});
    // A negative amount is read as it stands; only text that is not a number is rejected.
    EXPECT_EQ(v.default_amount, -12.5);
    EXPECT_EQ(v.mandatory_cycle, "Monthly");
    EXPECT_FALSE(v.auto_generate);  // per-unit types are never billed automatically

    struct Bad {
        ChargeTypeForm form;
        const char* message;
    };
    // The second amount starts with a valid number, so a reader that stopped at the first odd
    // character would take it as 5. "nan" is a text that many number parsers accept, so it needs a
    // case of its own.
    for (const Bad& c : {Bad{{.name = "   "}, "Name is required."},
                         Bad{{.name = "WiFi", .default_amount = "5 rupees"}, "Amount must be a number."},
                         Bad{{.name = "WiFi", .default_amount = "nan"}, "Amount must be a number."}}) {
        try {
            read_charge_type_form(c.form);
            ADD_FAILURE() << c.message;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(ChargeCatalogueTest, NewMandatoryTypeReachesTheActiveAllocationsOfItsCycle) {
    // Only A is both active and on the Monthly cycle. B differs in its cycle and C in its status,
    // so exactly one assignment is expected.
    place->stay("A", "Monthly");
    place->stay("B", "Daily");
    place->stay("C", "Monthly", "Completed");
    ChargeType v = fixed_type("Laundry", 300);
    v.is_mandatory = true;
    v.mandatory_cycle = "Monthly";
    // No id means a new type. The created count is the number of assignments made, while the
    // propagated count concerns amount changes and stays 0 here.
    ChargeTypeSaved saved = save_charge_type(std::nullopt, v);
    EXPECT_EQ(saved.created, 1);
    EXPECT_EQ(saved.propagated, 0);
    EXPECT_TRUE(saved.follow_up_error.empty());
    EXPECT_EQ(rows(*db,
                   "SELECT name, billing_type, default_amount, is_active, is_mandatory, mandatory_cycle, "
                   "auto_generate, created_date FROM charge_types"),
              (Rows{{"Laundry", "fixed", "300.0", "1", "1", "Monthly", "0", "2026-03-05 10:00:00"}}));
    // The assignment takes the type's amount and starts on the current day, not on the first of
    // the month.
    EXPECT_EQ(rows(*db, "SELECT allocation_id, amount_per_unit, notes, start_date FROM student_charges"),
              (Rows{{"1", "300.0", "Auto-assigned (mandatory)", "2026-03-05"}}));

    // Saved again without change, nothing more is assigned; un-ticking mandatory keeps what was made.
    EXPECT_EQ(save_charge_type(saved.charge_type_id, v).created, 0);
    v.is_mandatory = false;
    // The form reader is not used for this change, so the cycle has to be cleared by hand along
    // with the flag.
    v.mandatory_cycle.reset();
    save_charge_type(saved.charge_type_id, v);
    EXPECT_EQ(scalar(*db, "SELECT COALESCE(mandatory_cycle, '<none>') FROM charge_types"), "<none>");
    EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM student_charges"), 1);
}

TEST_F(ChargeCatalogueTest, AmountChangeReachesWhatTheAnswerChose) {
    struct Case {
        AmountChange change;
        const char* active_amount;
        const char* current_bill;
    };
    // The first flag extends the new amount to existing assignments, the second to the current
    // bills. The first case sets only the second flag, and nothing but the type itself changes, so
    // that flag has no effect alone.
    for (const Case& c : {Case{{false, true}, "500.0", "500.0"}, Case{{true, false}, "600.0", "500.0"},
                          Case{{true, true}, "600.0", "600.0"}}) {
        // Removes rows before the rows they refer to, bills first and types last. Stays from
        // earlier rounds remain, but without assignments they do not affect the counts.
        exec_main(
            "DELETE FROM charge_bills; DELETE FROM monthly_fees; DELETE FROM student_charges; "
            "DELETE FROM charge_types");
        const Id type = insert_charge_type(*db, {.name = "WiFi", .default_amount = 500});
        const Id a1 = place->stay("A"), a2 = place->stay("B");
        // Three assignments of one type: one with unpaid bills, one whose March bill becomes paid,
        // and one inactive.
        const Id active = place->assign(a1, type, 500);
        const Id paid = place->assign(a2, type, 500);
        const Id inactive = place->assign(a2, type, 500, "2025-01-01", "2025-06-30", 0);
        ASSERT_TRUE(_generate_single_bill(*db, active, "March", 2026));
        ASSERT_TRUE(_generate_single_bill(*db, active, "February", 2026));
        ASSERT_TRUE(_generate_single_bill(*db, paid, "March", 2026));
        exec_main("UPDATE charge_bills SET status = 'paid' WHERE student_charge_id = " +
                  std::to_string(paid));

        ChargeType v = fixed_type("WiFi", 600);
        ChargeTypeSaved saved = save_charge_type(type, v, c.change);
        const std::string id = std::to_string(active);
        // Two assignments are repriced, since the one with the paid bill is still active; the
        // inactive one keeps 500.
        EXPECT_EQ(saved.propagated, c.change.also_existing ? 2 : 0);
        // Three bills exist, but February's is outside the current month and the second March bill
        // is paid, which leaves one to update.
        EXPECT_EQ(saved.updated_bills, c.change.also_existing && c.change.apply_current ? 1 : 0);
        EXPECT_EQ(scalar(*db, "SELECT default_amount FROM charge_types"), "600.0");
        EXPECT_EQ(scalar(*db, "SELECT amount_per_unit FROM student_charges WHERE student_charge_id = " + id),
                  c.active_amount);
        EXPECT_EQ(scalar(*db, "SELECT amount_per_unit FROM student_charges WHERE student_charge_id = " +
                                  std::to_string(inactive)),
                  "500.0");
        // Joins both amounts into one text, such as "600.0/600.0", so a bill repriced without its
        // fee row fails the check.
        EXPECT_EQ(scalar(*db,
                         "SELECT b.amount || '/' || f.amount FROM charge_bills b JOIN monthly_fees f "
                         "ON f.fee_id = b.monthly_fee_id WHERE b.month = 'March' AND b.student_charge_id = " +
                             id),
                  std::string(c.current_bill) + "/" + c.current_bill);
        // Other months and paid bills keep their amount.
        EXPECT_EQ(scalar(*db, "SELECT amount FROM charge_bills WHERE month = 'February'"), "500.0");
        EXPECT_EQ(scalar(*db, "SELECT amount FROM charge_bills WHERE status = 'paid'"), "500.0");
    }
}

TEST_F(ChargeCatalogueTest, FailedSaveChangesNothing) {
    const Id wifi = insert_charge_type(*db, {.name = "WiFi", .default_amount = 500});
    const Id power = insert_charge_type(*db, {.name = "Power", .default_amount = 10});
    const Id a = place->stay();
    place->assign(a, power, 10);
    const Rows before = rows(*db, "SELECT * FROM charge_types ORDER BY charge_type_id");

    // Renaming Power to a name already in use fails in the database. Both flags are set, so the
    // assignment still at 10 afterwards shows that the new amount was not passed on by the failed
    // save.
    EXPECT_THROW(save_charge_type(power, fixed_type("WiFi", 20), {true, true}), SQLite::Exception);
    EXPECT_THROW(save_charge_type(std::nullopt, fixed_type("WiFi", 20)), SQLite::Exception);
    // An id without a row raises an error and does not create a type.
    EXPECT_THROW(save_charge_type(99, fixed_type("Gone", 20)), Error);
    EXPECT_EQ(rows(*db, "SELECT * FROM charge_types ORDER BY charge_type_id"), before);
    EXPECT_EQ(scalar(*db, "SELECT amount_per_unit FROM student_charges"), "10.0");
    (void)wifi;
}

TEST_F(ChargeCatalogueTest, ToggleAndSyncAllTakeOnlyActiveMandatoryTypes) {
    // Mess names no cycle here and is later assigned to the Monthly and the Daily stay alike. The
    // variables "on" and "off" give the starting state, which the toggles below reverse.
    const Id on = insert_charge_type(*db, {.name = "Mess", .default_amount = 100, .is_mandatory = 1});
    const Id off = insert_charge_type(
        *db,
        {.name = "Gym", .default_amount = 50, .is_active = 0, .is_mandatory = 1, .mandatory_cycle = "both"});
    insert_charge_type(*db, {.name = "WiFi"});
    EXPECT_EQ(sync_all_mandatory(), 0);  // no allocation yet
    place->stay("A", "Monthly");
    place->stay("B", "Daily");
    EXPECT_EQ(sync_all_mandatory(), 2);
    // A second run adds nothing, because stays that already have the charge are passed over.
    EXPECT_EQ(sync_all_mandatory(), 0);
    EXPECT_EQ(
        scalar_int(*db, "SELECT COUNT(*) FROM student_charges WHERE charge_type_id = " + std::to_string(on)),
        2);

    toggle_charge_type_active(off);
    toggle_charge_type_active(on);
    EXPECT_EQ(rows(*db, "SELECT name, is_active FROM charge_types ORDER BY charge_type_id"),
              (Rows{{"Mess", "0"}, {"Gym", "1"}, {"WiFi", "1"}}));
    // Gym has the cycle "both", so it reaches the Monthly and the Daily stay. Mess is now inactive
    // and adds nothing.
    EXPECT_EQ(sync_all_mandatory(), 2);  // Gym, now active
    EXPECT_THROW(toggle_charge_type_active(77), Error);

    ASSERT_EQ(list_charge_types().size(), 3u);
    // Gym, the second type inserted, is at index 1 here, whereas the name list below is
    // alphabetical and starts with it. The inactive Mess appears in the names too.
    EXPECT_EQ(list_charge_types()[1].mandatory_cycle, "both");
    EXPECT_EQ(charge_type_names(), (std::vector<std::string>{"Gym", "Mess", "WiFi"}));
}

}  // namespace
