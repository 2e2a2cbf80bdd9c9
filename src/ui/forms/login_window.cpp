/*
 * Builds the login card, checks the typed credentials through the session layer and passes the
 * username to a callback once the login is complete. A click or the Return key runs login(), which
 * reaches proceed() at once or, if the policies are not yet accepted, from the policy dialog's
 * callback. proceed() sets handover_pending_, which holds off further logins and the shortcuts
 * while a one-shot timer runs down to the callback. The flag is not cleared again, so one screen
 * hands over at most once.
 */
#include "ui/forms/login_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/accounts.h"
#include "ui/forms/brand_screen.h"
#include "ui/forms/forgot_password_window.h"
#include "ui/forms/policy_dialog.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/toast.h"

namespace bunkhold::ui {

LoginWindow::LoginWindow(QWidget* parent, std::function<void(const QString&)> on_login_success)
    : QWidget(parent), on_login_success_(std::move(on_login_success)) {
    setObjectName("loginWindow");
    activity::log_action("SYSTEM", "Login Page", "Login page loaded");
    build_ui();
    bind_keys();
}

void LoginWindow::build_ui() {
    QFrame* card = build_brand_screen(this, LOGIN_BRAND, QSize(400, 380));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(30, 20, 30, 20);
    v->addWidget(card_title(card, "User Login"));
    v->addSpacing(10);
    // Each label sits over its input, both centred at the input's width, so their left edges line up.
    auto add_field = [card, v](const QString& text, QLineEdit* input) {
        input->setFixedWidth(platform::char_width(input, 30));
        QLabel* label = card_label(card, text);
        label->setFixedWidth(input->minimumWidth());
        label->setBuddy(input);
        v->addWidget(label, 0, Qt::AlignHCenter);
        v->addWidget(input, 0, Qt::AlignHCenter);
    };
    username_ = card_input(card, "loginUsername");
    add_field("Username", username_);
    password_ = card_input(card, "loginPassword", true);
    add_field("Password", password_);
    v->addSpacing(15);
    login_button_ = card_button(card, "Login", "loginButton", 15);
    v->addWidget(login_button_, 0, Qt::AlignHCenter);

    auto* forgot =
        ui::button(card, "Forgot Password?", "forgotPasswordLink", ButtonRole::Recover, 0, ButtonShape::Text);
    v->addWidget(forgot, 0, Qt::AlignHCenter);
    v->addStretch(1);

    connect(login_button_, &QPushButton::clicked, this, &LoginWindow::login);
    connect(forgot, &QPushButton::clicked, this, &LoginWindow::open_forgot_password);

    // The filter sees Up and Down before the line edits do.
    username_->installEventFilter(this);
    password_->installEventFilter(this);
    setFocusProxy(username_);
    username_->setFocus();
}

void LoginWindow::bind_keys() {
    auto bind = [this](const QKeySequence& keys, const std::function<void()>& action) {
        auto* s = new QShortcut(keys, this);
        // This context lets a key fire even while another window of the program is active, so the
        // state is tested at each press through keys_active().
        s->setContext(Qt::ApplicationShortcut);
        // The action is copied into the lambda, because the parameter is gone by the time a key is
        // pressed.
        connect(s, &QShortcut::activated, this, [this, action] {
            if (keys_active()) action();
        });
    };
    bind(QKeySequence(Qt::ALT | Qt::Key_U), [this] { username_->setFocus(Qt::ShortcutFocusReason); });
    bind(QKeySequence(Qt::ALT | Qt::Key_P), [this] { password_->setFocus(Qt::ShortcutFocusReason); });
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are bound.
    bind(QKeySequence(Qt::Key_Return), [this] { login(); });
    bind(QKeySequence(Qt::Key_Enter), [this] { login(); });
}

bool LoginWindow::keys_active() const {
    // An open dialog is a window of its own, so it fails the last test and Return pressed there
    // does not start a login.
    return !handover_pending_ && isVisible() && QApplication::activeWindow() == window();
}

void LoginWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The screen's keys need an active window; after a message box closed without a window manager to
    // hand the focus back, nothing of the program would be active.
    if (!QApplication::activeWindow()) window()->activateWindow();
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == username_ && key->key() == Qt::Key_Down) {
            password_->setFocus(Qt::TabFocusReason);
            // Returning true ends the event here, so the line edit does not handle the key as
            // well.
            return true;
        }
        if (watched == password_ && key->key() == Qt::Key_Up) {
            username_->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LoginWindow::login() {
    // The button stays enabled during the hand-over, so a click in that time is dropped here.
    if (handover_pending_) return;
    guarded(this, "Login", [this] {
        session::LoginResult result;
        try {
            result = session::attempt_login(username_->text().toStdString(), password_->text().toStdString());
        } catch (const std::exception& e) {
            // A failed attempt leaves result without an answer, so the login ends here before its
            // status is read.
            platform::show_error(this, "Database Error", QString::fromStdString(e.what()));
            return;
        }
        switch (result.status) {
            case session::LoginStatus::MissingFields:
                platform::show_warning(this, "Warning", "Please enter both username and password.");
                return;
            // Both cases give the same message, so the screen does not show whether the username
            // exists.
            case session::LoginStatus::UnknownUser:
            case session::LoginStatus::WrongPassword:
                platform::show_error(this, "Login Failed", "Invalid username or password.");
                return;
            case session::LoginStatus::LoggedIn:
                break;
        }
        const QString username = QString::fromStdString(result.username);
        const QString role = QString::fromStdString(result.role);
        if (result.policy_accepted) {
            proceed(username, role);
        } else {
            // The hand-over waits for the acceptance; the dialog blocks this screen meanwhile.
            QPointer<LoginWindow> self(this);
            // The dialog shows itself and is deleted on closing, so no pointer to it is kept. Its
            // callback runs after login() has returned and therefore holds copies of the name and
            // role; self reads as null if this screen is gone by then.
            new PolicyDialog(parentWidget(), username, [self, username, role] {
                if (self) self->proceed(username, role);
            });
        }
    });
}

void LoginWindow::proceed(const QString& username, const QString& role) {
    if (handover_pending_) return;
    handover_pending_ = true;
    show_toast(this, QStringLiteral("Login Successful! Welcome %1 (%2)").arg(username, role), TOAST_MS);
    // With this as the context object, the call is dropped if the screen is destroyed during the
    // wait. The wait is 1000 ms, 500 ms less than the time given to the toast.
    QTimer::singleShot(HANDOVER_MS, this, [this, username] {
        guarded(this, "Login", [this, username] {
            if (on_login_success_) on_login_success_(username);
        });
    });
}

void LoginWindow::open_forgot_password() {
    guarded(this, "Forgot Password", [this] { new ForgotPasswordWindow(window()); });
}

}  // namespace bunkhold::ui
