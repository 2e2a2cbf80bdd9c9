/*
 * Checks the role of the current user and builds either a refusal label or the four settings tabs.
 * For an administrator the hostel record is read once and handed to the general tab along with any
 * read error. create_scrollable_tab makes the frame of each tab, and the tab's own widget is then
 * placed in the inner part of that frame.
 */
#include "ui/settings/settings_page.h"
#include "ui/widgets/theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iostream>

#include "activity/log_store.h"
#include "session/state.h"
#include "settings/hostel_record.h"
#include "ui/platform/fonts.h"
#include "ui/settings/backup_tab.h"
#include "ui/settings/general_tab.h"
#include "ui/settings/settings_common.h"
#include "ui/settings/system_tab.h"
#include "ui/settings/user_management_tab.h"
#include "ui/widgets/access_restricted.h"

namespace bunkhold::ui {

using namespace settings_ui;
using activity::log_action;

SettingsPage::SettingsPage(QWidget* parent, const QString& username, Navigator* navigator)
    : QWidget(parent), username_(username) {
    setObjectName("settingsPage");
    auto* layout = new QVBoxLayout(this);

    const std::string role = session::current_role();
    // The comparison is exact, so an empty role is refused too. The early return leaves notebook_
    // null, which is what notebook() then gives.
    if (role != "Admin") {
        log_action(log_user(), "Access Denied", "Attempted to open Settings with " + role + " role");
        auto* denied = access_restricted_label(this);
        layout->addSpacing(50);
        layout->addWidget(denied);
        layout->addStretch();
        return;
    }

    settings::HostelRecord record;
    QString read_error;
    // A failed read costs only the record: its message travels on to the general tab, and the
    // other tabs are built as usual.
    try {
        record = settings::read_hostel_record();
    } catch (const std::exception& e) {
        read_error = QString::fromUtf8(e.what());
        std::cout << "Error reading hostel record: " << e.what() << std::endl;
    }
    log_action(log_user(), "Open Setting Page", "Setting Page Loaded");

    layout->setContentsMargins(20, 20, 20, 20);
    auto* title = new QLabel("System Settings", this);
    title->setObjectName("settingsTitle");
    title->setFont(platform::font("Arial", 24, true));
    layout->addWidget(title);
    notebook_ = new QTabWidget(this);
    notebook_->setObjectName("settingsNotebook");
    layout->addWidget(notebook_, 1);

    // Relies on the layout that create_scrollable_tab installs on the inner frame.
    auto place = [](QWidget* inner, QWidget* content) { inner->layout()->addWidget(content); };

    auto general = create_scrollable_tab("🏢 General Settings");
    // The tabs are all built here, so their log entries are written when the page opens, not when
    // a tab is selected.
    log_action(log_user(), "Open General Settings", "General Settings Loaded");
    place(general.second, new GeneralSettingsTab(general.second, record, read_error));

    auto users = create_scrollable_tab("👥 User Management");
    log_action(log_user(), "Open User Management Tab", "Accessed user management settings");
    place(users.second, new UserManagementTab(users.second, username_));

    auto system = create_scrollable_tab("⚙️ System Settings");
    log_action(log_user(), "Open System Settings Tab", "Accessed system configuration");
    place(system.second, new SystemSettingsTab(system.second, navigator));

    auto backups = create_scrollable_tab("💾 Backup & Restore");
    log_action(log_user(), "Open Backup Settings Tab", "Accessed backup & restore settings");
    place(backups.second, new BackupRestoreTab(backups.second, navigator));
}

// Needs notebook_, so it can be called only on a page that passed the role check.
std::pair<QWidget*, QWidget*> SettingsPage::create_scrollable_tab(const QString& tab_title) {
    auto* outer = new QWidget(notebook_);
    auto* outer_layout = new QVBoxLayout(outer);
    outer_layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(outer);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself out of the Tab key order, so focus moves between the fields
    // inside it.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The inner frame follows the tab's width, so sections stretch across it; only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* inner = new QWidget(scroll);
    inner->setObjectName("tabInner");
    fill_background(inner, QColor(theme::SURFACE));
    auto* inner_layout = new QVBoxLayout(inner);
    inner_layout->setContentsMargins(10, 10, 10, 10);
    // QScrollArea wants the layout installed on the widget before setWidget, which also takes over
    // ownership of `inner`.
    scroll->setWidget(inner);
    outer_layout->addWidget(scroll);
    // A tab title treats a single "&" as a mnemonic mark, so "Backup & Restore" is passed as
    // "Backup && Restore" and shown with one.
    notebook_->addTab(outer, QString(tab_title).replace("&", "&&"));
    return {outer, inner};
}

}  // namespace bunkhold::ui
