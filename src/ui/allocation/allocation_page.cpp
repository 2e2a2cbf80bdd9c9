/*
 * Collects a student, bed, meal plan, dates, amounts and extra charges into one request and hands
 * it to place_student, which returns the new allocation's id and first fee or throws. A refusal or
 * error leaves through an early return, before the form is cleared. After a success the page logs
 * the outcome, empties the form, loads the students again and calls on_allocated last. A bed given
 * to the constructor is selected shortly afterwards by a timer.
 */
#include "ui/allocation/allocation_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <iostream>

#include "allocation/placement.h"
#include "session/currency.h"
#include "ui/allocation/additional_charges_selector.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/refusal_box.h"
#include "ui/widgets/theme.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"

namespace bunkhold::ui {

AllocationPage::AllocationPage(QWidget* parent, const QString& username, const QString& fixed_student_id,
                               std::optional<std::int64_t> preselected_bed_id,
                               std::function<void(std::int64_t)> on_allocated_callback)
    : StayForm(parent, username, fixed_student_id, RoomBedChooser::Options{}, terms_options(true)),
      on_allocated(std::move(on_allocated_callback)),
      preselected_bed_id_(preselected_bed_id) {
    charges_ = new AdditionalChargesSelector(left_content(), db_);
    left_column()->addWidget(charges_);

    QHBoxLayout* row = action_row();
    allocate_button_ = ui::button(this, "Allocate Room", "allocateButton", ButtonRole::Primary);
    connect(allocate_button_, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { allocate_room(); }); });
    clear_button_ = ui::button(this, "Clear Form", "clearButton", ButtonRole::Secondary);
    connect(clear_button_, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { clear_form(); }); });
    row->addWidget(allocate_button_);
    row->addWidget(clear_button_);
    row->addStretch(1);

    load_lists();
    // The timer fires from the event loop, so the constructor has finished by then; with the page
    // as context, nothing runs if it is destroyed first.
    if (preselected_bed_id_) QTimer::singleShot(200, this, &AllocationPage::_preselect_bed_flow);
    log("Page Opened", "Allocation Page loaded");
}

AllocationPage::~AllocationPage() = default;

// Needs charges_ to exist, as the pointer is not checked. The selector gets the cycle as text, so
// the mandatory picks follow the chosen cycle.
void AllocationPage::on_cycle_change() {
    charges_->apply_mandatory_autoselect(util::cycle_text(cycle()));
}

void AllocationPage::allocate_room() {
    if (!dates_are_valid(this)) return;
    auto refuse = [this](const QString& text, const std::string& detail) {
        platform::show_error(this, "Error", text);
        log("Allocate Failed", detail);
    };
    const auto bed_id = bed_choice();
    if (!chosen_student_) return refuse("Please select a student", "No student selected");
    if (!chosen_room_id()) return refuse("Please select a room", "No room selected");
    if (!bed_id) return refuse("Please select a bed", "No bed selected");
    // Two cases are told apart below: no plan chosen asks for one, while a chosen plan that yields
    // no meal is reported as invalid.
    auto meal = terms_->meal();
    if (!terms_->meal_chosen()) return refuse("Please select a meal plan", "No meal plan selected");
    if (!meal) return platform::show_error(this, "Error", allocation::INVALID_MEAL_TEXT);

    allocation::PlacementRequest in;
    in.student_id = *chosen_student_;
    in.room_id = *chosen_room_id();
    in.bed_id = *bed_id;
    in.bed_status_seen = chooser_->bed_status_seen();
    in.meal_id = meal->meal_id;
    in.allocation_date = terms_->start();
    in.expected_checkout = terms_->checkout();
    in.cycle = cycle();
    // Rent, deposit and stay days are handed over as entered; unlike the edit page, this method
    // does not parse the rent itself.
    in.rent = terms_->rent_text();
    in.deposit = terms_->deposit_text();
    in.stay_days = terms_->stay_days_text();
    in.charges = charges_->picks();
    in.username = ss(username_);

    allocation::PlacementResult done;
    try {
        done = allocation::place_student(db_, in);
    } catch (const allocation::SaveRefused& e) {
        using Kind = allocation::SaveRefused::Kind;
        // The two kinds excluded below concern what was entered, not what is still free, so they
        // need no fresh choices and are not logged as errors here.
        show_refusal(this, e);
        // A bed, booking or student taken from another window: the choices are read again.
        if (e.kind() != Kind::CheckoutBeforeAllocation && e.kind() != Kind::InvalidMeal) {
            log("Allocate Room Error", e.what());
            chooser_->reload();
            // A student placed from another window is no longer offered.
            if (e.kind() == Kind::AlreadyAllocated) load_students();
        }
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Allocation failed: ") + e.what());
        log("Allocate Room Error", e.what());
        return;
    }

    platform::show_info(this, "Success", "Room allocated successfully!");
    set_status("Allocation completed");
    const std::string id = std::to_string(done.allocation_id);
    log("Allocate Room", "Student " + std::to_string(in.student_id) + " allocated to room ID: " +
                             std::to_string(in.room_id) + ", bed ID: " + std::to_string(in.bed_id));
    const allocation::FirstFee& fee = done.first_fee;
    const std::string amount =
        util::money_symbol(session::get_currency()) + " " + util::real_text(fee.amount);
    if (fee.monthly)
        log("Monthly Fee Created",
            fee.month + " " + std::to_string(fee.year) + ", Allocation " + id + ", " + amount);
    else
        log("Daily Fee Created", "Allocation " + id + ", " + amount);
    const std::string context = ss(charges_->context());
    // Trouble with extra charges or their bills arrives as text in the result, not as an
    // exception: the allocation stands and the text goes to the log.
    if (!done.charges_error.empty()) log("Charge Assign Failed (" + context + ")", done.charges_error);
    if (!done.bills_error.empty()) log("Auto Charge Bill Failed (" + context + ")", done.bills_error);
    if (done.charges_assigned > 0)
        platform::show_info(
            this, "Charges Assigned",
            QString("%1 additional charge(s) assigned to student.").arg(done.charges_assigned));

    clear_form();
    load_students();
    // Runs after the placement and the clearing: a room type the chooser still reports is chosen
    // again, and without one nothing happens.
    if (auto type = chooser_->room_type()) chooser_->choose_room_type(type->room_type_id);

    // Comes last, so the callback finds the form already reset, and an error in it cannot make the
    // finished allocation look failed.
    if (on_allocated) guarded_quiet([&] { on_allocated(done.allocation_id); }, [](const QString&) {});
}

void AllocationPage::clear_form() {
    {
        // Clearing a combo box emits change signals, whose handlers would run on a half-cleared
        // form. They are blocked up to the closing brace, and chosen_student_ is therefore reset
        // by hand.
        QSignalBlocker block(student_box_);
        student_box_->clear();
        student_box_->setPlaceholderText(QString());
    }
    chosen_student_.reset();
    search_->clear();
    terms_->clear_meal();
    chooser_->clear();
    terms_->set_rent(0);
    terms_->set_deposit(0);
    const util::Date today = util::Date::today();
    // A daily stay keeps its days from the new allocation date.
    set_dates_quietly(today.str(),
                      today.add_days(cycle() == util::Cycle::Daily ? terms_->stay_days() : 365).str());
    show_student_details(std::nullopt);
    terms_->update_totals();
    set_status("Form cleared");
    log("Clear Form", "Allocation form cleared");
}

void AllocationPage::_preselect_bed_flow() {
    // Goes from room type to room to bed, stopping if the bed is not found or its type cannot be
    // chosen. The timer calls this without guarded, so exceptions are caught here.
    try {
        auto bed = allocation::locate_bed(db_, *preselected_bed_id_);
        if (!bed) return;
        if (!chooser_->choose_room_type(bed->room_type_id)) return;
        chooser_->choose_room(bed->room_id);
        chooser_->choose_bed(bed->bed_id);
        student_box_->setFocus();
        // The box may be hidden or disabled during the delay, hence the checks; as the timer's
        // context, it also cancels the call if destroyed.
        QTimer::singleShot(200, student_box_, [box = student_box_] {
            if (box->isVisible() && box->isEnabled()) box->showPopup();
        });
    } catch (const std::exception& e) {
        std::cout << "Preselect error: " << e.what() << std::endl;
    }
}

}  // namespace bunkhold::ui
