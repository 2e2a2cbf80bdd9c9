/*
 * Runs the form that assigns a charge to an allocation or, when given a student_charge_id, edits
 * an existing assignment. The constructor loads the charge types and any stored values, and
 * type_chosen then adapts the amount and the billing option to the chosen type. save checks the
 * input and takes one of two paths: a new charge goes straight to the charge engine, while an edit
 * passes through update_existing, after a question if the amount changed. Both paths meet in
 * finish, which records the event, tells the opener and closes the window.
 */
#include "ui/charges/assign_charge_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "charges/charge_engine.h"
#include "session/role_menus.h"
#include "session/state.h"
#include "ui/charges/charges_style.h"
#include "ui/charges/propagate_dialog.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

using namespace charges_ui;

AssignChargeDialog::AssignChargeDialog(QWidget* parent_tab, const QString& username,
                                       std::int64_t allocation_id, std::function<void()> on_saved,
                                       std::optional<std::int64_t> student_charge_id)
    : QDialog(parent_tab),
      allocation_id_(allocation_id),
      on_saved_(std::move(on_saved)),
      student_charge_id_(student_charge_id),
      username_(username) {
    const bool editing = student_charge_id_.has_value();
    setObjectName("assignChargeDialog");
    setWindowTitle(editing ? "Edit Charge" : "Assign Charge");
    setModal(true);
    setFixedSize(480, 500);
    setAttribute(Qt::WA_DeleteOnClose);
    use_background(this);

    // Stays empty for a new charge, and the block that fills in the stored values is then skipped.
    std::optional<charges::Assignment> stored;
    guarded(this, TITLE, [&] {
        types_ = charges::active_charge_types();
        if (editing) stored = charges::find_assignment(*student_charge_id_);
    });

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);
    int row = 0;
    // With a label, the field goes in the second column beside it. Without one, as for the check
    // boxes, the field starts in the first column and spans both.
    auto add = [&](const QString& label, QWidget* field) {
        if (!label.isEmpty()) grid->addWidget(bold_label(this, label, field), row, 0, Qt::AlignLeft);
        grid->addWidget(field, row, label.isEmpty() ? 0 : 1, 1, label.isEmpty() ? 2 : 1);
        ++row;
    };
    type_ = new QComboBox(this);
    type_->setObjectName("typeChoice");
    // Entries are added in the order of types_, so the index in the choice is also the index in
    // types_. type_chosen, save and the loop over the stored type rely on this, so do not sort or
    // filter one without the other.
    for (const auto& t : types_)
        type_->addItem(qs(t.name + " (" + t.billing_type + ")"), qlonglong(t.charge_type_id));
    // No type is preselected, so a new charge needs a deliberate choice; save refuses while the
    // index is -1.
    type_->setCurrentIndex(-1);
    add("Charge Type", type_);
    amount_ = new QLineEdit(this);
    amount_->setObjectName("amountEntry");
    add("Amount / Unit", amount_);
    start_ = new DateField(this);
    start_->setObjectName("startDate");
    add("Start Date", start_);
    end_ = new DateField(this);
    end_->setObjectName("endDate");
    add("End Date (optional)", end_);
    no_end_ = new QCheckBox("No end date (recurring)", this);
    no_end_->setObjectName("noEndCheck");
    no_end_->setChecked(true);
    add({}, no_end_);
    notes_ = new QLineEdit(this);
    notes_->setObjectName("notesEntry");
    add("Notes", notes_);
    bill_now_ = new QCheckBox("Generate bill now (for current month)", this);
    bill_now_->setObjectName("billNowCheck");
    // Disabled until type_chosen finds a type that may be billed at once. When editing it stays
    // disabled.
    bill_now_->setEnabled(false);
    add({}, bill_now_);

    if (stored) {
        // Remembered so that save can tell whether the user changed the amount.
        stored_amount_ = stored->amount_per_unit;
        for (int i = 0; i < int(types_.size()); ++i)
            if (types_[size_t(i)].charge_type_id == stored->charge_type_id) {
                type_->setCurrentIndex(i);
                // The type is fixed once assigned: update_existing passes no type to the engine.
                type_->setEnabled(false);
            }
        amount_->setText(qs(util::real_text(stored->amount_per_unit)));
        if (util::Date::parse(stored->start_date)) start_->set_text(qs(stored->start_date));
        if (stored->end_date) {
            end_->set_text(qs(*stored->end_date));
            no_end_->setChecked(false);
        }
        notes_->setText(qs(stored->notes));
    }
    // Connected after the selection above, so choosing the stored type in code does not run
    // type_chosen, which would put in the type's default amount.
    connect(type_, &QComboBox::currentIndexChanged, this, &AssignChargeDialog::type_chosen);

    layout->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* save_button = ui::button(this, QStringLiteral("💾 Save"), "saveChargeButton", ButtonRole::Success, 0,
                                   ButtonShape::Flat);
    auto* cancel_button =
        ui::button(this, "Cancel", "cancelChargeButton", ButtonRole::Secondary, 0, ButtonShape::Flat);
    buttons->addWidget(save_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(save_button, &QPushButton::clicked, this, [this] { guarded(this, TITLE, [this] { save(); }); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);

    centre_on_screen(this);
    show();
}

// Choosing a type replaces whatever stands in the amount field with the default of that type. An
// index outside types_, such as -1 for no choice, changes nothing.
void AssignChargeDialog::type_chosen() {
    const int i = type_->currentIndex();
    if (i < 0 || i >= int(types_.size())) return;
    const charges::ChargeTypeChoice& t = types_[size_t(i)];
    amount_->setText(qs(util::real_text(t.default_amount)));
    // Billing at once is a bill action: it follows the role rule of the charges page.
    const bool may_bill = !student_charge_id_ && util::iequals(t.billing_type, charges::BILLING_FIXED) &&
                          session::may_handle_charges(session::current_role());
    // The tick is removed as well, since a disabled check box keeps its state and save reads
    // isChecked(). Otherwise, going from a fixed type to another one could still ask for a bill.
    if (!may_bill) bill_now_->setChecked(false);
    bill_now_->setEnabled(may_bill);
}

// Input errors are shown and leave the dialog open. The dates and the amount are read before the
// paths for editing and assigning part, so both get the same checks.
void AssignChargeDialog::save() {
    if (!dates_are_valid(this)) return;
    double amount = 0;
    try {
        amount = charges::read_assignment_amount(ss(amount_->text()));
    } catch (const Error& e) {
        platform::show_error(this, TITLE, qs(e.what()));
        return;
    }
    charges::AssignmentInput input;
    input.amount_per_unit = amount;
    input.start_date = ss(start_->text());
    // When "No end date" is ticked, the end date stays unset, whatever the date field shows.
    if (!no_end_->isChecked()) input.end_date = ss(end_->text());
    input.notes = util::trim(ss(notes_->text()));

    if (student_charge_id_) {
        // The small tolerance ignores rounding noise in the doubles. Retyping 1500 as 1500.00
        // gives a difference of 0 and no question; 1500.01 differs by 0.01 and asks.
        if (std::fabs(amount - stored_amount_) > 0.000001) {
            const QString msg = QString("Amount changed from %1 to %2.\n\nApply this to:")
                                    .arg(qs(util::plain(stored_amount_)), qs(util::plain(amount)));
            // The update happens in the callback, so save has nothing left to do and returns.
            // input is copied because it is a local. Cancelling saves nothing and leaves this
            // dialog open; otherwise the answer decides whether update_existing reprices.
            new PropagateDialog(
                this, "Apply Amount Change", msg, false, [this, input](PropagateDialog& answer) {
                    if (answer.cancelled()) return;
                    guarded(this, TITLE, [&] { update_existing(input, answer.apply_current()); });
                });
            return;
        }
        // The amount is unchanged, so there is nothing to reprice, but the dates and notes are
        // still saved.
        update_existing(input, false);
        return;
    }

    const int i = type_->currentIndex();
    if (i < 0 || i >= int(types_.size())) {
        platform::show_error(this, TITLE, "Choose a charge type.");
        return;
    }
    charges::ChargeAssigned assigned;
    try {
        assigned = charges::assign_charge(allocation_id_, types_[size_t(i)].charge_type_id, input,
                                          bill_now_->isChecked());
    } catch (const std::exception& e) {
        platform::show_error(this, TITLE, "Save failed:\n" + qs(e.what()));
        return;
    }
    // The charge is stored even though its bill failed, so this is a warning and the dialog still
    // finishes. Leaving it open would invite a second save of the same charge.
    if (assigned.bill_failure)
        platform::show_warning(this, TITLE,
                               "Charge saved, but bill generation failed:\n" + qs(*assigned.bill_failure));
    finish(amount);
}

// Needs student_charge_id_ to be set, which save tests before both calls. On failure the dialog
// stays open with its input.
void AssignChargeDialog::update_existing(const charges::AssignmentInput& input, bool reprice) {
    try {
        charges::update_assignment(*student_charge_id_, input, reprice);
    } catch (const std::exception& e) {
        platform::show_error(this, TITLE, "Save failed:\n" + qs(e.what()));
        return;
    }
    finish(input.amount_per_unit);
}

// Runs only after a successful write. The opener's callback has its own quiet guard because the
// charge is already saved. close() comes last, as it also leads to the deletion of this dialog.
void AssignChargeDialog::finish(double amount) {
    charges::record_charge_assigned(allocation_id_, ss(type_->currentText()), amount, ss(username_));
    guarded_quiet([this] {
        if (on_saved_) on_saved_();
    });
    close();
}

}  // namespace bunkhold::ui
