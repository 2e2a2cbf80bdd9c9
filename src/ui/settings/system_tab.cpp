/*
 * Offers database upkeep, system information, the application settings and the two destructive
 * resets on one tab. The constructor lays out the sections and connects each button to a method
 * that calls into settings::, logs the action and shows the outcome in a dialog. Most of the
 * maintenance actions go through run, which turns an exception into an error dialog. The table
 * counts at the top are loaded at the end of construction and again after an optimization or a
 * wipe. A factory reset ends by leaving the page through return_to_first_screen.
 */
#include "ui/settings/system_tab.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtGlobal>

#include <functional>

#include "activity/log_store.h"
#include "settings/app_settings.h"
#include "settings/maintenance.h"
#include "settings/system_info.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/settings/settings_common.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::ui {

using namespace settings_ui;
using activity::log_action;

namespace {

// Returns the button after adding it to the row, so that callers can create and connect it in one
// expression.
QPushButton* button(QWidget* parent, QBoxLayout* row, const QString& text, const char* name) {
    auto* b = ui::button(parent, text, name, ButtonRole::Plain);
    row->addWidget(b);
    return b;
}

// Runs one maintenance action and shows its failure as "{prefix}{error}" under the title "Error".
void run(QWidget* parent, const QString& prefix, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        platform::show_error(parent, "Error", prefix + QString::fromUtf8(e.what()));
    }
}

// The stored setting is text. If no number can be parsed from it, the fallback is shown instead.
QSpinBox* spin(QWidget* parent, const char* name, int low, int high, const std::string& stored,
               int fallback) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    // The range has to be set before the value: a new QSpinBox runs from 0 to 99, so a stored 365
    // would be cut to 99. setValue also clamps to low..high, so the box can show a different
    // number from the stored one.
    s->setRange(low, high);
    auto v = util::parse_int(util::trim(stored));
    s->setValue(v ? int(*v) : fallback);
    s->setMaximumWidth(platform::char_width(s, 10));
    return s;
}

}  // namespace

SystemSettingsTab::SystemSettingsTab(QWidget* parent, Navigator* navigator)
    : QWidget(parent), navigator_(navigator) {
    setObjectName("systemSettingsTab");
    auto* layout = new QVBoxLayout(this);

    // Database Management
    QVBoxLayout* dbm = add_section(layout, "Database Management");
    db_info_ = text_label(this);
    db_info_->setObjectName("dbInfoText");
    use_fixed_font(db_info_);
    // The text stays read-only but can be selected and copied.
    db_info_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dbm->addWidget(db_info_);
    // The row has no parent until addLayout hands it to the section, while its buttons belong to
    // the tab from the start. The other button rows below work the same way.
    auto* dbm_row = new QHBoxLayout();
    connect(button(this, dbm_row, "🗃️ Optimize Database", "optimizeButton"), &QPushButton::clicked, this,
            &SystemSettingsTab::optimize_database);
    connect(button(this, dbm_row, "📊 Database Statistics", "statsButton"), &QPushButton::clicked, this,
            &SystemSettingsTab::show_db_stats);
    connect(button(this, dbm_row, "🔄 Refresh Info", "refreshInfoButton"), &QPushButton::clicked, this,
            &SystemSettingsTab::refresh_db_info);
    dbm_row->addStretch();
    dbm->addLayout(dbm_row);

    // System Information, made once
    QVBoxLayout* sys = add_section(layout, "System Information");
    auto* info = text_label(this);
    info->setObjectName("systemInfoText");
    use_fixed_font(info);
    info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QStringList lines;
    // qVersion() reports the Qt library loaded at run time, not the one compiled against. The
    // Refresh Info button does not touch this block.
    for (const auto& l : settings::system_info_lines(qVersion())) lines << qs(l);
    info->setText(lines.join("\n"));
    sys->addWidget(info);

    // Application Settings
    const settings::AppSettings stored = settings::load_app_settings();
    QFormLayout* app = add_form_section(layout, "Application Settings");
    auto_backup_ = new QCheckBox("Enabled", this);
    auto_backup_->setObjectName("autoBackupCheck");
    auto_backup_->setChecked(stored.auto_backup);
    app->addRow("Auto Backup on Exit:", auto_backup_);
    // Shows 90 days when the stored text holds no number; the backup retention below falls back to
    // 15.
    log_retention_ = spin(this, "logRetentionSpin", settings::LOG_RETENTION_MIN, settings::LOG_RETENTION_MAX,
                          stored.log_retention, 90);
    app->addRow("Log Retention (days):", log_retention_);
    backup_retention_ = spin(this, "backupRetentionSpin", settings::BACKUP_RETENTION_MIN,
                             settings::BACKUP_RETENTION_MAX, stored.backup_retention, 15);
    app->addRow("Backup Retention (days):", backup_retention_);
    auto* folder_row = new QHBoxLayout();
    backup_folder_ = new QLineEdit(qs(stored.backup_folder), this);
    backup_folder_->setObjectName("backupFolderEdit");
    backup_folder_->setMinimumWidth(platform::char_width(backup_folder_, 38));
    folder_row->addWidget(backup_folder_);
    connect(button(this, folder_row, "📂 Browse", "browseButton"), &QPushButton::clicked, this,
            &SystemSettingsTab::browse_backup_folder);
    app->addRow("Backup Folder:", folder_row);
    // The row's field is a layout, so the label is tied to the entry in it.
    if (auto* folder_label = qobject_cast<QLabel*>(app->labelForField(folder_row)))
        folder_label->setBuddy(backup_folder_);
    auto* save_row = new QHBoxLayout();
    connect(button(this, save_row, "💾 Save Application Settings", "saveAppSettingsButton"),
            &QPushButton::clicked, this, &SystemSettingsTab::save_app_settings);
    save_row->addStretch();
    app->addRow(save_row);

    // System Maintenance
    QVBoxLayout* maint = add_section(layout, "System Maintenance");
    auto* maint_row = new QHBoxLayout();
    connect(button(this, maint_row, "🧹 Clear Temp Files", "clearTempButton"), &QPushButton::clicked, this,
            &SystemSettingsTab::clear_temp_files);
    connect(button(this, maint_row, "🔄 Rebuild Indexes", "rebuildIndexesButton"), &QPushButton::clicked, this,
            &SystemSettingsTab::rebuild_indexes);
    connect(button(this, maint_row, "🗑️ Purge Old Logs", "purgeLogsButton"), &QPushButton::clicked, this,
            &SystemSettingsTab::purge_old_logs);
    maint_row->addStretch();
    maint->addLayout(maint_row);

    // Danger Zone
    QGroupBox* danger_box = nullptr;
    // add_section returns only the inner layout, so the frame is fetched through the out parameter
    // to be styled.
    QVBoxLayout* danger = add_section(layout, "⚠️ Danger Zone", &danger_box);
    danger_box->setObjectName("dangerZone");
    // This replaces the style sheet set by make_box, which is why the bold weight is repeated. The
    // selectors match the object name given just above, so the two must be changed together.
    danger_box->setStyleSheet((QString("QGroupBox#dangerZone { background: ") + theme::DANGER_WASH +
                               "; font-weight: bold; color: " + theme::DANGER_STRONG +
                               "; }QGroupBox#dangerZone::title { color: " + theme::DANGER_STRONG + "; }"));
    auto* warning = new QLabel("These actions are irreversible. Please create a backup first!", this);
    warning->setStyleSheet((QString("font-style: italic; color: ") + theme::DANGER_PRESSED + ";"));
    danger->addWidget(warning);
    auto* danger_row = new QHBoxLayout();
    connect(button(this, danger_row, "🗑️ Clear All Data", "clearAllDataButton"), &QPushButton::clicked,
            this, &SystemSettingsTab::clear_all_data);
    connect(button(this, danger_row, "🔄 Factory Reset", "factoryResetButton"), &QPushButton::clicked, this,
            &SystemSettingsTab::reset_system);
    danger_row->addStretch();
    danger->addLayout(danger_row);

    layout->addStretch();
    // Comes last in the constructor and gives the information block its first text.
    refresh_db_info();
}

// Handles its own errors by showing them in the block itself, so a failed count does not stop the
// constructor or the actions that refresh after their work.
void SystemSettingsTab::refresh_db_info() {
    try {
        db_info_->setText(qs(settings::format_db_info(settings::count_tables(settings::DB_INFO_TABLES))));
    } catch (const std::exception& e) {
        db_info_->setText(QString("Error loading DB info: ") + e.what());
    }
}

void SystemSettingsTab::optimize_database() {
    // An exception from the first call skips the rest of the body, so the log entry and the
    // success message appear only when the work was done. The other actions passed to run rely on
    // the same order.
    run(this, "Failed to optimize database: ", [this] {
        settings::optimize_database();
        refresh_db_info();
        log_action(log_user(), "Optimize Database", "Database optimization executed");
        platform::show_info(this, "Success", "Database optimized successfully!");
    });
}

void SystemSettingsTab::show_db_stats() {
    guarded(this, "Error", [this] {
        // Logged before the figures are gathered, so the entry is recorded even if counting the
        // tables fails.
        log_action(log_user(), "View Database Statistics", "Viewed database metrics and size info");
        const auto text = settings::format_db_stats(settings::count_tables(settings::STATS_TABLES),
                                                    settings::database_size_mb());
        platform::show_info(this, "Database Statistics", qs(text));
    });
}

void SystemSettingsTab::browse_backup_folder() {
    const QString chosen = platform::get_existing_directory(
        this, "Select a parent folder — 'Bunkhold Backups' will be created inside it",
        qs(util::home_dir().string()));
    // A cancelled dialog returns an empty string, and the folder already in the field is kept.
    if (chosen.isEmpty()) return;
    // The field receives the path that backup_folder_in derives from the chosen parent. It is only
    // filled in here; storing it takes a click on Save.
    backup_folder_->setText(qs(settings::backup_folder_in(ss(chosen))));
}

void SystemSettingsTab::save_app_settings() {
    // cleanText() is the number without prefix, suffix or outer spaces, for example "90". The save
    // and the log entry below use the same copy.
    const std::string log_text = ss(log_retention_->cleanText());
    const std::string backup_text = ss(backup_retention_->cleanText());
    settings::SavedAppSettings saved;
    try {
        saved = settings::save_app_settings(auto_backup_->isChecked(), log_text, backup_text,
                                            ss(backup_folder_->text()));
    } catch (const settings::ValidationError& e) {
        // Rejected values get a warning of their own, ahead of the general handler. Both paths
        // return before anything is logged.
        platform::show_warning(this, "Invalid Setting", e.what());
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to save settings: ") + e.what());
        return;
    }
    // The retention values are logged as entered, but the folder is the one the save returned. An
    // entry begins like "Auto-backup: True, Log retention: 90, Backup retention: 15".
    log_action(log_user(), "Save App Settings",
               std::string("Auto-backup: ") + (auto_backup_->isChecked() ? "True" : "False") +
                   ", Log retention: " + log_text + ", Backup retention: " + backup_text +
                   ", Backup folder: " + saved.folder);
    platform::show_info(this, "Success", "Application settings saved successfully!");
}

void SystemSettingsTab::clear_temp_files() {
    run(this, "Failed to clear temp files: ", [this] {
        const int count = settings::clear_temp_files();
        log_action(log_user(), "Clear Temp Files", "Cleared " + std::to_string(count) + " items");
        platform::show_info(this, "Success", QString("Cleared %1 temporary files/folders.").arg(count));
    });
}

void SystemSettingsTab::rebuild_indexes() {
    run(this, "Failed to rebuild indexes: ", [this] {
        settings::rebuild_indexes();
        log_action(log_user(), "Rebuild Indexes", "All indexes rebuilt");
        platform::show_info(this, "Success", "Database indexes rebuilt successfully!");
    });
}

void SystemSettingsTab::purge_old_logs() {
    run(this, "Failed to purge logs: ", [this] {
        // Uses the number in the spin box now, saved or not: after changing 90 to 30 without
        // saving, the purge is given "30".
        const auto r = settings::purge_old_logs(ss(log_retention_->cleanText()));
        log_action(log_user(), "Purge Logs",
                   "Deleted " + std::to_string(r.deleted) + " log entries older than " +
                       std::to_string(r.days) + " days");
        // The first arg() fills %1 and the second %2, so 12 deleted entries and 30 days read
        // "Purged 12 log entries older than 30 days."
        platform::show_info(this, "Success",
                            QString("Purged %1 log entries older than %2 days.").arg(r.deleted).arg(r.days));
    });
}

void SystemSettingsTab::clear_all_data() {
    // Both questions must be answered with yes; a no to either returns before any data is touched.
    if (!platform::ask_yes_no(this, "Danger Zone",
                              "This will delete ALL data from the database!\n\nThis action cannot be undone. "
                              "Are you absolutely sure?"))
        return;
    if (!platform::ask_yes_no(this, "Final Warning",
                              "This will permanently delete:\n• All student records\n• All payment history\n"
                              "• All room allocations\n\nAre you REALLY sure?"))
        return;
    run(this, "Failed to clear data: ", [this] {
        settings::clear_all_data();
        // Logged after the wipe, so a failed attempt leaves no entry saying that the data was
        // cleared. The login and the page stay as they are, and only the table counts are
        // reloaded.
        log_action(log_user(), "Clear All Data", "Admin cleared entire database");
        refresh_db_info();
        platform::show_info(this, "Success", "All data cleared successfully!");
    });
}

void SystemSettingsTab::reset_system() {
    if (!platform::ask_yes_no(
            this, "Factory Reset",
            "This will reset the entire system to factory defaults!\n\nAll data will be lost. "
            "Are you sure?"))
        return;
    // Does not go through run, because run swallows the exception and returns normally; here a
    // failure must also keep the program from leaving the page.
    try {
        settings::factory_reset();
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to reset system:\n") + e.what());
        return;
    }
    // Logged under "SYSTEM" in place of the logged-in user, and before return_to_first_screen,
    // which writes out the queued entries.
    log_action("SYSTEM", "System Reset", "Factory reset executed — all tables dropped and re-initialised");
    platform::show_info(this, "Success",
                        "System reset successfully!\n\nThe program now starts again with the registration of "
                        "the first administrator.");
    // Kept as the last step, since it clears the login and the currency state. With a null
    // navigator_ this tab is disabled instead.
    return_to_first_screen(this, navigator_);
}

}  // namespace bunkhold::ui
