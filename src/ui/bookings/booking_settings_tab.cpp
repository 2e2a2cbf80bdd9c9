/*
 * Edits two stored booking settings as free text and leaves the cleaning to the save. The
 * constructor fills both fields from the database through the page's connection, and the spin box
 * keeps its value as plain text, not as a number. On a save the raw texts go to the bookings code,
 * which returns the values it stored, and those go into the activity log.
 */
#include "ui/bookings/booking_settings_tab.h"

#include <QAbstractSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>

#include "activity/log_store.h"
#include "bookings/booking_settings.h"
#include "session/currency.h"
#include "ui/bookings/booking_style.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

using namespace booking_style;

namespace {
QLabel* hint(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    set_text_role(l, TextRole::Hint);
    return l;
}
// The token length as typed: any text is kept until the save cleans it, so a typed 2 is saved as 3 and
// not held back as it is typed. The arrows step a whole number within the allowed lengths.
class TokenLengthSpin : public QAbstractSpinBox {
public:
    TokenLengthSpin(QWidget* parent, const QString& text) : QAbstractSpinBox(parent) {
        lineEdit()->setText(text);
    }

    // Accepting every text lets an empty or half-typed length stand while the user is still
    // typing.
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
    // Left empty so that Qt does not rewrite the text when editing ends.
    void fixup(QString&) const override {}

    void stepBy(int steps) override {
        // The step starts from the cleaned length, not from the raw text. With 3 as the lowest
        // length, a typed 2 counts as 3, so one step up gives 4.
        const int from = bookings::clamp_token_length(ss(text()));
        // The step can be larger than one, as Page Up and Page Down move a Qt spin box by ten, so
        // the sum is clamped again.
        lineEdit()->setText(QString::number(
            std::clamp(from + steps, bookings::MIN_TOKEN_LENGTH, bookings::MAX_TOKEN_LENGTH)));
        lineEdit()->selectAll();
    }

protected:
    // Judges the arrows by the cleaned value as well, so they agree with stepBy. A typed 2 counts
    // as 3, which turns the down arrow off and leaves the up arrow on.
    StepEnabled stepEnabled() const override {
        const int value = bookings::clamp_token_length(ss(text()));
        StepEnabled enabled = StepNone;
        if (value > bookings::MIN_TOKEN_LENGTH) enabled |= StepDownEnabled;
        if (value < bookings::MAX_TOKEN_LENGTH) enabled |= StepUpEnabled;
        return enabled;
    }
};

}  // namespace

BookingSettingsTab::BookingSettingsTab(QWidget* parent, SQLite::Database& db, const QString& username)
    : QWidget(parent), db_(db), username_(username) {
    setObjectName("bookingSettingsTab");
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox("Booking Settings", this);
    box->setObjectName("bookingSettingsBox");
    box->setStyleSheet(QString("#bookingSettingsBox { background: %1; }").arg(theme::SURFACE));
    auto* grid = new QGridLayout(box);

    length_ = new TokenLengthSpin(box, qs(bookings::get_setting(db_, bookings::TOKEN_LENGTH_KEY, "6")));
    length_->setObjectName("tokenLengthSpin");
    // The width is counted in characters of the field's own font, so it follows the font in use.
    length_->setFixedWidth(platform::char_width(length_, 8));
    auto* length_label = new QLabel("Booking Token Length (digits):", box);
    length_label->setBuddy(length_);
    grid->addWidget(length_label, 0, 0);
    grid->addWidget(length_, 0, 1);
    grid->addWidget(hint(box, "(used for both student & walk-in tokens)"), 0, 2);

    advance_ = new QLineEdit(qs(bookings::get_setting(db_, bookings::DEFAULT_ADVANCE_KEY, "0")), box);
    advance_->setObjectName("defaultAdvanceEntry");
    advance_->setFixedWidth(platform::char_width(advance_, 14));
    auto* advance_label = text_label(qs("Default Advance Amount (" + session::get_currency() + "):"), box);
    advance_label->setBuddy(advance_);
    grid->addWidget(advance_label, 1, 0);
    grid->addWidget(advance_, 1, 1);
    grid->addWidget(hint(box, "(pre-filled in every Booking window)"), 1, 2);

    auto* save = booking_style::button(box, QStringLiteral("💾 Save Booking Settings"), "saveSettingsButton",
                                       ButtonRole::Success);
    grid->addWidget(save, 2, 0, 1, 2, Qt::AlignLeft);
    // Column 3 holds nothing and takes the spare width, which keeps labels, fields and hints
    // together on the left.
    grid->setColumnStretch(3, 1);
    connect(save, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { _save_booking_settings(); }); });
    layout->addWidget(box);
    layout->addStretch(1);
}

// A failed save is printed, shown and ends here, so neither the log entry nor the success message
// can follow it. The log uses the returned values because the typed text may differ from what was
// stored: a typed 2 is logged as token_length=3.
void BookingSettingsTab::_save_booking_settings() {
    bookings::SavedBookingSettings saved;
    try {
        saved = bookings::save_booking_settings(db_, ss(length_->text()), ss(advance_->text()));
    } catch (const std::exception& e) {
        std::cout << "[Settings save] " << e.what() << std::endl;
        platform::show_error(this, "Error",
                             QString("Booking settings could not be saved: ") + QString::fromUtf8(e.what()));
        return;
    }
    activity::log_action(
        ss(username_), "Save Booking Settings",
        "token_length=" + std::to_string(saved.token_length) + ", default_advance=" + saved.default_advance);
    platform::show_info(this, "Saved", "Booking settings saved successfully!");
}

}  // namespace bunkhold::ui
