/*
 * Leads a user through three steps to a new password: name the account, give the recovery word,
 * set the password. The constructor builds all three pages in a stacked widget, connects the
 * buttons and shows the dialog at once. Each check reads its page, asks the session functions and
 * moves on when the answer is good; otherwise it reports the problem and stays. The account name
 * found in step 1 is kept in verified_username_ and used by both later steps.
 */
#include "ui/forms/forgot_password_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "session/passwords.h"
#include "session/recovery.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {
QLineEdit* step_input(QWidget* parent, const QString& name, bool masked) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(platform::font("Segoe UI", 11));
    // The width is worked out from the input itself, so its font has to be set first.
    e->setFixedWidth(platform::char_width(e, 28));
    if (masked) e->setEchoMode(QLineEdit::Password);
    return e;
}

QLabel* small_label(QWidget* parent, const QString& text, const QString& colour, int size = 9) {
    auto* l = text_label(text, parent);
    l->setFont(platform::font("Segoe UI", size));
    l->setStyleSheet("color: " + colour + ";");
    return l;
}
}  // namespace

ForgotPasswordWindow::ForgotPasswordWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("forgotPasswordWindow");
    setWindowTitle("Forgot Password");
    // Closing deletes the dialog, so it must be created with new, and its creator must not use the
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(860, 520);
    // Without a screen no position is set. On a 1920 by 1080 screen at the origin the dialog goes
    // to (1920 - 860) / 2 = 530 and (1080 - 520) / 2 = 280.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        move(g.x() + (g.width() - 860) / 2, g.y() + (g.height() - 520) / 2);
    }
    setStyleSheet((QString("#forgotPasswordWindow { background: ") + theme::SURFACE +
                   "; }QLineEdit { border: 1px solid " + theme::FAINT_TEXT +
                   "; background: " + theme::SURFACE +
                   "; padding: 2px; lineedit-password-character: 42; }QLineEdit:focus { "
                   "border: 1px solid " +
                   theme::BRAND + "; }"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* panel = new QWidget(this);
    panel->setObjectName("recoveryPanel");
    panel->setFixedWidth(310);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QString("#recoveryPanel { background: %1; } QLabel { color: %2; }")
                             .arg(theme::BRAND, theme::ON_FILL));
    auto* pv = new QVBoxLayout(panel);
    pv->addStretch(1);
    auto* key = new QLabel(QStringLiteral("🔑"), panel);
    key->setFont(platform::font("Segoe UI Emoji", 48));
    auto* heading = new QLabel("Account\nRecovery", panel);
    heading->setFont(platform::font("Segoe UI", 22, true));
    auto* line = new QLabel("We'll help you get back in.", panel);
    QFont italic = platform::font("Segoe UI", 11);
    italic.setItalic(true);
    line->setFont(italic);
    line->setStyleSheet((QString("color: ") + theme::ON_BRAND_SOFT + ";"));
    for (QLabel* l : {key, heading, line}) {
        l->setAlignment(Qt::AlignCenter);
        pv->addWidget(l);
    }
    auto* dots = new QHBoxLayout;
    dots->addStretch(1);
    // dots_[0] stands for step 1; _show_step colours the dots, so they get no colour here.
    for (int i = 0; i < 3; ++i) {
        dots_[i] = new QLabel(QStringLiteral("●"), panel);
        dots_[i]->setObjectName(QStringLiteral("stepDot%1").arg(i + 1));
        dots_[i]->setFont(platform::font("Segoe UI", 14));
        dots->addWidget(dots_[i]);
    }
    dots->addStretch(1);
    pv->addLayout(dots);
    pv->addStretch(1);
    row->addWidget(panel);

    auto* right = new QWidget(this);
    auto* centre = new QGridLayout(right);
    auto* card = new QWidget(right);
    card->setFixedSize(420, 400);
    auto* cardLayout = new QGridLayout(card);
    steps_ = new QStackedWidget(card);
    steps_->setFixedSize(380, 340);
    cardLayout->addWidget(steps_, 0, 0, Qt::AlignCenter);
    centre->addWidget(card, 0, 0, Qt::AlignCenter);
    row->addWidget(right, 1);

    // Step 1
    QWidget* s1 = build_step(1, "Enter your username");
    // The cast holds because build_step gives its page a QVBoxLayout.
    auto* v1 = static_cast<QVBoxLayout*>(s1->layout());
    v1->addWidget(small_label(s1, "Username", theme::TITLE_TEXT, 10));
    username_ = step_input(s1, "recoveryUsername", false);
    v1->addWidget(username_);
    v1->addWidget(small_label(s1, "We will verify your account details\nin the next step.", theme::MUTED));
    v1->addStretch(1);
    auto* b1 = new QHBoxLayout;
    auto* cancel = ui::button(s1, "Cancel", "recoveryCancel", ButtonRole::Back, 0, ButtonShape::Step);
    auto* next1 =
        ui::button(s1, QStringLiteral("Next →"), "recoveryNext1", ButtonRole::Brand, 0, ButtonShape::Step);
    b1->addWidget(cancel);
    b1->addWidget(next1);
    v1->addLayout(b1);

    // Step 2
    QWidget* s2 = build_step(2, "Enter your recovery word");
    auto* v2 = static_cast<QVBoxLayout*>(s2->layout());
    v2->addWidget(small_label(s2, "Recovery word", theme::TITLE_TEXT, 10));
    recovery_ = step_input(s2, "recoveryWord", true);
    v2->addWidget(recovery_);
    // Starts empty; _check_username fills in the account name before step 2 is shown.
    recovery_hint_ = small_label(s2, "", theme::MUTED);
    recovery_hint_->setObjectName("recoveryHint");
    v2->addWidget(recovery_hint_);
    v2->addStretch(1);
    auto* b2 = new QHBoxLayout;
    auto* back2 = ui::button(s2, "Back", "recoveryBack2", ButtonRole::Back, 0, ButtonShape::Step);
    auto* next2 =
        ui::button(s2, QStringLiteral("Next →"), "recoveryNext2", ButtonRole::Brand, 0, ButtonShape::Step);
    b2->addWidget(back2);
    b2->addWidget(next2);
    v2->addLayout(b2);

    // Step 3
    QWidget* s3 = build_step(3, "Set a new password");
    auto* v3 = static_cast<QVBoxLayout*>(s3->layout());
    v3->addWidget(small_label(s3, "New password", theme::TITLE_TEXT, 10));
    new_password_ = step_input(s3, "newPassword", true);
    v3->addWidget(new_password_);
    v3->addWidget(small_label(s3, "Confirm password", theme::TITLE_TEXT, 10));
    confirm_ = step_input(s3, "confirmPassword", true);
    v3->addWidget(confirm_);
    reset_hint_ = small_label(s3, "", theme::DANGER);
    reset_hint_->setObjectName("resetHint");
    v3->addWidget(reset_hint_);
    v3->addStretch(1);
    auto* b3 = new QHBoxLayout;
    auto* back3 = ui::button(s3, "Back", "recoveryBack3", ButtonRole::Back, 0, ButtonShape::Step);
    auto* reset =
        ui::button(s3, "Reset Password", "resetPasswordButton", ButtonRole::Brand, 0, ButtonShape::Step);
    b3->addWidget(back3);
    b3->addWidget(reset);
    v3->addLayout(b3);

    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(next1, &QPushButton::clicked, this, &ForgotPasswordWindow::_check_username);
    connect(back2, &QPushButton::clicked, this, [this] { _show_step(1); });
    connect(next2, &QPushButton::clicked, this, &ForgotPasswordWindow::_check_recovery);
    // Going back runs _show_step too, so step 2 is set up afresh and asks for the recovery word
    // again.
    connect(back3, &QPushButton::clicked, this, [this] { _show_step(2); });
    connect(reset, &QPushButton::clicked, this, &ForgotPasswordWindow::_reset_password);

    // Modality must be set before show to take effect. show returns at once, so the constructor
    // ends while the user is still at step 1.
    setModal(true);
    show();
    activateWindow();
    // Comes last because it needs the dots, the pages and their inputs to exist.
    _show_step(1);
}

// Adds a page with its progress line and title, and returns it for the caller to fill. The stack
// numbers pages in the order they are added, so the calls must run for steps 1, 2 and 3 in turn.
QWidget* ForgotPasswordWindow::build_step(int step, const QString& title) {
    auto* frame = new QWidget(steps_);
    frame->setObjectName(QStringLiteral("recoveryStep%1").arg(step));
    auto* v = new QVBoxLayout(frame);
    v->addWidget(small_label(frame, QStringLiteral("Step %1 of 3").arg(step), theme::MUTED));
    auto* t = new QLabel(title, frame);
    t->setFont(platform::font("Segoe UI", 16, true));
    set_text_role(t, TextRole::Title);
    v->addWidget(t);
    v->addSpacing(10);
    steps_->addWidget(frame);
    return frame;
}

// The single place that changes the visible page. Steps count from 1 while the stack and the dots
// count from 0, so step 2 shows page 1 and highlights dots_[1].
void ForgotPasswordWindow::_show_step(int step) {
    step_ = step;
    steps_->setCurrentIndex(step - 1);
    for (int i = 0; i < 3; ++i)
        dots_[i]->setStyleSheet(
            QString("color: %1;").arg(i == step - 1 ? theme::ON_FILL : theme::ON_BRAND_HINT));
    if (step == 1) {
        username_->setFocus();
    } else if (step == 2) {
        // The word is wiped on each entry, from either direction, while step 1 keeps the user name
        // for correction.
        recovery_->clear();
        recovery_->setFocus();
    } else {
        // Passwords typed earlier and an old problem text do not survive a return to this step.
        new_password_->clear();
        confirm_->clear();
        reset_hint_->clear();
        new_password_->setFocus();
    }
}

void ForgotPasswordWindow::_check_username() {
    guarded(this, "Forgot Password", [this] {
        // Trimming first makes a name of blanks count as missing, and the lookup gets the trimmed
        // name.
        const QString username = QString::fromStdString(util::trim(username_->text().toStdString()));
        if (username.isEmpty()) {
            platform::show_warning(this, "Missing Field", "Please enter your username.");
            return;
        }
        std::optional<std::string> found;
        // Caught here to give lookup failures the "Database Error" title instead of the guard's
        // "Forgot Password".
        try {
            found = session::recovery_find_user(username.toStdString());
        } catch (const std::exception& e) {
            platform::show_error(this, "Database Error", QString::fromStdString(e.what()));
            return;
        }
        if (!found) {
            platform::show_error(this, "Not Found",
                                 QStringLiteral("No account found for username:\n'%1'").arg(username));
            return;
        }
        // Keeps the name as the lookup returned it, not as typed. Editing the field after going
        // back changes nothing until this check passes again.
        verified_username_ = QString::fromStdString(*found);
        recovery_hint_->setText(
            QStringLiteral("Logged in as:  %1\nEnter the recovery word set during registration.")
                .arg(verified_username_));
        _show_step(2);
    });
}

void ForgotPasswordWindow::_check_recovery() {
    guarded(this, "Forgot Password", [this] {
        // Trimmed like the user name, so blanks around the word do not count.
        const std::string word = util::trim(recovery_->text().toStdString());
        if (word.empty()) {
            platform::show_warning(this, "Missing Field", "Please enter your recovery word.");
            return;
        }
        bool matches = false;
        try {
            matches = session::recovery_check_word(verified_username_.toStdString(), word);
        } catch (const std::exception& e) {
            platform::show_error(this, "Database Error", QString::fromStdString(e.what()));
            return;
        }
        if (!matches) {
            platform::show_error(this, "Incorrect",
                                 "Recovery word does not match our records.\nPlease try again.");
            recovery_->clear();
            recovery_->setFocus();
            return;
        }
        // This is the one call that opens step 3, so the new password page is reached only after a
        // match.
        _show_step(3);
    });
}

void ForgotPasswordWindow::_reset_password() {
    guarded(this, "Forgot Password", [this] {
        using session::NewPasswordProblem;
        // Problems go to the hint under the fields and leave the dialog open. Both texts are
        // passed as typed, without the trimming used in the earlier steps.
        switch (session::check_new_password(new_password_->text().toStdString(),
                                            confirm_->text().toStdString())) {
            case NewPasswordProblem::Missing:
                reset_hint_->setText("Both fields are required.");
                return;
            case NewPasswordProblem::TooShort:
                reset_hint_->setText("Password must be at least 6 characters.");
                return;
            case NewPasswordProblem::TooLong:
                reset_hint_->setText(QString::fromStdString(session::secret_too_long_text("password")));
                return;
            case NewPasswordProblem::Mismatch:
                reset_hint_->setText("Passwords do not match. Please try again.");
                // Just the second field is emptied; the first stays, so the user can retype the
                // confirmation alone.
                confirm_->clear();
                confirm_->setFocus();
                return;
            case NewPasswordProblem::None:
                break;
        }
        try {
            // Writes to the account found in step 1, using the same field text that was just
            // checked.
            session::recovery_reset_password(verified_username_.toStdString(),
                                             new_password_->text().toStdString());
        } catch (const std::exception& e) {
            platform::show_error(this, "Database Error", QString::fromStdString(e.what()));
            return;
        }
        platform::show_info(this, "Success",
                            "Password reset successfully!\nYou can now log in with your new password.");
        // With WA_DeleteOnClose this also schedules the deletion, which happens later in the event
        // loop, so the handler can still finish.
        close();
    });
}

// Runs for Cancel, for the close after a reset and for the title bar alike. The parent may be a
// widget inside a window, so its top-level window is the one activated; without a parent nothing
// more happens.
void ForgotPasswordWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Hand the keyboard back to the window underneath, also where no window manager does it.
    if (QWidget* p = parentWidget()) p->window()->activateWindow();
}

}  // namespace bunkhold::ui
