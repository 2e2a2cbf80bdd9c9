/*
 * Collects the details of an administrator account and stores them once the policies are accepted.
 * The work falls into two stages: register_admin() checks the fields and opens the policy dialog
 * with a copy of the account, and the dialog's callback later stores that copy, reports a failure
 * or calls on_success_. The event loop runs between the two, so the second stage first checks that
 * the screen still exists.
 */
#include "ui/forms/register_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "session/accounts.h"
#include "store/default_data.h"
#include "ui/forms/brand_screen.h"
#include "ui/forms/policy_dialog.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/toast.h"

namespace bunkhold::ui {

RegisterWindow::RegisterWindow(QWidget* parent, std::function<void()> on_success)
    : QWidget(parent), on_success_(std::move(on_success)) {
    setObjectName("registerWindow");
    store::initialize_default_data();

    QFrame* card = build_brand_screen(this, REGISTER_BRAND, QSize(450, 470));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(40, 20, 40, 20);
    v->addWidget(card_title(card, "Register Admin User"));
    v->addSpacing(10);
    username_ = card_input(card, "registerUsername");
    // The label takes its input as an argument, so the input is created first, yet the label
    // enters the layout first to stand above it.
    v->addWidget(card_label(card, "Username", username_));
    v->addWidget(username_);
    password_ = card_input(card, "registerPassword", true);
    v->addWidget(card_label(card, "Password", password_));
    v->addWidget(password_);
    email_ = card_input(card, "registerEmail");
    v->addWidget(card_label(card, "Email", email_));
    v->addWidget(email_);
    recovery_word_ = card_input(card, "registerRecoveryWord");
    v->addWidget(card_label(card, "Recovery Word", recovery_word_));
    v->addWidget(recovery_word_);
    v->addSpacing(15);
    register_button_ = card_button(card, "Register", "registerButton", 15);
    v->addWidget(register_button_, 0, Qt::AlignHCenter);
    v->addWidget(card_note(card, "This will be the first admin user."));
    v->addStretch(1);

    connect(register_button_, &QPushButton::clicked, this, &RegisterWindow::register_admin);
    chain_focus(this, {username_, password_, email_, recovery_word_, register_button_});
    setFocusProxy(username_);
    username_->setFocus();
}

void RegisterWindow::register_admin() {
    guarded(this, "Error", [this] {
        // The values are given by position and all four are strings, so a swapped pair would still
        // compile.
        session::AdminAccount account{username_->text().toStdString(), password_->text().toStdString(),
                                      email_->text().toStdString(), recovery_word_->text().toStdString()};
        // Tested before the dialog opens, so nobody is asked to accept the policies for an
        // incomplete form.
        if (!session::check_registration_fields(account)) {
            platform::show_error(this, "Error", "All fields are required!");
            return;
        }
        // Nothing is stored until the policies are accepted.
        QPointer<RegisterWindow> self(this);
        new PolicyDialog(parentWidget(), QString::fromStdString(account.username), [self, account] {
            // If the screen was destroyed while the dialog was open, the account is not stored.
            if (!self) return;
            // The outer guarded() call has ended by the time this callback runs, so the second
            // stage needs its own.
            guarded(self, "Error", [&] {
                session::RegisterResult result;
                try {
                    result = session::register_admin(account);
                } catch (const std::exception& e) {
                    platform::show_error(self, "Database Error", QString::fromStdString(e.what()));
                    return;
                }
                // A taken name shows up only here, after the acceptance. The fields keep their
                // text, so the user can change the name and try again.
                if (result == session::RegisterResult::DuplicateUsername) {
                    platform::show_error(self, "Error", "Username already exists!");
                    return;
                }
                show_toast(self, "Admin user registered successfully!", TOAST_MS);
                // Reached only when the account was stored; an empty callback is allowed.
                if (self->on_success_) self->on_success_();
            });
        });
    });
}

}  // namespace bunkhold::ui
