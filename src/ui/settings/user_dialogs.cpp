/*
 * Builds two modal forms, one that creates an account and one that changes an existing one, on
 * shared helpers for the frame, the text fields and the role list. The save button runs the save
 * method through guarded, and that method hands the raw field texts to the settings layer, which
 * reports unacceptable input by throwing. Such input is answered with a box and leaves the form
 * open with what was typed. Success logs the action, tells the user, calls on_saved and closes the
 * dialog, which also deletes it.
 */
#include "ui/settings/user_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/passwords.h"
#include "settings/accounts.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/settings/settings_common.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme.h"
#include "util/text.h"

namespace bunkhold::ui {

using namespace settings_ui;

namespace {

// Masking changes only what is drawn: text() still returns the typed characters, so save_user and
// save_changes read masked and plain fields alike.
QLineEdit* field(QWidget* parent, const char* name, bool masked) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (masked) e->setEchoMode(QLineEdit::Password);
    return e;
}

// findText matches exactly and case-sensitively and gives -1 when nothing fits, so a preset
// "staff" does not find an entry "Staff" and the first role is selected instead.
QComboBox* role_box(QWidget* parent, const char* name, const QString& preset) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const char* r : settings::ROLES) c->addItem(r);
    int i = c->findText(preset);
    c->setCurrentIndex(i >= 0 ? i : 0);
    return c;
}

// Hands back two layouts: the form for the labelled rows through the out pointer, and the outer
// one as the result, to which the caller adds the stretch and the save button below the rows.
QVBoxLayout* frame(QDialog* d, const QString& title, int w, int h, QFormLayout** form) {
    d->setWindowTitle(title);
    d->setModal(true);
    d->setFixedSize(w, h);
    // Closing deletes the dialog, so it must be created with new, and its opener must not use the
    // pointer after that.
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(d);
    auto* heading = new QLabel(title, d);
    heading->setFont(platform::font("Arial", 14, true));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    *form = new QFormLayout();
    layout->addLayout(*form);
    return layout;
}

}  // namespace

AddUserDialog::AddUserDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("addUserDialog");
    QFormLayout* form = nullptr;
    QVBoxLayout* layout = frame(this, "Add New User", 400, 350, &form);
    username_ = field(this, "addUsernameEdit", false);
    password_ = field(this, "addPasswordEdit", true);
    email_ = field(this, "addEmailEdit", false);
    role_ = role_box(this, "addRoleCombo", "Staff");
    // The recovery word is a secret like the password: typed masked, stored only as a hash.
    recovery_word_ = field(this, "addRecoveryWordEdit", true);
    // The stars are label text only; whether a field may stay empty is decided in
    // settings::add_user, whose ValidationError save_user shows as "Missing Fields".
    form->addRow("Username*:", username_);
    form->addRow("Password*:", password_);
    form->addRow("Email*:", email_);
    form->addRow("Role*:", role_);
    form->addRow("Recovery Word*:", recovery_word_);
    auto* save = new QPushButton("✅ Save User", this);
    save->setObjectName("saveUserButton");
    connect(save, &QPushButton::clicked, this, [this] { guarded(this, "Error", [this] { save_user(); }); });
    layout->addStretch();
    layout->addWidget(save, 0, Qt::AlignCenter);
}

// Catches just the three errors that have their own box; any other exception leaves this method
// and reaches guarded in the click handler.
void AddUserDialog::save_user() {
    // Used for the log entry and the message only, so " anna " is reported as "anna"; add_user
    // receives the text as typed.
    const std::string name = util::trim(ss(username_->text()));
    const std::string role = ss(role_->currentText());
    try {
        settings::add_user(ss(username_->text()), ss(password_->text()), ss(email_->text()), role,
                           ss(recovery_word_->text()));
    } catch (const settings::ValidationError& e) {
        platform::show_warning(this, "Missing Fields", e.what());
        return;
    } catch (const session::SecretTooLong& e) {
        platform::show_warning(this, "Too Long", e.what());
        return;
    } catch (const settings::DuplicateUsername& e) {
        platform::show_error(this, "Error", e.what());
        return;
    }
    activity::log_action(log_user(), "Add User", "Added user: " + name + " (" + role + ")");
    platform::show_info(this, "Success", "User '" + qs(name) + "' created successfully!");
    // on_saved is optional, and calling an empty std::function would throw. It runs before
    // close(), while the dialog still exists.
    if (on_saved) on_saved();
    close();
}

EditUserDialog::EditUserDialog(QWidget* parent, long long user_id, const QString& username,
                               const QString& email, const QString& role)
    : QDialog(parent), user_id_(user_id) {
    setObjectName("editUserDialog");
    QFormLayout* form = nullptr;
    QVBoxLayout* layout = frame(this, "Edit User", 400, 300, &form);
    // A label, not an edit: the account is identified by user_id_, and save_changes passes no
    // username on.
    auto* name = text_label(username, this);
    name->setObjectName("editUsernameLabel");
    name->setFont(platform::font("Arial", 10, true));
    form->addRow("Username:", name);
    email_ = field(this, "editEmailEdit", false);
    email_->setText(email);
    form->addRow("Email*:", email_);
    role_ = role_box(this, "editRoleCombo", role);
    form->addRow("Role*:", role_);
    password_ = field(this, "editPasswordEdit", true);
    form->addRow("New Password:", password_);
    auto* note = new QLabel("(Leave blank to keep current)", this);
    set_text_role(note, TextRole::FieldNote);
    form->addRow("", note);
    auto* save = new QPushButton("💾 Save Changes", this);
    save->setObjectName("saveChangesButton");
    connect(save, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { save_changes(); }); });
    layout->addStretch();
    layout->addWidget(save, 0, Qt::AlignCenter);
}

// An empty password field goes to edit_user as an empty string, without a separate flag for
// "unchanged".
void EditUserDialog::save_changes() {
    try {
        settings::edit_user(user_id_, ss(email_->text()), ss(role_->currentText()), ss(password_->text()));
    } catch (const settings::ValidationError& e) {
        platform::show_warning(this, "Missing", e.what());
        return;
    } catch (const session::SecretTooLong& e) {
        platform::show_warning(this, "Too Long", e.what());
        return;
    }
    activity::log_action(log_user(), "Edit User", "Edited user ID: " + std::to_string(user_id_));
    platform::show_info(this, "Success", "User updated successfully!");
    if (on_saved) on_saved();
    close();
}

}  // namespace bunkhold::ui
