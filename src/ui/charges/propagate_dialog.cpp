/*
 * Asks how far a changed amount should reach and hands the answer to a callback. The constructor
 * builds the radio groups, places the dialog and shows it without waiting, so the opener continues
 * at once and learns the result through on_close. Apply copies the choices into the members before
 * closing; other ways of closing leave cancelled_ true.
 */
#include "ui/charges/propagate_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

#include "ui/charges/charges_style.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/plain_text.h"

namespace bunkhold::ui {

using namespace charges_ui;

PropagateDialog::PropagateDialog(QWidget* parent, const QString& title, const QString& msg, bool show_scope,
                                 std::function<void(PropagateDialog&)> on_close)
    : QDialog(parent), on_close_(std::move(on_close)), show_scope_(show_scope) {
    setObjectName("propagateDialog");
    setWindowTitle(title);
    setModal(true);
    setFixedSize(480, 320);
    // The dialog deletes itself after closing, so the callback must take what it needs from the
    // reference and not keep it.
    setAttribute(Qt::WA_DeleteOnClose);
    use_background(this);
    // Without the scope question the answer is "also_existing" from the start, even after Cancel,
    // so cancelled() has to be checked first.
    if (!show_scope_) scope_ = "also_existing";

    auto* layout = new QVBoxLayout(this);
    auto* message = text_label(msg, this);
    message->setObjectName("propagateMessage");
    message->setFont(platform::font("Arial", 10));
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setWordWrap(true);
    layout->addWidget(message);

    // Each group gets its own box, and the radio buttons are children of that box. Qt makes
    // buttons with the same parent exclude each other, so the two questions are answered
    // independently.
    auto radio_group = [&](const QString& heading, const char* name) {
        auto* box = new QGroupBox(heading, this);
        box->setObjectName(name);
        auto* v = new QVBoxLayout(box);
        layout->addWidget(box);
        return std::pair{box, v};
    };
    if (show_scope_) {
        auto [box, v] = radio_group(" Apply to ", "scopeGroup");
        new_only_ = new QRadioButton("New students only (going forward)", box);
        new_only_->setObjectName("newOnlyRadio");
        new_only_->setChecked(true);
        also_existing_ = new QRadioButton("Existing students too (update their active charges)", box);
        also_existing_->setObjectName("alsoExistingRadio");
        v->addWidget(new_only_);
        v->addWidget(also_existing_);
    }
    auto [current, cv] = radio_group(" Current month ", "currentMonthGroup");
    upcoming_only_ = new QRadioButton("Only upcoming months (leave current month as-is)", current);
    upcoming_only_->setObjectName("upcomingOnlyRadio");
    upcoming_only_->setChecked(true);
    also_current_ = new QRadioButton("Also update the current month's unpaid bill", current);
    also_current_->setObjectName("alsoCurrentRadio");
    cv->addWidget(upcoming_only_);
    cv->addWidget(also_current_);

    layout->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* apply_button = ui::button(this, "Apply", "applyButton", ButtonRole::Success, 0, ButtonShape::Flat);
    auto* cancel_button =
        ui::button(this, "Cancel", "cancelButton", ButtonRole::Secondary, 0, ButtonShape::Flat);
    buttons->addWidget(apply_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(apply_button, &QPushButton::clicked, this, &PropagateDialog::apply);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    // Every way of closing ends here once; the opener then reads the answer.
    connect(this, &QDialog::finished, this, [this] {
        // The callback is taken out of the member before it runs, so a second finished signal
        // finds nothing to call; an empty callback is skipped.
        if (auto done = std::exchange(on_close_, nullptr)) done(*this);
    });

    centre_on_screen(this);
    show();
}

// The members are set before accept(), because accept() emits finished and the callback reads them
// there.
void PropagateDialog::apply() {
    // show_scope_ is tested first: without the scope group also_existing_ is null and must not be
    // touched.
    scope_ = (!show_scope_ || also_existing_->isChecked()) ? "also_existing" : "new_only";
    apply_current_ = also_current_->isChecked();
    cancelled_ = false;
    accept();
}

}  // namespace bunkhold::ui
