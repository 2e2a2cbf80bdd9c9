/*
 * Builds a small dialog that takes a token, looks it up and either explains why it cannot go on or
 * passes the result to the caller's callback. The constructor lays out the form and shows it at
 * once; the button and the Return key both lead to look_up. That method opens its own database
 * connection for each try, so the dialog holds nothing but the callback and two widgets between
 * tries.
 */
#include "ui/room_map/fulfill_token_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/db.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

FulfillTokenDialog::FulfillTokenDialog(QWidget* parent, const QString& preset,
                                       std::function<void(const room_map::TokenLookup&)> on_found)
    : QDialog(parent), on_found_(std::move(on_found)) {
    setObjectName("fulfillTokenDialog");
    setWindowTitle("Fulfill Token");
    setModal(true);
    // The dialog deletes itself, so it has to be created with new and not kept by the caller past
    // its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(380, 190);
    setStyleSheet(QString("QDialog#fulfillTokenDialog { background: %1; }").arg(theme::SURFACE));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(6);
    auto* heading = new QLabel(QStringLiteral("🎫  Fulfill Token"), this);
    heading->setFont(platform::font("Arial", 13, true));
    set_text_role(heading, TextRole::Title);
    layout->addWidget(heading);
    auto* prompt = new QLabel("Enter the token number:", this);
    prompt->setFont(platform::font("Arial", 10));
    set_text_role(prompt, TextRole::Secondary);
    layout->addWidget(prompt);

    entry_ = new QLineEdit(preset, this);
    entry_->setObjectName("tokenEntry");
    // A token is decimal digits; the hint lets an on-screen keyboard offer them.
    entry_->setInputMethodHints(Qt::ImhDigitsOnly);
    entry_->setFont(platform::font("Arial", 14, true));
    entry_->setAlignment(Qt::AlignCenter);
    prompt->setBuddy(entry_);
    layout->addWidget(entry_);

    message_ = text_label(this);
    message_->setObjectName("tokenMessage");
    message_->setFont(platform::font("Arial", 9));
    message_->setStyleSheet(QString("color: %1;").arg(theme::DANGER_STRONG));
    layout->addWidget(message_);

    auto* button = ui::button(this, QStringLiteral("Look up  →"), "lookUpButton", ButtonRole::Booking);
    button->setFont(platform::font("Arial", 10, true));
    // QDialog clicks an auto-default button on Return; together with returnPressed that would run
    // look_up twice for one key press.
    button->setAutoDefault(false);
    layout->addWidget(button, 0, Qt::AlignRight);

    connect(button, &QPushButton::clicked, this, &FulfillTokenDialog::look_up);
    connect(entry_, &QLineEdit::returnPressed, this, &FulfillTokenDialog::look_up);

    if (parent) {
        // Needs the fixed size set above, since rect() is the dialog's own. Over a 1000 x 800
        // window at (100, 50) the centres are (599, 449) and (189, 94), so the dialog moves to
        // (410, 355).
        const QRect over = parent->window()->geometry();
        move(over.center() - rect().center());
    }
    show();
    entry_->setFocus();
    entry_->setCursorPosition(int(entry_->text().size()));
}

void FulfillTokenDialog::look_up() {
    // Declared outside the lambda so the result outlives the connection. When guarded returns
    // false the dialog stays open and its message line is left as it was.
    room_map::TokenLookup found;
    if (!guarded(this, "Error", [&] {
            auto db = store::connect_db();
            found = room_map::look_up_token(db, ss(entry_->text()));
        }))
        return;
    const std::string message = room_map::token_message(found);
    if (!message.empty()) {
        message_->setText(qs(message));
        return;
    }
    // The window that fulfils the token opens after this dialog has gone.
    auto on_found = on_found_;
    // Closing leads to the dialog's deletion, so from here on only the local copies of the
    // callback and the result are used, no member.
    close();
    if (on_found) on_found(found);
}

}  // namespace bunkhold::ui
