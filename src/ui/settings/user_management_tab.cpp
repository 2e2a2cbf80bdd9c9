/*
 * Builds the page where the logged-in user changes the own password and, if the account is an
 * administrator's, manages the other accounts in a table. The constructor decides once whether the
 * table exists; without it users_ stays null, which load_users and selected test for. Adding and
 * editing open dialogs that call load_users back after a save, while deleting runs here and
 * reloads the table itself. The table is also the source for these actions: selected reads the
 * account back out of its cells, so the column order ties the constructor, load_users and selected
 * together.
 */
#include "ui/settings/user_management_tab.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/passwords.h"
#include "settings/accounts.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/settings/settings_common.h"
#include "ui/settings/user_dialogs.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

using namespace settings_ui;

namespace {
QLineEdit* masked(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setFixedWidth(platform::char_width(e, 25));
    return e;
}

}  // namespace

UserManagementTab::UserManagementTab(QWidget* parent, const QString& username)
    : QWidget(parent), username_(username) {
    setObjectName("userManagementTab");
    auto* layout = new QVBoxLayout(this);

    QFormLayout* profile = add_form_section(layout, "Current User Profile");
    auto* name = text_label(username, this);
    name->setObjectName("profileUsername");
    profile->addRow("Username:", name);

    QFormLayout* pw = add_form_section(layout, "Change Password");
    current_password_ = masked(this, "currentPasswordEdit");
    new_password_ = masked(this, "newPasswordEdit");
    confirm_password_ = masked(this, "confirmPasswordEdit");
    pw->addRow("Current Password*:", current_password_);
    pw->addRow("New Password*:", new_password_);
    pw->addRow("Confirm Password*:", confirm_password_);
    // Only a hint: the rule is applied in change_own_password, which answers Weak, and
    // change_password then words it again in its own box.
    auto* hint = new QLabel("Password must be at least 8 characters with letters and numbers", this);
    set_text_role(hint, TextRole::FieldNote);
    pw->addRow("", hint);
    auto* change = ui::button(this, "🔐 Change Password", "changePasswordButton", ButtonRole::Plain);
    connect(change, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { change_password(); }); });
    auto* change_row = new QHBoxLayout();
    change_row->addWidget(change);
    change_row->addStretch();
    pw->addRow("", change_row);

    // Stays false when the lookup throws, so a failure hides the account section but leaves
    // profile and password change usable. The answer is taken once; a role changed later shows
    // only in a newly built tab.
    bool admin = false;
    try {
        admin = settings::is_admin(ss(username_));
    } catch (const std::exception&) {
        admin = false;
    }
    if (admin) {
        QVBoxLayout* accounts = add_section(layout, "User Accounts Management");
        auto* buttons = new QHBoxLayout();
        auto* add = ui::button(this, "➕ Add User", "addUserButton", ButtonRole::Plain);
        auto* edit = ui::button(this, "✏️ Edit User", "editUserButton", ButtonRole::Plain);
        auto* del = ui::button(this, "🗑️ Delete User", "deleteUserButton", ButtonRole::Plain);
        auto* refresh = ui::button(this, "🔄 Refresh", "refreshUsersButton", ButtonRole::Plain);
        for (auto* b : {add, edit, del, refresh}) buttons->addWidget(b);
        buttons->addStretch();
        accounts->addLayout(buttons);
        connect(add, &QPushButton::clicked, this, [this] { guarded(this, "Error", [this] { add_user(); }); });
        connect(edit, &QPushButton::clicked, this,
                [this] { guarded(this, "Error", [this] { edit_user(); }); });
        connect(del, &QPushButton::clicked, this,
                [this] { guarded(this, "Error", [this] { delete_user(); }); });
        // Needs no guarded wrapper for standard exceptions, since load_users catches and shows
        // them itself.
        connect(refresh, &QPushButton::clicked, this, [this] { load_users(); });

        // The five columns are a contract: load_users fills them in this order and selected reads
        // columns 0 to 3 by number, so a moved column must be moved in all three places.
        users_ = new QTableWidget(0, 5, this);
        users_->setObjectName("usersTable");
        users_->setAccessibleName("User Accounts");
        users_->setHorizontalHeaderLabels({"ID", "Username", "Role", "Email", "Created Date"});
        fit_columns(users_, {50, 100, 100, 150, 120});
        users_->verticalHeader()->hide();
        users_->setSelectionBehavior(QAbstractItemView::SelectRows);
        // One row at most can be selected, which is why selected may simply take the first.
        users_->setSelectionMode(QAbstractItemView::SingleSelection);
        // The cells are read back as account data, so they must stay exactly as load_users wrote
        // them.
        users_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        users_->setWordWrap(false);
        users_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Fixes the height at the header, eight rows and both frame edges; further accounts are
        // scrolled to. With a header of 25, rows of 30 and a frame of 1 pixel that is 25 + 240 + 2
        // = 267. The hidden vertical header still supplies the row height.
        const int row_h = users_->verticalHeader()->defaultSectionSize();
        users_->setFixedHeight(users_->horizontalHeader()->sizeHint().height() + 8 * row_h +
                               2 * users_->frameWidth());
        accounts->addWidget(users_);
        load_users();
    }
    layout->addStretch();
}

// Empties the table before asking for the accounts, so if list_users throws, no outdated rows
// remain to be edited or deleted. A reload also drops the current selection.
void UserManagementTab::load_users() {
    if (!users_) return;
    users_->setRowCount(0);
    try {
        const auto accounts = settings::list_users();
        // The rows must exist before setItem is called, because an item set outside the table's
        // range is not stored. The table owns the items it takes.
        users_->setRowCount(int(accounts.size()));
        for (int r = 0; r < int(accounts.size()); ++r) {
            const auto& a = accounts[std::size_t(r)];
            const QString cells[] = {QString::number(a.user_id), qs(a.username), qs(a.role), qs(a.email),
                                     qs(a.created_date)};
            for (int c = 0; c < 5; ++c) users_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load users: ") + e.what());
    }
}

// Returns a copy of the row as last loaded, not a fresh read of the account. An id of 0 means
// nothing is selected, and callers test that before using the other values.
UserManagementTab::Selected UserManagementTab::selected() const {
    Selected s;
    if (!users_) return s;
    const auto rows = users_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return s;
    const int r = rows.first().row();
    s.id = users_->item(r, 0)->text().toLongLong();
    s.username = users_->item(r, 1)->text();
    s.role = users_->item(r, 2)->text();
    s.email = users_->item(r, 3)->text();
    return s;
}

// Each outcome except Changed shows its box and returns inside the switch, so the log entry and
// the success message are reached only after a real change. The fields are cleared there too;
// after a failure they keep what was typed.
void UserManagementTab::change_password() {
    using R = settings::PasswordChange;
    R result;
    try {
        result = settings::change_own_password(ss(username_), ss(current_password_->text()),
                                               ss(new_password_->text()), ss(confirm_password_->text()));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to change password: ") + e.what());
        return;
    }
    switch (result) {
        case R::MissingFields:
            platform::show_warning(this, "Validation Error", "Please fill all password fields");
            return;
        case R::Mismatch:
            platform::show_error(this, "Error", "New passwords do not match");
            return;
        case R::Weak:
            platform::show_warning(this, "Weak Password",
                                   "Password must be at least 8 characters with both letters and numbers");
            return;
        case R::TooLong:
            platform::show_warning(this, "Too Long", qs(session::secret_too_long_text("password")));
            return;
        case R::WrongCurrent:
            platform::show_error(this, "Error", "Current password is incorrect");
            return;
        case R::Changed:
            break;
    }
    activity::log_action(log_user(), "Password Changed", "User changed own password");
    for (auto* e : {current_password_, new_password_, confirm_password_}) e->clear();
    platform::show_info(this, "Success", "Password changed successfully!");
}

// show() returns at once, so the table cannot be reloaded here and on_saved does it later. The
// dialog is a child of this tab and is destroyed with it, which keeps the captured this valid.
void UserManagementTab::add_user() {
    auto* dialog = new AddUserDialog(this);
    dialog->on_saved = [this] { load_users(); };
    dialog->show();
}

void UserManagementTab::edit_user() {
    const Selected s = selected();
    if (!s.id) {
        platform::show_warning(this, "Select User", "Please select a user to edit.");
        return;
    }
    auto* dialog = new EditUserDialog(this, s.id, s.username, s.email, s.role);
    dialog->on_saved = [this] { load_users(); };
    dialog->show();
}

// Asks for permission first, so nobody is asked to confirm a deletion that would be refused, and
// only then puts the question.
void UserManagementTab::delete_user() {
    const Selected s = selected();
    if (!s.id) {
        platform::show_warning(this, "Select User", "Please select a user to delete.");
        return;
    }
    try {
        settings::check_can_delete_user(s.id, ss(username_));
    } catch (const settings::Refused& e) {
        // Refused carries its full reason and is shown as it is; the general handler after it adds
        // a "Failed to delete user" prefix. Handlers are tried in order, so the specific one comes
        // first.
        platform::show_error(this, "Error", e.what());
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to delete user: ") + e.what());
        return;
    }
    if (!platform::ask_yes_no(this, "Confirm Delete",
                              "Delete user '" + s.username + "'?\nThis cannot be undone."))
        return;
    // Handles a refusal again, as delete_user can still throw one after the earlier check and the
    // user's answer.
    try {
        settings::delete_user(s.id, ss(username_));
    } catch (const settings::Refused& e) {
        platform::show_error(this, "Error", e.what());
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to delete user: ") + e.what());
        return;
    }
    // s is a copy, so its name and id remain usable here and in the message after load_users has
    // replaced the rows.
    activity::log_action(log_user(), "Delete User",
                         "Deleted user: " + ss(s.username) + " (ID: " + std::to_string(s.id) + ")");
    load_users();
    platform::show_info(this, "Deleted", "User '" + s.username + "' deleted successfully.");
}

}  // namespace bunkhold::ui
