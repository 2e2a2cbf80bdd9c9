/*
 * Builds and runs the form that turns a student's booking into an allocation dated today, both
 * embedded and as a modal pop-up. _init_logic loads the booking, builds the widgets from it, fills
 * the lists and computes the first totals; a false result makes the container remove itself. _save
 * gathers the choices of the terms editor, the room chooser and the charge lines into one request
 * for place_student and closes the form on success. Saving and cancelling both end in _close,
 * which runs once and picks its callback by saved_. The widgets are wired to each other through
 * callbacks, so the order in which they are built matters.
 */
#include "ui/allocation/allocate_now_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "allocation/placement.h"
#include "session/currency.h"
#include "store/db.h"
#include "ui/allocation/additional_charges_selector.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/acting_user.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/refusal_box.h"
#include "ui/widgets/room_bed_chooser.h"
#include "ui/widgets/stay_terms_editor.h"
#include "ui/widgets/theme.h"
#include "util/clock.h"
#include "util/cycle.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {

QString sym() {
    return qs(session::get_currency());
}
// Blank text counts as missing, so "  " shows as "-"; other text is shown as stored, with its
// outer spaces kept.
QString or_dash(const std::string& v) {
    return util::trim(v).empty() ? QStringLiteral("-") : qs(v);
}

}  // namespace

// Opens the connection and sets up the empty frame only. The chooser and the charge section are
// later handed this same db_, and the container must still call _init_logic to get any content.
AllocateNowForm::AllocateNowForm(QWidget* parent, bool embedded)
    : QFrame(parent), db_(store::connect_direct()) {
    setObjectName(embedded ? "allocateNowFrame" : "allocateNowForm");
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector uses the object name set above, so the background applies to this frame and is
    // not inherited by the widgets inside it.
    setStyleSheet(QString((QString("#%1 { background: ") + theme::BACKGROUND + "; }")).arg(objectName()));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

AllocateNowForm::~AllocateNowForm() = default;

void AllocateNowForm::log(const std::string& action, const std::string& details) const {
    activity::log_action(ss(username_), action, details);
}

// The steps depend on each other: booking_ and today_ must be set before build_ui, whose builders
// read them, and the room types must be listed before the booking's own room is preselected. The
// totals come last, when terms and room are both in place. A failure can leave widgets half built,
// and they stay until the container deletes the form.
bool AllocateNowForm::_init_logic(const QString& username, const QString& student_id,
                                  std::function<void()> on_close_callback) {
    username_ = acting_user(username);
    on_close = std::move(on_close_callback);
    try {
        // Outer spaces are ignored, so " 12 " is student 12, while text that does not parse as a
        // whole number ends here before the database is asked.
        auto id = util::parse_int(util::trim(ss(student_id)));
        if (!id) {
            platform::show_error(this, "Error", "Invalid student id: '" + student_id + "'.");
            return false;
        }
        student_id_ = *id;
        // Kept for the whole life of the form, so the fixed start date, the check-out defaults and
        // the chooser's date agree even if midnight passes; _save takes a fresh date.
        today_ = util::today();

        auto booking = allocation::_load_booking(db_, student_id_);
        if (!booking) {
            platform::show_error(this, "No booking", "No active booking found for this student.");
            return false;
        }
        if (allocation::has_active_allocation(db_, student_id_)) {
            platform::show_error(this, "Cannot allocate", allocation::ALREADY_ALLOCATED_TEXT);
            return false;
        }
        booking_ = *booking;

        build_ui();
        _load_meal_plans();
        chooser_->load_room_types(false);
        _preselect_from_booking();
        terms_->update_totals();
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Could not open the allocate-now form: ") + e.what());
        return false;
    }
    // Set only after every step has succeeded, because the pop-up's closeEvent uses it to decide
    // whether there is a form to cancel.
    built_ = true;
    log("Open Allocate Now",
        "Student " + std::to_string(student_id_) + " booking " + std::to_string(booking_.booking_id));
    return true;
}

// ---- building ----

void AllocateNowForm::build_ui() {
    // The builders run in a fixed order: terms before charges, which start from the terms' cycle,
    // and the room section last. The callbacks that build_terms installs therefore refer to
    // widgets that do not exist yet, and nothing may trigger a price calculation before the
    // chooser is there.
    layout_->addWidget(build_header());

    // One scrolled part holds both halves, so that where the form has less height than its fields need
    // (embedded in the student window on a laptop screen) it scrolls instead of squeezing them. Owned by
    // the form's layout from the start, so a part that fails to build below leaks nothing.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("formScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    layout_->addWidget(scroll, 1);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    auto* halves = new QHBoxLayout(content);
    halves->setContentsMargins(10, 10, 10, 10);
    auto* left = new QGroupBox("Allocation Details", content);
    left->setObjectName("allocationDetails");
    auto* left_layout = new QVBoxLayout(left);
    left_layout->addWidget(build_student(left));
    left_layout->addWidget(build_terms(left));
    // The charge ticks follow the booking's cycle from the start.
    AdditionalChargesSelector::Options options;
    options.name_chars = 22;
    options.context = QStringLiteral("Allocate Now");
    options.initial_cycle = util::cycle_text(terms_->cycle());
    // With this off, a failed read of the charge catalogue throws out of the selector's
    // constructor. The catch in _init_logic then shows it as a failure to open the form, instead
    // of the form appearing without its charges.
    options.show_read_error = false;
    charges_ = new AdditionalChargesSelector(left, db_, options);
    left_layout->addWidget(charges_);
    left_layout->addWidget(build_actions(left, "2"));
    left_layout->addStretch(1);
    halves->addWidget(left, 1);

    auto* right = new QGroupBox("Room Selection", content);
    right->setObjectName("roomSelection");
    auto* right_layout = new QVBoxLayout(right);
    auto* rooms = new QScrollArea(right);
    rooms->setWidgetResizable(true);
    rooms->setFrameShape(QFrame::NoFrame);
    rooms->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rooms->setWidget(build_room_section(rooms));
    right_layout->addWidget(rooms);
    halves->addWidget(right, 1);
}

QWidget* AllocateNowForm::build_header() {
    auto* band = new QFrame(this);
    band->setObjectName("headerBand");
    band->setFixedHeight(60);
    band->setStyleSheet((QString("#headerBand { background: ") + theme::ALLOCATION + "; }"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 0, 14, 0);
    // The student's name makes the title any length: it gives way in the middle, before the buttons beside
    // it, and the booking's number stays in view.
    auto* title =
        new ElidedLabel(qs("\U0001F6CF Allocate Now \u2014 " + booking_.full_name + "  (Booking #" +
                           std::to_string(booking_.booking_id) + " \u2022 " + booking_.booking_type + ")"),
                        band);
    title->setObjectName("titleLabel");
    title->set_elide_mode(Qt::ElideMiddle);
    QFont f = title->font();
    f.setPointSize(15);
    f.setBold(true);
    title->setFont(f);
    set_text_role(title, TextRole::OnFill);
    row->addWidget(title, 1);
    row->addWidget(build_actions(band, ""));
    return band;
}

// Called once for the header with an empty suffix and once under the terms with "2", which keeps
// the object names apart: "saveAllocationButton" and "saveAllocationButton2". The suffix also
// decides the alignment, since only the lower pair gets a stretch that pushes it to the left.
QWidget* AllocateNowForm::build_actions(QWidget* parent, const QString& suffix) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* save = ui::button(box, QStringLiteral("\u2705 Save Allocation"), "saveAllocationButton" + suffix,
                            ButtonRole::Success, 0, ButtonShape::Band);
    auto* cancel = ui::button(box, QStringLiteral("\u2716 Cancel"), "cancelButton" + suffix,
                              ButtonRole::Cancel, 0, ButtonShape::Band);
    // The slot runs inside guarded, so an exception from _save or _close is dealt with there and
    // does not escape into Qt's event loop, which does not support exceptions thrown from
    // handlers.
    connect(save, &QPushButton::clicked, this, [this] { guarded(this, "Error", [this] { _save(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { guarded(this, "Error", [this] { _close(); }); });
    // Both save buttons are collected here so that _close can disable the pair together.
    save_buttons_.push_back(save);
    row->addWidget(save);
    row->addWidget(cancel);
    if (!suffix.isEmpty()) row->addStretch(1);
    return box;
}

QWidget* AllocateNowForm::build_student(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(section_title(box, "Student"));
    auto* grid = new QGridLayout();
    const std::pair<QString, std::pair<QString, QString>> pairs[] = {
        {"Name:", {"studentName", qs(booking_.full_name)}},
        {"Phone:", {"studentPhone", or_dash(booking_.phone)}},
        {"College:", {"studentCollege", or_dash(booking_.college)}},
        {"Email:", {"studentEmail", or_dash(booking_.email)}},
        {"Roll No:", {"studentRoll", or_dash(booking_.roll_number)}},
        {"Status:", {"studentStatus", qs(booking_.status)}},
    };
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(pairs[i].first, box);
        caption->setFont(platform::font("Arial", 9, true));
        // Stored values of any length: they elide with their tooltip instead of widening the window.
        auto* value = new ElidedLabel(pairs[i].second.second, box);
        value->setObjectName(pairs[i].second.first);
        set_text_role(value, TextRole::Title);
        // Two entries share a row, each taking a caption column and a value column. Email, at i =
        // 3, lands in row 1 with its caption in column 2 and its value in column 3; the stretches
        // below go to the value columns 1 and 3.
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    v->addLayout(grid);
    return box;
}

// Creates the terms editor, fills it from the booking and only then installs its callbacks, so the
// filling does not run them. The prices callback reads chooser_, which is built later, and hands
// over default RoomPrices while the chooser has none, so the editor receives a value either way.
QWidget* AllocateNowForm::build_terms(QWidget* parent) {
    StayTermsEditor::Options o;
    o.money_title = QStringLiteral("Financials");
    o.fixed_start = today_;
    o.start_label = QStringLiteral("Allocation Date (today):");
    o.advance = StayTermsEditor::Advance::Locked;
    o.advance_label = "Advance Already Paid (" + sym() + ") \u2014 locked:";
    // The booking's check-out stays: a switch to Daily bills the days up to it.
    o.cycle_change.on_daily = StayTermsEditor::CycleChange::OnDaily::DaysFromDates;
    o.cycle_change.keep_days_on_monthly = true;
    o.days_below_one_count_as_one = true;
    o.totals_name = QStringLiteral("totalsLine");
    o.totals_placeholder = "Total Due Now: " + qs(util::money(session::get_currency(), 0));
    // Copied into the lambda because the editor keeps calling it after this method has returned.
    // The currency, by contrast, is read again at each call.
    const double advance = booking_.advance_paid;
    o.totals_text = [advance](const std::optional<allocation::RentQuote>& q) {
        if (!q) return std::string("Total: error");
        return allocation::totals_text(q->total, advance, q->due_now, session::get_currency());
    };
    terms_ = new StayTermsEditor(parent, std::move(o));

    terms_->set_cycle(booking_.cycle);
    // A stay of zero or fewer days counts as one: 0 becomes 1, while 12 stays 12. The same number
    // sets the check-out of a daily stay below.
    const long days = long(booking_.stay_days > 0 ? booking_.stay_days : 1);
    terms_->set_stay_days(days);
    // Used for cycles other than Daily only. A stored check-out that does not parse is replaced by
    // the day 365 days after today_.
    const auto checkout = util::Date::parse(booking_.expected_checkout);
    // A daily stay begins today: its check-out is its days from today, whatever the booking planned.
    if (booking_.cycle == util::Cycle::Daily)
        terms_->set_checkout(*allocation::checkout_after(today_, days));
    else
        terms_->set_checkout((checkout ? *checkout : util::Date::from_string(today_).add_days(365)).str());
    terms_->set_rent(booking_.rent_amount);
    terms_->set_deposit(booking_.security_deposit);
    terms_->set_advance(booking_.advance_paid);
    // The rent changes with the cycle and the stay days only, never with the room type.
    terms_->prices = [this] { return std::optional(chooser_->prices().value_or(allocation::RoomPrices{})); };
    // The charge section is created after the terms, so charges_ is still null for a while and has
    // to be tested. Later, each cycle change ticks the mandatory charges again for the new cycle,
    // leaving alone the lines the user has clicked.
    terms_->on_cycle_change = [this] {
        if (charges_) charges_->apply_mandatory_autoselect(util::cycle_text(terms_->cycle()));
    };
    return terms_;
}

// Only creates and configures the chooser; its lists are filled by load_room_types once the whole
// form stands. Its callback uses terms_, which build_ui has created by then.
QWidget* AllocateNowForm::build_room_section(QWidget* parent) {
    RoomBedChooser::Options o;
    o.beds_label = QStringLiteral("Beds (green=free, red=booked):");
    o.own_room_id = booking_.room_id;
    o.own_room_suffix = QStringLiteral(" (your booking)");
    o.own_booking_bed_id = booking_.bed_id;
    o.beds_info = RoomBedChooser::BedsInfo::Selectable;
    o.dash_for_empty_description = true;
    o.description_width = 320;
    o.type_change_clears_choice = false;
    chooser_ = new RoomBedChooser(parent, db_, std::move(o));
    chooser_->set_allocation_date(today_);
    // The rent changes with the cycle and the stay days only, never with the room type.
    chooser_->on_bed_chosen = [this] { terms_->update_totals(); };
    return chooser_;
}

// ---- lists ----

void AllocateNowForm::_load_meal_plans() {
    terms_->set_meals(allocation::load_meal_choices(db_));
    // If the booking's plan cannot be chosen, the selection is cleared instead of staying on some
    // other plan. _save refuses while meal() is empty, so the user has to pick one.
    if (!terms_->choose_meal(booking_.meal_id)) terms_->clear_meal();
}

// Works down from type to room to bed. If the booking's room type cannot be chosen, the room and
// bed are not attempted and the user selects them by hand.
void AllocateNowForm::_preselect_from_booking() {
    if (!chooser_->choose_room_type(booking_.room_type_id)) return;
    chooser_->choose_room(booking_.room_id);
    chooser_->choose_bed(booking_.bed_id);
}

std::optional<std::int64_t> AllocateNowForm::bed_choice() const {
    return chooser_ ? chooser_->bed_id() : std::nullopt;
}

double AllocateNowForm::last_total_due() const {
    return terms_ ? terms_->last_total_due() : 0.0;
}

// ---- saving and closing ----

void AllocateNowForm::_save() {
    // Guards against a save that arrives after the form has closed, since an embedded form stays
    // on screen and would otherwise allocate again.
    if (closed_) return;
    if (!dates_are_valid(this)) return;
    const auto room = chooser_->room_id();
    if (!room) return platform::show_error(this, "Error", "Select a room");
    const auto bed = bed_choice();
    if (!bed) return platform::show_error(this, "Error", "Select a bed");
    auto meal = terms_->meal();
    if (!meal) return platform::show_error(this, "Error", "Select a meal plan");

    allocation::PlacementRequest in;
    in.student_id = booking_.student_id;
    in.room_id = *room;
    in.bed_id = *bed;
    in.meal_id = meal->meal_id;
    in.allocation_date = util::today();  // the day of the save, also for a form left open past midnight
    in.expected_checkout = terms_->checkout();
    in.cycle = terms_->cycle();
    in.rent = terms_->rent_text();
    in.deposit = terms_->deposit_text();
    in.stay_days = terms_->stay_days_text();
    // Tells the placement which booking is being turned into a stay, with the bed it holds and the
    // advance already paid. This bed is the booking's own and can differ from in.bed_id when the
    // user has chosen another.
    in.booking = allocation::BookingHold{booking_.booking_id, booking_.bed_id, booking_.advance_paid};
    in.charges = charges_->picks();
    in.record_history = false;
    in.username = ss(username_);

    allocation::PlacementResult done;
    try {
        done = allocation::place_student(db_, in);
    } catch (const allocation::SaveRefused& e) {
        // The form's own dates are refused as they stand; any other refusal failed the save.
        if (e.kind() == allocation::SaveRefused::Kind::CheckoutBeforeAllocation)
            show_refusal(this, e);
        else
            refused(in.bed_id, e.what());
        return;
    } catch (const std::exception& e) {
        refused(in.bed_id, e.what());
        return;
    }

    // Errors in the charges or their first bills come back in the result, not as exceptions. The
    // allocation stands in spite of them, so they are logged and the save carries on as a success.
    if (!done.charges_error.empty()) log("Charge Assign Failed (Allocate Now)", done.charges_error);
    if (!done.bills_error.empty()) log("Auto Charge Bill Failed (Allocate Now)", done.bills_error);
    log("Allocation Confirmed (from Booking)", "Booking " + std::to_string(booking_.booking_id) +
                                                   " -> Allocation " + std::to_string(done.allocation_id) +
                                                   ", advance " + util::real_text(booking_.advance_paid) +
                                                   " subtracted from total");
    QString message = QString(
                          "Student allocated successfully.\nAllocation ID: %1\nAdvance (%2) was applied "
                          "against the total.")
                          .arg(done.allocation_id)
                          .arg(qs(util::money(session::get_currency(), booking_.advance_paid)));
    if (done.charges_assigned > 0)
        message += QString("\n%1 additional charge(s) assigned.").arg(done.charges_assigned);
    platform::show_info(this, "Allocated", message);

    // Must come before _close, which reads it to choose between on_close and on_cancel.
    saved_ = true;
    _close();
}

// Shared by the failures of place_student, except a check-out before the allocation date, which
// gets only its own box. The form stays open with its entries, so the user can choose again and
// retry.
void AllocateNowForm::refused(std::int64_t bed_id, const std::string& error) {
    platform::show_error(this, "Error", qs("Allocation failed: " + error));
    log("Allocate Now Failed", error);
    // A bed taken meanwhile shows as such when the beds are drawn again; one still free stays chosen.
    chooser_->reload(bed_id);
}

void AllocateNowForm::_close() {
    if (closed_) return;
    // Set before any callback runs, so a callback that leads back here returns at once and no
    // callback is called twice.
    closed_ = true;
    // The frame keeps its widgets; nothing can be saved from it any more.
    for (auto* b : save_buttons_) b->setEnabled(false);
    // Exceptions from the owner's callback are swallowed, so that after_close below still runs and
    // the pop-up does not stay open after a save.
    if (saved_ && on_close) guarded_quiet([this] { on_close(); }, [](const QString&) {});
    if (!saved_ && on_cancel) guarded_quiet([this] { on_cancel(); }, [](const QString&) {});
    if (after_close) after_close(saved_);
}

// ---- the two containers ----

AllocateNowFrame::AllocateNowFrame(QWidget* parent, const QString& username, const QString& student_id,
                                   std::function<void()> on_close_callback)
    : AllocateNowForm(parent, true) {
    // Deletion is deferred because the constructor is still running and the caller has yet to
    // receive its pointer. That pointer becomes invalid soon afterwards, so check built() before
    // keeping it.
    if (!_init_logic(username, student_id, std::move(on_close_callback)))
        QTimer::singleShot(50, this, &QObject::deleteLater);
}

// Opens up the protected _init_logic and after_close for the pop-up, which holds the form as a
// member and does not derive from it.
class AllocateNowWindow::Form : public AllocateNowForm {
public:
    explicit Form(QWidget* parent) : AllocateNowForm(parent, false) {}
    using AllocateNowForm::_init_logic;
    using AllocateNowForm::after_close;
};

AllocateNowWindow::AllocateNowWindow(QWidget* parent, const QString& username, const QString& student_id,
                                     std::function<void()> on_close)
    : QDialog(parent) {
    setObjectName("allocateNowWindow");
    setWindowTitle("Allocate Now");
    resize(1150, 760);
    setModal(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet((QString("#allocateNowWindow { background: ") + theme::BACKGROUND + "; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new Form(this);
    form_ = form;
    layout->addWidget(form);
    // Closing can start on either side. Cancel or a save closes the form first, and this closes
    // the window. The window's own close button sets finishing_ before it closes the form, so this
    // call returns and close() is not entered a second time.
    form->after_close = [this](bool) {
        if (finishing_) return;
        finishing_ = true;
        close();
    };
    // Shown before the form is filled, so that an error box from _init_logic has a visible window
    // behind it. show() returns at once even for a modal dialog, so the constructor does not wait
    // for the user.
    show();
    if (!form->_init_logic(username, student_id, std::move(on_close))) {
        // Marks the window as finishing, so closeEvent does not try to cancel a form that was
        // never completed. The timer is tied to this window and is dropped if the window is
        // destroyed first.
        finishing_ = true;
        QTimer::singleShot(50, this, [this] { close(); });
    }
}

// Every close event ends in deleteLater, so neither the window nor the pointer from form() may be
// used once control has returned to the event loop.
void AllocateNowWindow::closeEvent(QCloseEvent* event) {
    // The close button does what Cancel does once the form is built.
    if (!finishing_ && form_->built()) {
        finishing_ = true;
        guarded(this, "Error", [this] { form_->_close(); });
    }
    QDialog::closeEvent(event);
    deleteLater();
}

}  // namespace bunkhold::ui
