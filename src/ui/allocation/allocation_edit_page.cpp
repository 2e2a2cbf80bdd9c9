/*
 * Turns an existing stay's record into form values, and the edited form back into a set of changes
 * to save. The constructor loads the choices and then fills the form from record_, which is also
 * the baseline for Reset and for the rent difference. Saving checks the form, collects the
 * changes, asks for confirmation, writes, logs and then runs on_saved. When the rent has risen, a
 * voucher dialog comes in between, and on_saved waits until it closes.
 */
#include "ui/allocation/allocation_edit_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "session/currency.h"
#include "ui/allocation/rent_voucher_dialog.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {

RoomBedChooser::Options chooser_for(const allocation::AllocationSummary& record) {
    RoomBedChooser::Options o;
    o.own_room_id = record.room_id;
    o.current_bed_id = record.bed_id;
    return o;
}

}  // namespace

// Must stay static: its result is an argument to the StayForm constructor, so no member of this
// page exists yet when it runs.
StayTermsEditor::Options AllocationEditPage::edit_terms() {
    StayTermsEditor::Options o = terms_options(false);
    // A stored rent holds the meal plan's price, so another plan gives another rent.
    o.rent_includes_meal = true;
    return o;
}

AllocationEditPage::AllocationEditPage(QWidget* parent, const QString& username,
                                       const QString& fixed_student_id,
                                       const allocation::AllocationSummary& record,
                                       std::function<void(std::int64_t)> on_saved_callback)
    : StayForm(parent, username, fixed_student_id, chooser_for(record), edit_terms()),
      on_saved(std::move(on_saved_callback)),
      record_(record) {
    QHBoxLayout* row = action_row();
    save_button_ = ui::button(this, "Save Changes", "saveChangesButton", ButtonRole::Primary);
    connect(save_button_, &QPushButton::clicked, this,
            [this] { guarded(this, "Edit Allocation", [this] { _save_edit_changes(); }); });
    reset_button_ = ui::button(this, "Reset", "resetButton", ButtonRole::Secondary);
    connect(reset_button_, &QPushButton::clicked, this,
            [this] { guarded(this, "Edit Allocation", [this] { _apply_edit_defaults(); }); });
    row->addWidget(save_button_);
    row->addWidget(reset_button_);
    row->addStretch(1);

    // The advance is shown in the total only.
    terms_->set_advance(record_.advance_paid);
    load_lists();
    try {
        _apply_edit_defaults();
    } catch (const std::exception& e) {
        log("Edit Allocation Prefill Error", e.what());
    }
    log("Page Opened", "Allocation Page loaded");
}

AllocationEditPage::~AllocationEditPage() = default;

// Each step runs through guarded_quiet with an empty error handler, so that a bad value in one
// does not hold up the others. Rent and deposit come after the meal and the room, so that the
// stored amounts are written last, and the totals follow once the inputs are in place.
void AllocationEditPage::_apply_edit_defaults() {
    const allocation::AllocationSummary& r = record_;
    auto step = [](const std::function<void()>& body) { guarded_quiet(body, [](const QString&) {}); };

    step([&] { terms_->set_cycle(util::read_cycle(r.payment_cycle)); });
    // The dates give a daily stay back its own day count.
    step([&] {
        // Only the first ten characters are used, so "2030-05-10 09:15:00" gives "2030-05-10"; an
        // empty value stays empty, because substr does not throw at position 0.
        set_dates_quietly(r.allocation_date.substr(0, 10), r.expected_checkout_date.substr(0, 10));
        terms_->days_from_dates();
    });
    step([&] { terms_->choose_meal(r.meal_id); });
    step([&] {
        // The room type is looked up from the bed, and the return leaves this step only. No bed is
        // chosen here; the chooser got the record's bed through chooser_for.
        auto where = allocation::locate_bed(db_, r.bed_id);
        if (!where || !chooser_->choose_room_type(where->room_type_id)) return;
        chooser_->choose_room(r.room_id);
    });
    step([&] {
        terms_->set_rent(r.rent_amount);
        terms_->set_deposit(r.security_deposit);
    });
    step([&] { terms_->update_totals(); });
    // The payment cycle of a stay is fixed; the choice only shows it.
    terms_->lock_cycle();
}

void AllocationEditPage::_save_edit_changes() {
    if (!dates_are_valid(this)) return;
    const QString title = "Edit Allocation";
    const auto bed_id = bed_choice();
    if (!bed_id) return platform::show_error(this, title, "Please select a bed.");
    if (!terms_->meal_chosen()) return platform::show_error(this, title, "Please select a meal plan.");
    if (!chosen_room_id()) return platform::show_error(this, title, "Please select a room.");

    const allocation::AllocationSummary record = record_;
    auto fail = [this, &title](const std::string& error) {
        platform::show_error(this, title, qs("Failed to save changes: " + error));
        log("Edit Allocation Error", error);
    };

    allocation::EditChanges changes;
    std::string meal_entry;
    try {
        auto meal = terms_->meal();
        if (!meal) return platform::show_error(this, title, "Invalid meal plan.");
        meal_entry = ss(terms_->meal_entry());
        const std::string rent_text = util::trim(terms_->rent_text());
        changes.room_id = *chosen_room_id();
        changes.bed_id = *bed_id;
        changes.meal_id = meal->meal_id;
        // A blank rent counts as 0, and other text goes through read_amount; an exception here
        // ends in fail before anything is written.
        changes.rent = rent_text.empty() ? 0.0 : allocation::read_amount(rent_text, "Rent Amount");
        changes.expected_checkout = terms_->checkout();
        changes.allocation_date = terms_->start();
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    const std::string sym = session::get_currency();
    const double diff = allocation::rent_difference(record.rent_amount, changes.rent);
    std::string question = "Save these allocation changes?\n\nRoom/Bed \u2192 Room " +
                           std::to_string(changes.room_id) + " / Bed " + std::to_string(changes.bed_id) +
                           "\nMeal     \u2192 " + meal_entry + "\nRent     \u2192 " +
                           util::money_plain(sym, changes.rent) + "\n";
    if (allocation::rent_changed(diff))
        question += "Rent change: " + util::money_symbol(sym) + " " + allocation::signed_cents(diff) + "\n";
    question += "Expected Checkout \u2192 " + changes.expected_checkout;
    if (!platform::ask_yes_no(this, "Confirm", qs(question))) return;

    allocation::EditResult result;
    try {
        // The allocation:: prefix is needed, because the bare name would find this class's own
        // method.
        result = allocation::_save_edit_changes(db_, record, changes, ss(username_));
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    log("Edit Allocation",
        allocation::edit_log_details(record, result, meal_entry, changes.expected_checkout));
    platform::show_info(this, "Saved", "Allocation updated successfully.");

    const std::int64_t id = record.allocation_id;
    // Holds its own copy of the id, since it may run after this method has returned. The changes
    // are already saved by then, so an error from on_saved is not shown as a failed save.
    auto finish = [this, id] {
        if (on_saved) guarded_quiet([&] { on_saved(id); }, [](const QString&) {});
    };
    // Only a rise of at least one cent offers a voucher; a lower rent is saved as it is.
    if (diff > 0.009) {
        // The limit sits under 0.01 so that binary rounding cannot hide a one-cent rise; going
        // from 500 to 550 gives 50 and opens the dialog. The return keeps finish from running
        // twice, as the dialog calls it on closing. If opening throws, finish runs at once
        // instead.
        try {
            _prompt_rent_diff_voucher(record, result.old_rent, result.new_rent, diff, finish);
            return;
        } catch (const std::exception& e) {
            log("Voucher Prompt Error", e.what());
        }
    }
    finish();
}

void AllocationEditPage::_prompt_rent_diff_voucher(const allocation::AllocationSummary& alloc,
                                                   double old_rent, double new_rent, double diff,
                                                   std::function<void()> done) {
    auto* dialog = new RentAdjustmentVoucherDialog(this, alloc, old_rent, new_rent, diff, username_);
    // open() returns at once, so done hangs on finished, which Qt emits for accept and reject
    // alike. With the page as context, Qt drops the connection when the page is destroyed.
    connect(dialog, &QDialog::finished, this, [done = std::move(done)] {
        if (done) done();
    });
    dialog->move(mapToGlobal(QPoint(80, 80)));
    dialog->open();
}

}  // namespace bunkhold::ui
