/*
 * Drives the settings page through real widget input, looking its buttons and fields up by object
 * name, then checks what reached the dialogs, the database, the stored settings and the log. Each
 * test starts from one seeded Admin, a seeded hostel and a session logged in as that user. Most
 * tests use a standalone page; those that end in a screen change build it inside a running program
 * instead. Dialogs are scripted: a test queues an answer or a file before the click that needs it,
 * and reads the recorded dialogs afterwards.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <memory>

#include "backup/backup.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/seed_rows.h"
#include "support/temp_home.h"
#include "support/ui_input.h"
#include "ui/settings/settings_page.h"
#include "ui/shell/bunkhold_app.h"
#include "ui/shell/dashboard_window.h"
#include "util/clock.h"
#include "util/paths.h"

using namespace bunkhold;
using test::child;
using test::click;
using test::type_into;
namespace fs = std::filesystem;

namespace {

class MaintenanceUi : public test::AppTest {
protected:
    // The user is seeded before the session starts because the session needs the new row's id. It
    // is the only user seeded here, which is what the later counts of 1 user rest on.
    void SetUp() override {
        test::AppTest::SetUp();
        boss_id = test::seed_user("boss", "Admin");
        test::seed_hostel();
        session::set_logged_in("boss", "Admin", boss_id);
    }
    // Builds a standalone page owned by the fixture; a second call destroys the first page. Rows
    // that the page should show on opening must be seeded before this. The dialogs are cleared
    // last, so what a test reads afterwards comes from its own clicks.
    ui::SettingsPage* open(int tab) {
        page = std::make_unique<ui::SettingsPage>(nullptr, "boss");
        page->resize(1000, 800);
        page->show();
        page->notebook()->setCurrentIndex(tab);
        dialogs.clear();
        return page.get();
    }
    // The page inside a running program, as the main window shows it.
    ui::SettingsPage* open_in_app(int tab) {
        app = std::make_unique<ui::BunkholdApp>();
        app->login_success("boss");
        auto* window = qobject_cast<ui::DashboardWindow*>(app->current_screen());
        // The fixture keeps no hold on this page: it goes away with the screen. Callers therefore
        // store it in a QPointer, which turns null on destruction, instead of a raw pointer that
        // would dangle.
        auto* p = new ui::SettingsPage(window, "boss", window);
        p->notebook()->setCurrentIndex(tab);
        dialogs.clear();
        return p;
    }
    QTableWidget* history(QWidget* p) { return child<QTableWidget>(p, "backupHistoryTable"); }
    // Selecting everything first makes the typed digits replace the old value instead of being
    // added to it. interpretText() then turns the text into the value at once, without waiting for
    // Enter or a loss of focus.
    void set_spin(QWidget* p, const char* name, const QString& text) {
        auto* s = child<QSpinBox>(p, name);
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, text);
        s->interpretText();
    }

    long long boss_id = 0;
    std::unique_ptr<ui::SettingsPage> page;
    std::unique_ptr<ui::BunkholdApp> app;
};

TEST_F(MaintenanceUi, ClearAllDataAsksTwiceAndThenEmptiesTheTablesAndTheCounts) {
    test::seed_business_rows(boss_id);
    open(2);
    EXPECT_TRUE(
        child<QLabel>(page.get(), "dbInfoText")->text().contains("  Student                   1 records"));

    // Yes passes the first question and No stops at the second, so the student row must survive
    // and "Final Warning" is the last dialog.
    dialogs.next_answer(test::Answer::Yes);
    dialogs.next_answer(test::Answer::No);
    click(page.get(), "clearAllDataButton");
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM student"), 1);
    EXPECT_EQ(dialogs.last().title, "Final Warning");

    // Nothing is queued this time, so the default answers carry the click through both questions.
    click(page.get(), "clearAllDataButton");
    EXPECT_EQ(dialogs.last().text, "All data cleared successfully!");
    for (const char* t : {"student", "allocation", "payment", "booking", "student_history", "charge_bills"})
        EXPECT_EQ(test::scalar_int(db, std::string("SELECT COUNT(*) FROM ") + t), 0) << t;
    // User accounts are spared: the remaining row is the Admin from SetUp.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM user"), 1);
    EXPECT_TRUE(
        child<QLabel>(page.get(), "dbInfoText")->text().contains("  Student                   0 records"));
    EXPECT_TRUE(test::has_log("Clear All Data", "Admin cleared entire database"));
}

TEST_F(MaintenanceUi, SavingTheApplicationSettingsStoresTheKeysAndTheBrowsedFolder) {
    open(2);
    auto* folder = child<QLineEdit>(page.get(), "backupFolderEdit");
    EXPECT_EQ(folder->text().toStdString(), util::default_backup_dir().string());
    click(page.get(), "browseButton");  // cancelled: the field stays
    EXPECT_EQ(folder->text().toStdString(), util::default_backup_dir().string());

    const fs::path parent = home->path() / "usb";
    // The picked folder is only a parent. The page appends "Bunkhold Backups" to it, and the
    // directory is not created until the settings are saved.
    dialogs.next_file(QString::fromStdString(parent.string()));
    click(page.get(), "browseButton");
    const fs::path chosen = parent / "Bunkhold Backups";
    EXPECT_EQ(folder->text().toStdString(), chosen.string());
    EXPECT_FALSE(fs::exists(chosen));

    click(page.get(), "autoBackupCheck");
    set_spin(page.get(), "logRetentionSpin", "30");
    set_spin(page.get(), "backupRetentionSpin", "5");
    click(page.get(), "saveAppSettingsButton");
    EXPECT_EQ(dialogs.last().text, "Application settings saved successfully!");
    EXPECT_TRUE(fs::is_directory(chosen));
    // The tick is stored as "1" but logged as "True", so the two checks differ on purpose.
    EXPECT_EQ(store::load_setting("auto_backup"), "1");
    EXPECT_EQ(store::load_setting("log_retention"), "30");
    EXPECT_EQ(store::load_setting("backup_retention"), "5");
    EXPECT_EQ(store::load_setting("backup_folder"), chosen.string());
    EXPECT_TRUE(test::has_log("Save App Settings",
                              "Auto-backup: True, Log retention: 30, Backup retention: 5, "
                              "Backup folder: " +
                                  chosen.string()));

    // An emptied folder field keeps the stored folder.
    type_into(page.get(), "backupFolderEdit", "  ");
    click(page.get(), "saveAppSettingsButton");
    EXPECT_EQ(store::load_setting("backup_folder"), chosen.string());
}

TEST_F(MaintenanceUi, PurgeUsesTheRetentionShownAndStatisticsCountTheTables) {
    util::ScopedFixedClock clock("2026-03-20 15:00:00");
    // The cutoff counts whole calendar days. With the clock at 15:00 on 20 March and 7 days kept,
    // it falls at 00:00 on 13 March: the entry one second earlier goes and the one exactly on it
    // stays. Counting back 168 hours would reach 15:00 on 13 March and purge both.
    test::seed_log("a", "Old", "", "2026-03-12 23:59:59");
    test::seed_log("a", "Edge", "", "2026-03-13 00:00:00");
    open(2);
    set_spin(page.get(), "logRetentionSpin", "7");  // not saved
    click(page.get(), "purgeLogsButton");
    EXPECT_EQ(dialogs.last().text, "Purged 1 log entries older than 7 days.");
    EXPECT_TRUE(test::has_log("Purge Logs", "Deleted 1 log entries older than 7 days"));

    click(page.get(), "statsButton");
    EXPECT_EQ(dialogs.last().title, "Database Statistics");
    EXPECT_TRUE(dialogs.last().text.contains("  user                        1 records"));
    EXPECT_TRUE(dialogs.last().text.contains("Database Size: "));

    for (const char* b : {"optimizeButton", "rebuildIndexesButton"}) {
        click(page.get(), b);
        EXPECT_EQ(dialogs.last().title, "Success") << b;
    }
}

TEST_F(MaintenanceUi, ClearTempFilesReportsItsCount) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // page looks for it.
    std::ofstream(util::app_dir() / "x.tmp") << "x";
    open(2);
    click(page.get(), "clearTempButton");
    EXPECT_EQ(dialogs.last().text, "Cleared 1 temporary files/folders.");
    EXPECT_TRUE(test::has_log("Clear Temp Files", "Cleared 1 items"));
}

TEST_F(MaintenanceUi, FactoryResetReturnsToTheFirstAdministratorRegistration) {
    QPointer<ui::SettingsPage> p = open_in_app(2);
    click(p, "factoryResetButton");
    EXPECT_EQ(dialogs.last().title, "Success");
    test::settle();
    // The page belonged to the screen that the reset replaced, so it must be gone, and p may not
    // be used from here on.
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(app->current_screen()->objectName(), "registerWindow");
    EXPECT_TRUE(session::current_user().empty());
    EXPECT_TRUE(session::current_role().empty());
    auto db = test::open_main_db();
    // Unlike clearing all data, the reset removes the users too, which is why registration comes
    // next.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM user"), 0);
    EXPECT_TRUE(test::has_log("System Reset", "Factory reset executed"));
}

TEST_F(MaintenanceUi, BackupChangeRestoreBringsTheDataBackAndStartsAfresh) {
    session::save_currency_to_db("India", "INR", "₹");
    QPointer<ui::SettingsPage> p = open_in_app(3);
    click(p, "createBackupButton");
    EXPECT_TRUE(dialogs.last().text.startsWith("Backup created successfully!\n\nLocation:\n"));
    // Fatal on failure, because item(0, 3) would be null in an empty table.
    ASSERT_EQ(history(p)->rowCount(), 1);
    EXPECT_EQ(history(p)->item(0, 3)->text(), "✅ Available");

    // Three changes made after the backup, a user, a hostel name and a currency; the restore has
    // to undo each of them.
    test::seed_user("intruder", "Admin");
    test::exec_main("UPDATE hostel SET hostel_name = 'Changed'");
    session::save_currency_to_db("Japan", "JPY", "¥");

    history(p)->selectRow(0);
    click(p, "restoreButton");
    // The question is searched for among all recorded dialogs, since the last one is already the
    // success message.
    EXPECT_TRUE(dialogs.shown_with(test::BoxKind::YesNo, "This will REPLACE your current database."));
    EXPECT_EQ(dialogs.last().text, "Database restored successfully!\n\nPlease log in again.");
    test::settle();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(app->current_screen()->objectName(), "loginWindow");
    EXPECT_TRUE(session::current_user().empty());
    EXPECT_EQ(session::get_currency(), "₹");  // read again from the restored file

    // Opened only after the restore, so the queries run on the restored data.
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM user WHERE username = 'intruder'"), 0);
    EXPECT_EQ(test::scalar(db, "SELECT hostel_name FROM hostel"), "Maple House");
    EXPECT_TRUE(test::has_log("Restore Backup", "Restored from: hostel_backup_"));
}

TEST_F(MaintenanceUi, ACorruptOrVanishedBackupIsRefusedAndNothingChanges) {
    const fs::path folder = util::default_backup_dir();
    fs::create_directories(folder);
    // The name follows the backup pattern so that the history lists it, though its 8192 identical
    // bytes are no database.
    const fs::path bad = folder / "hostel_backup_20260101_000000.db";
    { std::ofstream(bad, std::ios::binary) << std::string(8192, '\x01'); }
    // Written before the page opens so that it gets a row; its file is deleted later.
    auto gone = backup::write_backup(backup::RetentionTest::Manual);
    open(3);
    click(page.get(), "restoreButton");
    EXPECT_EQ(dialogs.last().text, "Please select a backup from the Backup History table first.");

    auto* table = history(page.get());
    ASSERT_EQ(table->rowCount(), 2);
    // The row is found by the file name in column 1, so the test does not depend on the order of
    // the table.
    for (int r = 0; r < 2; ++r)
        if (table->item(r, 1)->text().toStdString() == bad.filename().string()) table->selectRow(r);
    click(page.get(), "restoreButton");
    EXPECT_EQ(dialogs.last().kind, test::BoxKind::Error);
    EXPECT_TRUE(dialogs.last().text.startsWith("Failed to restore backup: "))
        << dialogs.last().text.toStdString();
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar(db, "SELECT username FROM user"), "boss");
    EXPECT_FALSE(test::has_log("Restore Backup"));

    // The file vanishes while its row is still in the loaded table, which is the case a user meets
    // when a drive is unplugged.
    fs::remove(gone.path);
    for (int r = 0; r < 2; ++r)
        if (table->item(r, 1)->text().toStdString() == gone.path.filename().string()) table->selectRow(r);
    // Without this, the check for a YesNo box would also see dialogs from the previous attempt. A
    // missing file must be reported before any confirmation is asked.
    dialogs.clear();
    click(page.get(), "restoreButton");
    EXPECT_EQ(dialogs.last().text.toStdString(), "Backup file not found:\n" + gone.path.string());
    EXPECT_FALSE(dialogs.any(test::BoxKind::YesNo));
}

}  // namespace
