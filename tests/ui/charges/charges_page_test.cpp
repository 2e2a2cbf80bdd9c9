/*
 * Exercises the charges page and its dialogs: charge types, charges assigned to stays, monthly
 * bill generation, and payments with their invoices. The fixture keeps one database connection
 * open for checking results and uses a seeding helper on the same connection to create stays and
 * assignments. Tests usually seed first, then call open_page with the index of the tab they work
 * on, because mouse clicks by position need a visible table. The clock is fixed in March 2026,
 * which decides what counts as the current month. Dialogs do not block the test, so it can act
 * elsewhere while one is open.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>

#include "charges/charge_engine.h"
#include "charges/charge_payments.h"
#include "checkout/checkout.h"
#include "session/state.h"
#include "support/charge_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/charges/assign_charge_dialog.h"
#include "ui/charges/charges_page.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;
using test::Id;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Cells = std::vector<QStringList>;

class ChargesPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("admin", "Admin", 1);
        // Opened after the base SetUp so that the database is there to connect to; the seeding
        // helper then builds on this connection.
        db.emplace(test::open_main_db());
        place.emplace(*db);
    }
    // Order matters: the page and its pending deletions go first, then the helper that was built
    // on db, then the connection, and last the base class's own cleanup.
    void TearDown() override {
        page.reset();
        test::flush_deletes();
        place.reset();
        db.reset();
        AppTest::TearDown();
    }
    // The empty user name makes the page fall back to the session's user. Tab indexes run from 0,
    // charge types, to 3, payments.
    void open_page(int tab = 0) {
        page = std::make_unique<ui::ChargesPage>(nullptr, "");
        // A fixed, generous size gives the tables room, since click_cell aims at screen positions.
        page->resize(1300, 800);
        page->show();
        // Staff get no notebook, so its absence is allowed here and left for the test to check.
        if (auto* nb = page->findChild<QTabWidget*>("chargesNotebook")) nb->setCurrentIndex(tab);
    }
    // Both lookups search the current page, so pointers obtained from them must be fetched again
    // after another open_page.
    QTreeWidget* table(const char* name) { return test::child<QTreeWidget>(page.get(), name); }
    QDialog* dialog(const char* name) { return test::open_dialog(page.get(), name); }
    // Clicks (or double-clicks) one cell of a table as a user would.
    void click_cell(QTreeWidget* t, int row, int column, bool twice = false) {
        QTreeWidgetItem* item = t->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        const QRect r = t->visualItemRect(item);
        // Aims at the middle of the cell in viewport coordinates: a column that starts at 100 and
        // is 60 wide is clicked at x = 130, at half the row's height.
        const QPoint at(t->header()->sectionViewportPosition(column) + t->columnWidth(column) / 2,
                        r.center().y());
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            // The second press of a double-click arrives as the double-click event.
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, at);
        }
    }
    // Clicks a check box or radio button on its indicator, as a user would.
    void tick(QWidget* root, const char* name) {
        auto* b = test::child<QAbstractButton>(root, name);
        ASSERT_NE(b, nullptr);
        // Aims 6 pixels from the left edge, since the middle of a stretched box can lie beyond the
        // part that reacts to clicks.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Values come back as text, so a stored amount of 500 is compared as "500.0".
    Rows stored(const std::string& sql) { return test::rows(*db, sql); }

    // Fixes "today" at 5 March 2026: bills for the current month are March bills, and dates filled
    // in by default are this day.
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    // Optional so that it can be opened inside SetUp and closed inside TearDown, rather than with
    // the fixture object.
    std::optional<SQLite::Database> db;
    std::optional<test::ChargeGround> place;
    std::unique_ptr<ui::ChargesPage> page;
};

TEST_F(ChargesPageTest, StaffIsTurnedAwayAndOtherRolesGetTheFourTabs) {
    session::set_logged_in("sam", "Staff", 2);
    open_page();
    EXPECT_NE(page->findChild<QLabel*>("accessRestrictedLabel"), nullptr);
    EXPECT_EQ(page->findChild<QTabWidget*>("chargesNotebook"), nullptr);
    // Compares the whole log, so the refusal must be the one entry and no "page opened" entry may
    // accompany it.
    EXPECT_EQ(test::log_entries(), (Rows{{"sam", "Access Denied", "Attempted to access Charges page"}}));

    session::set_logged_in("maria", "Manager", 3);
    open_page();
    auto* nb = test::child<QTabWidget>(page.get(), "chargesNotebook");
    ASSERT_EQ(nb->count(), 4);
    EXPECT_EQ(nb->tabText(0), "1. Charge Types");
    EXPECT_EQ(nb->tabText(3), "4. Payments");
    EXPECT_EQ(nb->currentIndex(), 0);
    // The page was given an empty name and took the logged-in user's.
    EXPECT_EQ(page->username(), "maria");
    EXPECT_TRUE(test::has_log("Open Charges", "Charges page opened"));
    // One entry from the refused staff visit and one from the manager's visit.
    EXPECT_EQ(test::log_entries().size(), 2u);  // the tabs write no entries
}

TEST_F(ChargesPageTest, AddChargeTypesWithTheirChecksAndTheMandatorySync) {
    // One monthly and one daily stay, so a mandatory type with a monthly cycle must reach the
    // first and skip the second.
    place->stay("Ali", "Monthly");
    place->stay("Bilal", "Daily");
    open_page();
    test::click(page.get(), "addTypeButton");
    QDialog* d = dialog("chargeTypeDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "New Charge Type");
    EXPECT_TRUE(d->isModal());
    // Nothing is filled in yet, and the name is the first thing complained about.
    test::click(d, "saveTypeButton");
    EXPECT_EQ(dialogs.last().text, "Name is required.");
    test::type_into(d, "nameEntry", "WiFi");
    test::type_into(d, "amountEntry", "abc");
    test::click(d, "saveTypeButton");
    EXPECT_EQ(dialogs.last().text, "Amount must be a number.");
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM charge_types"), 0);

    test::type_into(d, "amountEntry", "500");
    // The cycle list matters only for mandatory types, so it stays hidden until that box is
    // ticked.
    EXPECT_TRUE(test::child<QComboBox>(d, "cycleChoice")->isHidden());
    tick(d, "mandatoryCheck");
    EXPECT_FALSE(test::child<QComboBox>(d, "cycleChoice")->isHidden());
    test::choose(d, "cycleChoice", "Monthly");
    tick(d, "autoRadio");
    test::click(d, "saveTypeButton");
    EXPECT_EQ(dialogs.last().title, "Charges");
    // The count is 1 because just Ali's stay is monthly.
    EXPECT_EQ(dialogs.last().text, "Saved.\nAuto-assigned to 1 new allocation(s).");
    EXPECT_EQ(dialog("chargeTypeDialog"), nullptr);
    EXPECT_EQ(stored("SELECT name, billing_type, default_amount, unit_label, is_mandatory, mandatory_cycle, "
                     "auto_generate, is_active FROM charge_types"),
              (Rows{{"WiFi", "fixed", "500.0", "unit", "1", "Monthly", "1", "1"}}));
    EXPECT_EQ(test::table_rows(table("typesTable")),
              (Cells{{"1", "WiFi", "fixed", "500.00", "unit", "Yes", "Monthly", "Yes"}}));

    // A per-unit type is never billed automatically; a save without counts shows nothing.
    const size_t boxes = dialogs.shown().size();
    test::click(page.get(), "addTypeButton");
    d = dialog("chargeTypeDialog");
    test::type_into(d, "nameEntry", "Power");
    test::type_into(d, "unitEntry", "kWh");
    // Automatic billing is ticked before the type becomes per-unit. The group is then hidden, and
    // the stored flag must still be 0, so the hidden tick has no effect.
    tick(d, "autoRadio");
    test::choose(d, "billingChoice", "per_unit");
    EXPECT_TRUE(test::child<QGroupBox>(d, "billGenerationGroup")->isHidden());
    test::click(d, "saveTypeButton");
    EXPECT_EQ(dialogs.shown().size(), boxes);
    // No amount was typed, which is stored as 0.0, and a type that is not mandatory has no cycle.
    EXPECT_EQ(stored("SELECT billing_type, default_amount, unit_label, auto_generate, "
                     "COALESCE(mandatory_cycle, '<none>') FROM charge_types WHERE name = 'Power'"),
              (Rows{{"per_unit", "0.0", "kWh", "0", "<none>"}}));

    // A name already taken fails and keeps the dialog open.
    test::click(page.get(), "addTypeButton");
    d = dialog("chargeTypeDialog");
    test::type_into(d, "nameEntry", "WiFi");
    test::click(d, "saveTypeButton");
    EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
    // The database's own message is passed on to the user; the uniqueness rule lives in the table,
    // not in the dialog.
    EXPECT_TRUE(dialogs.last().text.startsWith("Save failed:\nUNIQUE constraint failed"));
    EXPECT_NE(dialog("chargeTypeDialog"), nullptr);
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM charge_types"), 2);
}

TEST_F(ChargesPageTest, EditingTheDefaultAmountAsksWhatItReaches) {
    const Id wifi = test::insert_charge_type(*db, {.name = "WiFi", .default_amount = 500});
    const Id ali = place->stay("Ali"), bilal = place->stay("Bilal");
    // Both stays start with the same charge and a March bill. One bill is then paid, so the change
    // of amount has one bill it may adjust and one it must leave alone.
    const Id unpaid = place->assign(ali, wifi, 500), paid = place->assign(bilal, wifi, 500);
    ASSERT_TRUE(charges::_generate_single_bill(*db, unpaid, "March", 2026));
    ASSERT_TRUE(charges::_generate_single_bill(*db, paid, "March", 2026));
    // Bill ids start at 1 in the fresh database, so 2 is Bilal's bill, the second one generated.
    charges::pay_charge_bills({2}, "Cash", 0);
    open_page();
    auto* types = table("typesTable");

    test::click(page.get(), "editTypeButton");
    EXPECT_EQ(dialogs.last().text, "Select a charge type first.");
    test::select_row(types, "1");
    test::click(page.get(), "editTypeButton");
    QDialog* d = dialog("chargeTypeDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Edit Charge Type");
    EXPECT_EQ(test::child<QLineEdit>(d, "amountEntry")->text(), "500.0");

    // Cancel in the question saves nothing and leaves the dialog open.
    test::type_into(d, "amountEntry", "600");
    // The changed amount opens a second dialog instead of saving; nothing is written until that
    // one is answered.
    test::click(d, "saveTypeButton");
    QDialog* q = dialog("propagateDialog");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(test::child<QLabel>(q, "propagateMessage")->text(),
              "Default amount changed from 500.00 to 600.00.\n\nApply this to:");
    // The narrowest effect is preselected: existing assignments stay as they are unless the user
    // asks for more.
    EXPECT_TRUE(test::child<QRadioButton>(q, "newOnlyRadio")->isChecked());
    test::click(q, "cancelButton");
    EXPECT_EQ(test::scalar(*db, "SELECT default_amount FROM charge_types"), "500.0");
    ASSERT_NE(dialog("chargeTypeDialog"), nullptr);

    test::click(d, "saveTypeButton");
    q = dialog("propagateDialog");
    // Extends the change to existing assignments and then to this month's bills as well.
    tick(q, "alsoExistingRadio");
    tick(q, "alsoCurrentRadio");
    test::click(q, "applyButton");
    EXPECT_EQ(dialogs.last().text,
              "Saved.\nUpdated 2 existing student charge(s).\nAdjusted 1 unpaid bill(s) for current month.");
    // A bill is joined to the monthly fee that mirrors it, since both must change together. The
    // unpaid pair goes to 600, and the paid pair keeps 500.
    EXPECT_EQ(stored("SELECT b.status, b.amount, f.status, f.amount FROM charge_bills b JOIN monthly_fees f "
                     "ON f.fee_id = b.monthly_fee_id ORDER BY b.charge_bill_id"),
              (Rows{{"unpaid", "600.0", "unpaid", "600.0"}, {"paid", "500.0", "paid", "500.0"}}));
    // Both assignments take the new amount, including the one whose March bill is already paid, so
    // later bills will use 600.
    EXPECT_EQ(stored("SELECT amount_per_unit FROM student_charges"), (Rows{{"600.0"}, {"600.0"}}));

    // Saving again with the amount unchanged asks nothing.
    test::select_row(types, "1");
    test::click(page.get(), "editTypeButton");
    d = dialog("chargeTypeDialog");
    // A difference of 0.0000005 counts as no change, so tiny rounding differences do not bring up
    // the question.
    test::type_into(d, "amountEntry", "600.0000005");
    test::click(d, "saveTypeButton");
    EXPECT_EQ(dialog("propagateDialog"), nullptr);
    EXPECT_EQ(dialog("chargeTypeDialog"), nullptr);
}

TEST_F(ChargesPageTest, ToggleAndSyncMandatory) {
    // Inserted straight into the table, so no assignment is made until the sync button is pressed.
    test::insert_charge_type(*db, {.name = "Mess", .default_amount = 100, .is_mandatory = 1});
    place->stay("Ali");
    open_page();
    test::click(page.get(), "toggleTypeButton");
    EXPECT_EQ(dialogs.last().text, "Select a charge type first.");
    test::click(page.get(), "syncMandatoryButton");
    EXPECT_EQ(dialogs.last().text, "Sync complete. Created 1 new assignment(s).");
    // The student charges tab shows the new assignment at once.
    EXPECT_EQ(table("chargesTable")->topLevelItemCount(), 1);

    test::select_row(table("typesTable"), "1");
    const size_t boxes = dialogs.shown().size();
    test::click(page.get(), "toggleTypeButton");
    EXPECT_EQ(dialogs.shown().size(), boxes);  // no question
    EXPECT_EQ(test::table_rows(table("typesTable"))[0][7], "No");
    // Ali already has the charge and the type is now inactive, so a second sync has nothing to
    // create.
    test::click(page.get(), "syncMandatoryButton");
    EXPECT_EQ(dialogs.last().text, "Sync complete. Created 0 new assignment(s).");
}

// The assignment dialog does not block the student window: a stay checked out while "Assign Charge" or "Edit
// Charge" is open gets no charge, no bill and no history event from its "💾 Save", which says why and
// reports no success.
TEST_F(ChargesPageTest, SaveForAStayCheckedOutMeanwhileIsRefused) {
    const Id wifi = test::insert_charge_type(*db, {.name = "WiFi", .default_amount = 500});
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "edit" : "add");
        // Ends whatever stays the previous round left, so that Hina's new stay is the open one the
        // page offers.
        test::exec_main("UPDATE allocation SET allocation_status = 'Checked Out'");
        const Id hina = place->stay("Hina");
        if (editing) place->assign(hina, wifi, 500, "2026-03-01");
        // Taken after the edit case has its charge and before the page opens; comparing whole rows
        // later catches a change to any column.
        const Rows charges_before = stored("SELECT * FROM student_charges");
        open_page(1);
        if (editing) {
            // The charge made in this round has the highest id.
            test::select_row(
                table("chargesTable"),
                QString::number(test::scalar_int(*db, "SELECT MAX(student_charge_id) FROM student_charges")));
            test::click(page.get(), "editChargeButton");
        } else {
            test::click(page.get(), "addChargeButton");
        }
        QDialog* d = dialog("assignChargeDialog");
        ASSERT_NE(d, nullptr);
        if (!editing) {
            test::choose(d, "typeChoice", "WiFi (fixed)");
            // With immediate billing ticked, a save that went through would also create a bill, so
            // the refusal is tested for that as well.
            tick(d, "billNowCheck");
        }
        test::type_into(d, "notesEntry", "router in the hall");
        {
            // The checkout runs on its own connection, which closes with this block before the
            // save is clicked.
            auto other_window = test::open_main_db();
            checkout::check_out(other_window,
                                {.allocation_id = hina,
                                 .checkout_date = "2026-03-05",
                                 .remarks = "",
                                 .decision = checkout::FeeDecision::None,
                                 .role = "Admin"},
                                "Rs");
        }
        // The dialog was opened while the stay was active, so the state of the stay has to be
        // tested again at save time.
        test::click(d, "saveChargeButton");
        EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
        EXPECT_EQ(dialogs.last().text, "Save failed:\nThis stay has already been checked out.");
        EXPECT_FALSE(dialogs.any(BoxKind::Information));
        EXPECT_EQ(dialog("assignChargeDialog"), d);  // left open with what was typed, for Cancel
        EXPECT_EQ(stored("SELECT * FROM student_charges"), charges_before);
        // Covers the fee side of a refused save: the assignment must not be written without the
        // bill, nor the bill without the assignment.
        EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM charge_bills"), 0);
        EXPECT_EQ(test::scalar_int(
                      *db, "SELECT COUNT(*) FROM student_history WHERE event_type = 'charge_assigned'"),
                  0);
        test::click(d, "cancelChargeButton");
        // Clears the closed dialog away, so the next round's lookup by name finds the new one.
        test::flush_deletes();
    }
}

TEST_F(ChargesPageTest, AssignAFixedAndAPerUnitCharge) {
    test::insert_charge_type(*db, {.name = "WiFi", .default_amount = 800});
    test::insert_charge_type(*db, {.name = "Power", .billing_type = "per_unit", .default_amount = 12.5});
    // Inactive, so the dialog's list must offer two types and not three.
    test::insert_charge_type(*db, {.name = "Old", .is_active = 0});
    const Id zed = place->stay("Zed");
    const Id ali = place->stay("Ali", "Daily");
    // A stay that is no longer active must not appear in the allocation list.
    place->stay("Gone", "Monthly", "Completed");
    open_page(1);

    auto* allocations = test::child<QComboBox>(page.get(), "allocationChoice");
    ASSERT_EQ(allocations->count(), 2);
    // Sorted by name: Ali comes first although Zed was created earlier. Ali is the second stay and
    // so has bed 2.
    EXPECT_EQ(allocations->itemText(0), QStringLiteral("Ali — Room 101/2 [Daily]"));
    // The allocation id travels with each entry, so choices do not depend on the text shown.
    EXPECT_EQ(allocations->itemData(0).toLongLong(), ali);
    EXPECT_EQ(allocations->itemData(1).toLongLong(), zed);
    EXPECT_EQ(allocations->currentIndex(), 0);

    test::click(page.get(), "addChargeButton");
    QDialog* d = dialog("assignChargeDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Assign Charge");
    auto* types = test::child<QComboBox>(d, "typeChoice");
    EXPECT_EQ(types->count(), 2);
    // No type is preselected, so saving at once asks for one, and immediate billing stays disabled
    // until a fixed type is chosen.
    EXPECT_EQ(types->currentIndex(), -1);
    auto* bill_now = test::child<QCheckBox>(d, "billNowCheck");
    EXPECT_FALSE(bill_now->isEnabled());
    EXPECT_EQ(test::child<ui::DateField>(d, "startDate")->text(), "2026-03-05");
    test::click(d, "saveChargeButton");
    EXPECT_EQ(dialogs.last().text, "Choose a charge type.");

    test::choose(d, "typeChoice", "WiFi (fixed)");
    // Choosing a type fills in its default amount.
    EXPECT_EQ(test::child<QLineEdit>(d, "amountEntry")->text(), "800.0");
    EXPECT_TRUE(bill_now->isEnabled());
    tick(d, "billNowCheck");
    test::click(d, "saveChargeButton");
    EXPECT_EQ(dialog("assignChargeDialog"), nullptr);
    // Ali's stay is daily, so the bill is mirrored in daily_fees. It covers 1 to 31 March at the
    // full 800, although the charge itself starts on 5 March.
    EXPECT_EQ(
        stored("SELECT b.month, b.amount, f.start_date, f.end_date, f.type, f.status FROM charge_bills b "
               "JOIN daily_fees f ON f.fee_id = b.daily_fee_id"),
        (Rows{{"March", "800.0", "2026-03-01", "2026-03-31", "WiFi", "unpaid"}}));
    EXPECT_EQ(stored("SELECT event_type, event_description, created_by FROM student_history"),
              (Rows{{"charge_assigned", "Charge 'WiFi (fixed)' assigned with amount 800.0", "admin"}}));

    test::click(page.get(), "addChargeButton");
    d = dialog("assignChargeDialog");
    test::choose(d, "typeChoice", "Power (per_unit)");
    // A per-unit amount needs units, which this dialog has no field set for here, so billing at
    // once is not offered.
    EXPECT_FALSE(test::child<QCheckBox>(d, "billNowCheck")->isEnabled());
    test::type_into(d, "amountEntry", "abc");
    test::click(d, "saveChargeButton");
    EXPECT_EQ(dialogs.last().text, "Amount must be numeric.");
    test::type_into(d, "amountEntry", "15");
    test::type_into(d, "notesEntry", "  meter 4  ");
    // Unticks "no end", so that the end date typed next is stored.
    tick(d, "noEndCheck");
    test::child<ui::DateField>(d, "endDate")->set_text("2026-06-30");
    test::click(d, "saveChargeButton");
    // A missing end date is shown as a dash, and the spaces around the note are gone.
    EXPECT_EQ(test::table_rows(table("chargesTable")),
              (Cells{{"1", "WiFi", "fixed", "800.00", "2026-03-05", QStringLiteral("—"), "Yes", ""},
                     {"2", "Power", "per_unit", "15.00", "2026-03-05", "2026-06-30", "Yes", "meter 4"}}));
    // Still the WiFi bill alone; assigning Power created none.
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM charge_bills"), 1);

    // Edit: the type stays; a new amount asks only about the current month.
    test::select_row(table("chargesTable"), "2");
    test::click(page.get(), "editChargeButton");
    d = dialog("assignChargeDialog");
    EXPECT_EQ(d->windowTitle(), "Edit Charge");
    EXPECT_FALSE(test::child<QComboBox>(d, "typeChoice")->isEnabled());
    EXPECT_EQ(test::child<QComboBox>(d, "typeChoice")->currentText(), "Power (per_unit)");
    EXPECT_FALSE(test::child<QCheckBox>(d, "noEndCheck")->isChecked());
    test::type_into(d, "amountEntry", "20");
    test::click(d, "saveChargeButton");
    QDialog* q = dialog("propagateDialog");
    ASSERT_NE(q, nullptr);
    // One student's charge has no other assignments to reach, so the scope choice is left out.
    EXPECT_EQ(q->findChild<QGroupBox*>("scopeGroup"), nullptr);
    test::click(q, "applyButton");
    EXPECT_EQ(test::scalar(*db, "SELECT amount_per_unit FROM student_charges WHERE student_charge_id = 2"),
              "20.0");
    // Two assignments and one edit, each leaving one history event.
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM student_history"), 3);
}

TEST_F(ChargesPageTest, TheDialogOpenedElsewhereRecordsTheOpenersUser) {
    test::insert_charge_type(*db, {.name = "WiFi", .default_amount = 500});
    const Id a = place->stay("Ali");
    int saved = 0;
    QWidget opener;
    // An empty user name is recorded as "system". The same type is assigned twice to one stay, and
    // both saves succeed.
    for (const QString& user : {QString(), QString("clerk")}) {
        // The dialog is created as a child of opener. The callback refers to saved, which is
        // declared before opener and so outlives it.
        auto* d = new ui::AssignChargeDialog(&opener, user, a, [&] { ++saved; });
        test::choose(d, "typeChoice", "WiFi (fixed)");
        test::click(d, "saveChargeButton");
    }
    auto* cancelled = new ui::AssignChargeDialog(&opener, QString(), a, [&] { ++saved; });
    test::click(cancelled, "cancelChargeButton");
    test::flush_deletes();
    // Two saves and one cancel: the callback runs after a save and not after a cancel.
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(stored("SELECT created_by FROM student_history ORDER BY history_id"),
              (Rows{{"system"}, {"clerk"}}));
}

TEST_F(ChargesPageTest, DeactivateWithTheThreeAnswersAndReactivate) {
    const Id wifi = test::insert_charge_type(*db, {.name = "WiFi", .default_amount = 500});
    const Id a = place->stay("Ali");
    // Starts in December 2025, well before the current month, so the moved start date after
    // reactivation can be recognised.
    const Id sc = place->assign(a, wifi, 500, "2025-12-01");
    ASSERT_TRUE(charges::_generate_single_bill(*db, sc, "March", 2026));
    open_page(1);
    auto* charges_table = table("chargesTable");

    test::click(page.get(), "toggleChargeButton");
    EXPECT_EQ(dialogs.last().text, "Select a row first.");
    test::select_row(charges_table, "1");
    // Cancel must leave the charge active and without an end date.
    dialogs.next_answer(Answer::Cancel);
    test::click(page.get(), "toggleChargeButton");
    EXPECT_EQ(dialogs.last().title, "Deactivate Charge");
    EXPECT_TRUE(dialogs.last().text.contains("Keep the current month (March 2026) bill?"));
    EXPECT_EQ(stored("SELECT is_active, COALESCE(end_date, '-') FROM student_charges"), (Rows{{"1", "-"}}));

    test::select_row(charges_table, "1");
    // No means that the current month's bill is not kept.
    dialogs.next_answer(Answer::No);
    test::click(page.get(), "toggleChargeButton");
    // The charge ends on the last day of the current month, 31 March, not on the day of the click.
    EXPECT_EQ(stored("SELECT is_active, end_date FROM student_charges"), (Rows{{"0", "2026-03-31"}}));
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM charge_bills"), 0);
    // The mirrored monthly fee has to go with its bill, or the student would still owe it.
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM monthly_fees"), 0);
    EXPECT_EQ(test::table_rows(charges_table)[0][6], "No");

    test::select_row(charges_table, "1");
    test::click(page.get(), "toggleChargeButton");
    // Reactivation clears the end date and moves the start from December to the first of the
    // current month.
    EXPECT_EQ(stored("SELECT is_active, start_date, COALESCE(end_date, '-') FROM student_charges"),
              (Rows{{"1", "2026-03-01", "-"}}));
}

TEST_F(ChargesPageTest, GenerateAMonthsBillsWithUnits) {
    const Id wifi = test::insert_charge_type(*db, {.name = "WiFi", .default_amount = 500});
    const Id power = test::insert_charge_type(*db, {.name = "Power", .billing_type = "per_unit"});
    const Id gas = test::insert_charge_type(*db, {.name = "Gas", .billing_type = "per_unit"});
    const Id a = place->stay("Ali");
    const Id sc_wifi = place->assign(a, wifi, 500), sc_power = place->assign(a, power, 12.5);
    // Gas never receives units in this test, so it shows what happens to a per-unit row left at 0.
    place->assign(a, gas, 3);
    open_page(2);
    auto* bills = table("billsTable");
    EXPECT_EQ(bills->topLevelItemCount(), 0);
    test::click(page.get(), "loadPendingButton");
    // Rows of one student are ordered by charge type: Gas, Power, WiFi. The row numbers used below
    // depend on this order.
    ASSERT_EQ(test::table_rows(bills),
              (Cells{{"", "Ali", "101/1", "Monthly", "Gas", "per_unit", "3.00", "0"},
                     {"", "Ali", "101/1", "Monthly", "Power", "per_unit", "12.50", "0"},
                     {"", "Ali", "101/1", "Monthly", "WiFi", "fixed", "500.00", "0"}}));

    // Units of a per-unit row are typed in place and kept for the listed month at once.
    ASSERT_TRUE(test::wait_active(page.get()));
    click_cell(bills, 1, 7, true);
    auto* editor = bills->findChild<QLineEdit*>("unitsEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, "40");
    click_cell(bills, 2, 3);  // leaving the box ends the editing too
    // The editor is removed by deferred deletion, so pending deletions run before checking that it
    // is gone.
    test::flush_deletes();
    EXPECT_EQ(bills->findChild<QLineEdit*>("unitsEditor"), nullptr);
    EXPECT_EQ(bills->topLevelItem(1)->text(7), "40");
    // The units are already stored although no bill has been generated yet.
    EXPECT_EQ(stored("SELECT student_charge_id, month, year, units FROM pending_charge_units"),
              (Rows{{std::to_string(sc_power), "March", "2026", "40.0"}}));
    click_cell(bills, 1, 7, true);
    editor = bills->findChild<QLineEdit*>("unitsEditor");
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // Text that is not a number is dropped, and the earlier 40 remains.
    QTest::keyClicks(editor, "abc");
    QTest::keyClick(editor, Qt::Key_Return);
    test::flush_deletes();
    EXPECT_EQ(bills->topLevelItem(1)->text(7), "40");
    click_cell(bills, 2, 7, true);  // a fixed row has no units
    test::flush_deletes();
    EXPECT_EQ(bills->findChild<QLineEdit*>("unitsEditor"), nullptr);

    // Changing the bar clears the list; listed again, the typed units come back.
    test::choose(page.get(), "genMonthChoice", "April");
    EXPECT_EQ(bills->topLevelItemCount(), 0);
    test::choose(page.get(), "genMonthChoice", "March");
    // Generation works on the listed rows. With an empty list, nothing is created and nothing
    // counts as skipped.
    test::click(page.get(), "generateAllButton");
    EXPECT_EQ(dialogs.last().text, "Created: 0\nSkipped: 0");
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM charge_bills"), 0);
    test::click(page.get(), "loadPendingButton");
    // The 40 is read back from the stored pending units, since the list itself was cleared in
    // between.
    EXPECT_EQ(bills->topLevelItem(1)->text(7), "40");

    click_cell(bills, 1, 0);
    EXPECT_EQ(bills->topLevelItem(1)->text(0), QStringLiteral("☑"));
    // A click on the first column switches the tick, so two clicks leave the row unticked.
    click_cell(bills, 0, 0);
    click_cell(bills, 0, 0);  // ticked and unticked again
    click_cell(bills, 2, 3);  // elsewhere: no tick
    EXPECT_EQ(bills->topLevelItem(0)->text(0), "");
    EXPECT_EQ(bills->topLevelItem(2)->text(0), "");
    test::click(page.get(), "generateSelectedButton");
    EXPECT_EQ(dialogs.last().text, "Created: 1\nSkipped: 0");
    // 40 units at 12.50 make 500.00.
    EXPECT_EQ(stored("SELECT student_charge_id, month, year, units_used, amount FROM charge_bills"),
              (Rows{{std::to_string(sc_power), "March", "2026", "40.0", "500.0"}}));
    // Billing uses up the pending units, so they cannot be billed a second time.
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM pending_charge_units"), 0);
    // The billed Power row leaves the list; Gas and WiFi remain.
    EXPECT_EQ(bills->topLevelItemCount(), 2);

    // "Generate All" leaves the per-unit row that still has no units.
    test::click(page.get(), "generateAllButton");
    // WiFi is created; Gas still has 0 units and is counted as skipped.
    EXPECT_EQ(dialogs.last().text, "Created: 1\nSkipped: 1");
    // Picked by its assignment, because the Power bill happens to be 500.0 as well.
    EXPECT_EQ(test::scalar(*db, "SELECT amount FROM charge_bills WHERE student_charge_id = " +
                                    std::to_string(sc_wifi)),
              "500.0");
    EXPECT_EQ(test::table_rows(bills).size(), 1u);
    EXPECT_EQ(test::table_rows(bills)[0][4], "Gas");

    test::type_into(page.get(), "genYearEntry", "20x6");
    test::click(page.get(), "loadPendingButton");
    EXPECT_EQ(dialogs.last().text, "Year must be a number.");
}

// Units below 0 are refused where they are typed, and units stored below 0 earlier make no bill either.
TEST_F(ChargesPageTest, NegativeUnitsAreRefusedAndNeverBilled) {
    const Id power = test::insert_charge_type(*db, {.name = "Power", .billing_type = "per_unit"});
    const Id sc = place->assign(place->stay("Ali"), power, 14.5);
    open_page(2);
    auto* bills = table("billsTable");
    test::click(page.get(), "loadPendingButton");
    ASSERT_TRUE(test::wait_active(page.get()));
    click_cell(bills, 0, 7, true);
    auto* editor = bills->findChild<QLineEdit*>("unitsEditor");
    ASSERT_NE(editor, nullptr);
    // Selects the current text so that the typing replaces it.
    editor->selectAll();
    QTest::keyClicks(editor, "-5");
    QTest::keyClick(editor, Qt::Key_Return);
    test::flush_deletes();
    EXPECT_EQ(dialogs.last().kind, BoxKind::Warning);
    EXPECT_EQ(dialogs.last().title, "Charges");
    EXPECT_EQ(dialogs.last().text, "Units cannot be negative.");
    // The refused value reaches neither the cell nor the table of pending units.
    EXPECT_EQ(bills->topLevelItem(0)->text(7), "0");
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM pending_charge_units"), 0);

    // Written straight to the table to get past the check in the editor. At 14.50 a unit, -5 would
    // make a bill of -72.50.
    db->exec("INSERT INTO pending_charge_units (student_charge_id, month, year, units) VALUES (" +
             std::to_string(sc) + ", 'March', 2026, -5)");
    test::click(page.get(), "loadPendingButton");
    ASSERT_EQ(bills->topLevelItem(0)->text(7), "-5");
    test::click(page.get(), "generateAllButton");
    EXPECT_EQ(dialogs.last().text, "Created: 0\nSkipped: 1");
    // Bills and mirrored fees are added up in one query, so a leftover in either table would show.
    EXPECT_EQ(test::scalar_int(*db,
                               "SELECT (SELECT COUNT(*) FROM charge_bills) + "
                               "(SELECT COUNT(*) FROM monthly_fees)"),
              0);
}

// A bill whose stored amount is not a number (a file edited by hand) is named, neither totalled nor paid.
TEST_F(ChargesPageTest, ABillWhoseAmountIsNotANumberIsNamedAndNeitherTotalledNorPaid) {
    const Id wifi = test::insert_charge_type(*db, {.name = "WiFi"});
    const Id ali = place->stay("Ali");
    ASSERT_TRUE(charges::_generate_single_bill(*db, place->assign(ali, wifi, 400), "March", 2026));
    // SQLite keeps text that does not convert to a number even in a numeric column, so such a
    // value can really be stored.
    db->exec("UPDATE charge_bills SET amount = 'abc'");
    const std::string bill = test::scalar(*db, "SELECT charge_bill_id FROM charge_bills");
    // The same sentence must appear in the summary and in the failed payment, so it is built once
    // from the bill's id, type and stored text.
    const QString named =
        QString::fromStdString("Charge bill " + bill + " (WiFi) has an amount that is not a number ('abc')");
    open_page(3);
    EXPECT_EQ(table("outstandingTable")->topLevelItem(0)->text(5), "Not a number");
    // A total that left the bill out would look complete, so the summary gives none and says why.
    const QString summary = test::child<QLabel>(page.get(), "outstandingSummary")->text();
    EXPECT_TRUE(summary.startsWith("1 unpaid bill(s) — Total Outstanding: not available. " + named))
        << summary.toStdString();

    test::click(page.get(), "loadBillsButton");
    auto* pay_bills = table("payBillsTable");
    ASSERT_EQ(pay_bills->topLevelItemCount(), 1);
    EXPECT_EQ(pay_bills->topLevelItem(0)->text(3), "Not a number");
    // The bill can be ticked like others; it is refused when the payment is processed.
    click_cell(pay_bills, 0, 0);
    test::click(page.get(), "processPaymentButton");
    EXPECT_TRUE(dialogs.last().text.startsWith("Payment failed:\n" + named))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(test::scalar(*db, "SELECT COUNT(*) FROM payment"), "0");
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM charge_bills"), "unpaid");
}

// A name stored as typed (10,000 characters) elides in the allocation pick lists, whole in their tooltips.
TEST_F(ChargesPageTest, AllocationListsElideAVeryLongName) {
    const std::string name(10000, 'W');
    place->stay(name);
    open_page(3);
    // One list is on the payments tab and the other on the student charges tab; both are filled
    // although just one tab is showing.
    for (const char* list : {"payAllocationChoice", "allocationChoice"}) {
        auto* box = test::child<QComboBox>(page.get(), list);
        ASSERT_GE(box->count(), 1) << list;
        EXPECT_TRUE(box->itemData(0, Qt::ToolTipRole).toString().startsWith(QString::fromStdString(name)))
            << list;
        // Ten thousand wide letters would need far more than 1000 pixels, so this fails if the box
        // grows to fit its longest entry.
        EXPECT_LT(box->sizeHint().width(), 1000) << list;
    }
}

TEST_F(ChargesPageTest, PayTwoBillsWithADiscountAndViewAnInvoice) {
    const Id wifi = test::insert_charge_type(*db, {.name = "WiFi"});
    const Id power = test::insert_charge_type(*db, {.name = "Power", .billing_type = "per_unit"});
    const Id ali = place->stay("Ali");
    place->stay("Bilal");
    ASSERT_TRUE(charges::_generate_single_bill(*db, place->assign(ali, wifi, 400), "March", 2026));
    // 40 units at 15 make 600, and with WiFi's 400 the outstanding total is 1,000.
    ASSERT_TRUE(charges::_generate_single_bill(*db, place->assign(ali, power, 15), "March", 2026, 40));
    open_page(3);
    EXPECT_EQ(table("outstandingTable")->topLevelItemCount(), 2);
    EXPECT_EQ(test::child<QLabel>(page.get(), "outstandingSummary")->text(),
              QStringLiteral("2 unpaid bill(s) — Total Outstanding: Rs 1,000.00"));

    auto* pay_bills = table("payBillsTable");
    EXPECT_EQ(pay_bills->topLevelItemCount(), 0);
    EXPECT_EQ(test::child<QComboBox>(page.get(), "payAllocationChoice")->currentData().toLongLong(), ali);
    test::click(page.get(), "loadBillsButton");
    // The newer bill comes first, so row 0 is Power with 600 and row 1 is WiFi with 400.
    ASSERT_EQ(test::table_rows(pay_bills),
              (Cells{{"", "2", "Power", "600.00", "unpaid"}, {"", "1", "WiFi", "400.00", "unpaid"}}));
    test::click(page.get(), "processPaymentButton");
    EXPECT_EQ(dialogs.last().text, "Select at least one bill.");
    // Both bills are ticked before the discount is tested, so the bad discount is the one thing
    // left to refuse.
    click_cell(pay_bills, 0, 0);
    click_cell(pay_bills, 1, 0);
    test::type_into(page.get(), "discountEntry", "abc");
    test::click(page.get(), "processPaymentButton");
    EXPECT_EQ(dialogs.last().text, "Discount must be a number from 0 to 100.");
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM payment"), 0);

    test::type_into(page.get(), "discountEntry", "10");
    test::choose(page.get(), "payMethodChoice", "Bank Transfer");
    test::click(page.get(), "processPaymentButton");
    // Payments follow the order of the ticked rows: 600 less 10% is 540, then 400 less 10% is 360.
    const Rows payments = stored(
        "SELECT invoice_number, payment_type, amount_with_discount, payment_method FROM payment "
        "ORDER BY payment_id");
    ASSERT_EQ(payments.size(), 2u);
    // Each bill gets a payment with its own invoice number.
    EXPECT_NE(payments[0][0], payments[1][0]);
    EXPECT_EQ(payments[0][2], "540.0");
    EXPECT_EQ(payments[1][2], "360.0");
    EXPECT_EQ(payments[0][3], "Bank Transfer");
    EXPECT_EQ(dialogs.last().text, QString::fromStdString("Payment processed.\nInvoice: " + payments[0][0] +
                                                          ", " + payments[1][0]));
    // One row from each table: a bill or a fee left unpaid would add another row.
    EXPECT_EQ(
        stored("SELECT DISTINCT status FROM charge_bills UNION ALL SELECT DISTINCT status FROM monthly_fees"),
        (Rows{{"paid"}, {"paid"}}));
    EXPECT_EQ(pay_bills->topLevelItemCount(), 0);
    EXPECT_EQ(test::child<QLabel>(page.get(), "outstandingSummary")->text(),
              QStringLiteral("0 unpaid bill(s) — Total Outstanding: Rs 0.00"));

    auto* invoices = table("invoicesTable");
    ASSERT_EQ(invoices->topLevelItemCount(), 2);
    // The total is what was received after the discount, 540 + 360 = 900, not the 1,000 billed.
    EXPECT_EQ(test::child<QLabel>(page.get(), "invoicesSummary")->text(),
              QStringLiteral("2 invoice(s) — Total Collected: Rs 900.00"));
    const QString invoice = invoices->topLevelItem(0)->text(0);
    // The invoice table has to be the visible sub-tab before it can be clicked by position.
    test::child<QTabWidget>(page.get(), "paymentsNotebook")->setCurrentIndex(2);
    click_cell(invoices, 0, 2, true);
    // The test desktop records the file instead of opening it, so the path and the existence of
    // the PDF can be checked.
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].endsWith(invoice + ".pdf"));
    EXPECT_TRUE(std::filesystem::exists(desktop.opened[0].toStdString()));
    // Viewing an invoice must not leave a receipt record behind.
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM payment_receipts"), 0);

    // A date filter counts only while its box is ticked.
    test::child<ui::DateField>(page.get(), "invFromDate")->set_text("2026-04-01");
    test::click(page.get(), "invFilterButton");
    EXPECT_EQ(invoices->topLevelItemCount(), 2);
    auto* from_box = test::child<QCheckBox>(page.get(), "invFromCheck");
    // The same date now takes effect, and neither invoice passes it.
    tick(page.get(), "invFromCheck");
    test::click(page.get(), "invFilterButton");
    EXPECT_EQ(invoices->topLevelItemCount(), 0);
    // Clearing unticks the box and lists both invoices again without a press of the filter button.
    test::click(page.get(), "invClearButton");
    EXPECT_FALSE(from_box->isChecked());
    EXPECT_EQ(invoices->topLevelItemCount(), 2);
}

}  // namespace
