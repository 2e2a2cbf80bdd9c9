/*
 * Builds a settings tab that writes a database backup, lists the backups there are and restores
 * the one selected. The history table is the state the steps share: loading fills it, creating a
 * backup reloads it, and restoring takes the file name from its selected row. Both operations log
 * only after the backup call has returned, then tell the user. A restore ends by leaving for the
 * first screen, while a new backup keeps the user on the tab.
 */
#include "ui/settings/backup_tab.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iostream>

#include "activity/log_store.h"
#include "backup/backup.h"
#include "backup/restore.h"
#include "session/state.h"
#include "ui/platform/dialogs.h"
#include "ui/settings/settings_common.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/table_columns.h"

namespace bunkhold::ui {

using namespace settings_ui;

namespace {

// Falls back to "SYSTEM" when the session has no user name, so a log entry made here is not left
// without an actor.
std::string backup_log_user() {
    const std::string& u = session::current_user();
    return u.empty() ? std::string("SYSTEM") : u;
}

// Wrapping is switched on before the height is measured, because the height depends on it. The
// fixed width and the width passed to heightForWidth() must stay equal, or the reserved height
// belongs to a different line count.
QLabel* text(QWidget* parent, const QString& s) {
    auto* l = new QLabel(s, parent);
    l->setWordWrap(true);
    l->setFixedWidth(600);
    // Reserve the wrapped height up front; a scrolled tab would otherwise clip the last line.
    l->setMinimumHeight(l->heightForWidth(600));
    return l;
}

}  // namespace

BackupRestoreTab::BackupRestoreTab(QWidget* parent, Navigator* navigator)
    : QWidget(parent), navigator_(navigator) {
    setObjectName("backupRestoreTab");
    auto* layout = new QVBoxLayout(this);

    QVBoxLayout* make = add_section(layout, "Backup Database");
    make->addWidget(text(this,
                         "Create a backup of your entire database. This includes all student records, "
                         "payments, room allocations, and system settings. Backups are essential for data "
                         "recovery in case of system failure or accidental data loss."));
    auto* create = new QPushButton("📁 Create Backup", this);
    create->setObjectName("createBackupButton");
    connect(create, &QPushButton::clicked, this, &BackupRestoreTab::create_backup);
    make->addWidget(create, 0, Qt::AlignLeft);

    QVBoxLayout* restore = add_section(layout, "Restore Database");
    restore->addWidget(text(this,
                            "Select a backup from the Backup History table below and click 'Restore from "
                            "Backup' to restore your database. This will replace all current data, so make "
                            "sure to create a fresh backup first."));
    auto* restore_button = new QPushButton("🔄 Restore from Backup", this);
    restore_button->setObjectName("restoreButton");
    // The guard covers what restore_backup() leaves outside its own try block, such as finding the
    // file and writing the log entry. create_backup() is connected directly, as its whole body is
    // inside a try.
    connect(restore_button, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { restore_backup(); }); });
    restore->addWidget(restore_button, 0, Qt::AlignLeft);

    QVBoxLayout* hist = add_section(layout, "Backup History");
    // Column order matters beyond display: restore_backup() reads the date from column 0 and the
    // file name from column 1.
    history_ = new QTableWidget(0, 4, this);
    history_->setObjectName("backupHistoryTable");
    history_->setAccessibleName("Backup History");
    history_->setHorizontalHeaderLabels({"Date", "File Name", "Size", "Status"});
    // On a narrow table the file names keep both ends, which tell the backups apart.
    fit_columns(history_, {150, 200, 120, 120})->elide_middle(1);
    history_->verticalHeader()->hide();
    history_->setSelectionBehavior(QAbstractItemView::SelectRows);
    history_->setSelectionMode(QAbstractItemView::SingleSelection);
    history_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    history_->setWordWrap(false);
    history_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The table is sized to show eight rows, with later ones reached by scrolling. With a header
    // of 25 pixels, rows of 30 and a frame of 1, the height is 25 + 8 * 30 + 2 = 267.
    const int row_h = history_->verticalHeader()->defaultSectionSize();
    history_->setFixedHeight(history_->horizontalHeader()->sizeHint().height() + 8 * row_h +
                             2 * history_->frameWidth());
    hist->addWidget(history_);

    layout->addStretch();
    load_backup_history();
}

// Empties the table before reading, and again if filling it fails, so neither old nor half-filled
// rows stay on offer for a restore. A failure goes to standard output and is not passed on, which
// lets create_backup() call this from its catch block too.
void BackupRestoreTab::load_backup_history() {
    history_->setRowCount(0);
    try {
        const auto entries = backup::load_backup_history();
        // The rows must exist before setItem() can place cells in them. The table then owns the
        // items.
        history_->setRowCount(int(entries.size()));
        for (int r = 0; r < int(entries.size()); ++r) {
            const auto& e = entries[std::size_t(r)];
            const QString cells[] = {qs(e.date), qs(e.file_name), qs(e.size), "✅ Available"};
            for (int c = 0; c < 4; ++c) history_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    } catch (const std::exception& e) {
        history_->setRowCount(0);
        std::cout << "Error loading backup history: " << e.what() << std::endl;
    }
}

void BackupRestoreTab::create_backup() {
    try {
        // A throw here or from the log call below skips the success message and lands in the
        // catch.
        const auto result = backup::write_backup(backup::RetentionTest::Manual);
        activity::log_action(backup_log_user(), "Create Backup",
                             "Backup created: " + result.path.filename().string());
        load_backup_history();
        platform::show_info(this, "Success",
                            "Backup created successfully!\n\nLocation:\n" + qs(result.path.string()));
    } catch (const std::exception& e) {
        load_backup_history();  // a copy made before the failure is in the folder
        platform::show_error(this, "Error", QString("Failed to create backup: ") + e.what());
    }
}

void BackupRestoreTab::restore_backup() {
    const int row = history_->currentRow();
    // The current row can outlive the selection, for example after a Ctrl+click deselects it, so
    // both are checked. With no current cell the row is -1.
    if (row < 0 || history_->selectionModel()->selectedRows().isEmpty()) {
        platform::show_warning(this, "No Selection",
                               "Please select a backup from the Backup History table first.");
        return;
    }
    // item() returns null for a cell that was never set, so both pointers are tested before use.
    const auto* date_item = history_->item(row, 0);
    const auto* name_item = history_->item(row, 1);
    if (!date_item || !name_item || name_item->text().isEmpty()) {
        platform::show_warning(this, "No Selection", "Please select a valid backup row.");
        return;
    }
    const QString name = name_item->text();
    // The file is looked up again by name, since it may have gone since the table was filled. This
    // comes before the confirmation, so the user is not asked about a backup that cannot be found.
    const auto file = backup::find_backup(ss(name));
    if (!file) {
        platform::show_error(
            this, "Error",
            "Backup file not found:\n" + qs((backup::get_configured_backup_dir() / ss(name)).string()));
        return;
    }
    if (!platform::ask_yes_no(this, "Confirm Restore",
                              "Are you sure you want to restore this backup?\n\nFile: " + name +
                                  "\nDate: " + date_item->text() +
                                  "\n\n⚠ This will REPLACE your current database.\nAll current data will be "
                                  "overwritten.\n\nContinue?"))
        return;
    // The page keeps no connection open between operations, so the file is free to be replaced here.
    try {
        backup::restore_backup(*file);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to restore backup: ") + e.what());
        return;
    }
    // Reached only after a restore that did not throw, so a declined or failed one leaves no such
    // entry. The user name is read before the return to the first screen.
    activity::log_action(backup_log_user(), "Restore Backup", "Restored from: " + ss(name));
    platform::show_info(this, "Success", "Database restored successfully!\n\nPlease log in again.");
    return_to_first_screen(this, navigator_);
}

}  // namespace bunkhold::ui
