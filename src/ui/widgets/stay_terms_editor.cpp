/*
 * Holds the terms of a stay (dates, meal plan, rent cycle, days, rent, deposit, advance) and keeps
 * the fields that depend on each other in step. A change by the user runs a handler that adjusts
 * the days or the check-out, then refresh_rent() writes the rent from the form's prices and
 * update_totals() shows a new quote. Setters that block signals write a field without starting
 * that chain, which is what stops days and dates from moving each other in a circle. Amounts and
 * days stay as text in their fields and are read afresh for each quote.
 */
#include "ui/widgets/stay_terms_editor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "session/currency.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {

// The values index forms_ and the titles in build(), so they must stay 0 and 1.
enum Section { PERIOD = 0, MONEY = 1 };

QFormLayout* form_layout() {
    auto* form = new QFormLayout();
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return form;
}

}  // namespace

StayTermsEditor::StayTermsEditor(QWidget* parent, Options options)
    : QWidget(parent), options_(std::move(options)) {
    // Without a reader from the form, the days are read as a trimmed whole number. After this,
    // read_days() can call the function without testing it.
    if (!options_.read_days)
        options_.read_days = [](const std::string& text) -> std::optional<long> {
            auto v = util::parse_int(util::trim(text));
            if (!v) return std::nullopt;
            return long(*v);
        };
    build();
}

StayTermsEditor::~StayTermsEditor() = default;

// ---- building ----

QLineEdit* StayTermsEditor::number_entry(const QString& name, const QString& text) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    if (options_.number_chars > 0) e->setFixedWidth(platform::char_width(e, options_.number_chars));
    return e;
}

void StayTermsEditor::build() {
    const QString sym = qs(session::get_currency());
    const util::Date today = util::Date::today();

    // Only one of the two start fields is made. start(), set_dates() and the connections below
    // test start_ to tell which.
    if (options_.fixed_start) {
        fixed_start_ = new QLineEdit(qs(*options_.fixed_start), this);
        fixed_start_->setObjectName("allocationDateEntry");
        fixed_start_->setReadOnly(true);
    } else {
        start_ = new DateField(this);
        start_->setObjectName("allocationDate");
        start_->set_date(today);
    }
    checkout_ = new DateField(this);
    checkout_->setObjectName("expectedCheckout");
    checkout_->set_date(today.add_days(365));
    meal_box_ = new QComboBox(this);
    meal_box_->setObjectName("mealPlan");
    if (options_.frame != Frame::Plain) meal_box_->setMinimumWidth(platform::char_width(meal_box_, 25));
    cycle_box_ = new QComboBox(this);
    cycle_box_->setObjectName("rentType");
    // These texts are also what cycle() parses back. Monthly comes first and so is the initial
    // choice, which is why the days field starts disabled.
    cycle_box_->addItems({util::cycle_text(util::Cycle::Monthly), util::cycle_text(util::Cycle::Daily)});
    days_ = number_entry("stayDays", "1");
    days_->setEnabled(false);
    rent_ = number_entry(options_.rent_name, options_.amount_text);
    deposit_ = number_entry("securityDeposit", options_.amount_text);
    // With a hidden advance there is no field, yet advance_ still counts in quote().
    if (options_.advance != Advance::Hidden) {
        advance_field_ = number_entry("advancePaid", qs(util::real_text(advance_)));
        advance_field_->setEnabled(options_.advance == Advance::Editable);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Where the totals label goes: under the rows of the money box when the sections are boxed,
    // since the loop below ends with that box, otherwise at the bottom of the whole editor.
    QVBoxLayout* money_column = outer;
    if (options_.frame == Frame::Plain) {
        grid_ = new QGridLayout();
        outer->addLayout(grid_);
    } else {
        const QString titles[2] = {options_.period_title, options_.money_title};
        for (int s = PERIOD; s <= MONEY; ++s) {
            forms_[s] = form_layout();
            if (options_.frame == Frame::Boxes) {
                auto* box = new QGroupBox(titles[s], this);
                auto* v = new QVBoxLayout(box);
                v->addLayout(forms_[s]);
                outer->addWidget(box);
                money_column = v;
            } else {
                outer->addWidget(section_title(this, titles[s]));
                outer->addLayout(forms_[s]);
            }
        }
    }

    const QString rent_label =
        options_.rent_label.isEmpty() ? "Rent Amount (" + sym + "):" : options_.rent_label;
    const QString advance_label =
        options_.advance_label.isEmpty() ? "Advance Paid (" + sym + "):" : options_.advance_label;
    // The cast gives both branches a common type; the two fields are of different widget classes.
    QWidget* start_widget = start_ ? static_cast<QWidget*>(start_) : fixed_start_;
    if (options_.frame == Frame::Plain) {
        // The card's own order: the plan and the deposit first, the rent after the dates.
        add_row(MONEY, "Meal Plan:", meal_box_);
        add_row(MONEY, "Security Deposit (" + sym + "):", deposit_);
        add_row(MONEY, "Rent Type:", cycle_box_);
        add_row(MONEY, "Stay Days:", days_);
        add_row(MONEY, options_.start_label, start_widget);
        add_row(MONEY, "Expected Checkout:", checkout_);
        add_row(MONEY, rent_label, rent_);
    } else {
        add_row(PERIOD, options_.start_label, start_widget);
        add_row(PERIOD, "Expected Checkout:", checkout_);
        add_row(PERIOD, "Meal Plan:", meal_box_);
        add_row(MONEY, "Rent Type:", cycle_box_);
        add_row(MONEY, "Stay Days:", days_);
        add_row(MONEY, rent_label, rent_);
        add_row(MONEY, "Security Deposit (" + sym + "):", deposit_);
    }
    // A hidden deposit still exists and is still read by deposit_text() and quote(). In a form
    // layout, setRowVisible() takes the label away together with the field.
    if (!options_.show_deposit) {
        if (forms_[MONEY]) forms_[MONEY]->setRowVisible(deposit_, false);
        deposit_->hide();
    }
    if (advance_field_) add_row(MONEY, advance_label, advance_field_);

    if (options_.totals_text) {
        totals_ = text_label(options_.totals_placeholder, this);
        totals_->setObjectName(options_.totals_name);
        totals_->setFont(platform::font("Arial", options_.totals_point_size, true));
        const QString colour =
            options_.totals_colour.isEmpty() ? QString(theme::DANGER) : options_.totals_colour;
        totals_->setStyleSheet(QString("color: %1;").arg(colour));
        money_column->addWidget(totals_);
    }

    // Connected last, so the starting values set above do not run the handlers.
    if (start_)
        connect(start_, &QDateEdit::dateChanged, this,
                [this] { guarded(this, "Error", [this] { on_dates_changed(true); }); });
    connect(checkout_, &QDateEdit::dateChanged, this,
            [this] { guarded(this, "Error", [this] { on_dates_changed(false); }); });
    connect(meal_box_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { on_meal_changed(); }); });
    connect(cycle_box_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { on_cycle_changed(); }); });
    connect(days_, &QLineEdit::textChanged, this,
            [this] { guarded(this, "Error", [this] { on_days_changed(); }); });
    // Typing in these amounts changes no other field, so only the totals follow. advance_field_
    // may be null.
    for (QLineEdit* e : {rent_, deposit_, advance_field_})
        if (e) connect(e, &QLineEdit::textChanged, this, [this] { update_totals(); });
}

void StayTermsEditor::add_row(int section, const QString& label, QWidget* field, bool first) {
    // The grid holds two label and field pairs a row, filled in the order of the calls; `section`
    // and `first` have no effect there. With three pairs placed, the fourth gets row 1, col 1, so
    // its label is in grid column 2 and its field in column 3.
    if (grid_) {
        auto* l = new QLabel(label, this);
        l->setFont(platform::font("Arial", 9, true));
        l->setBuddy(field);
        const int row = grid_cells_ / 2, col = grid_cells_ % 2;
        grid_->addWidget(l, row, col * 2);
        grid_->addWidget(field, row, col * 2 + 1);
        ++grid_cells_;
        return;
    }
    auto* l = new QLabel(label, this);
    l->setBuddy(field);
    if (first)
        forms_[section]->insertRow(0, l, field);
    else
        forms_[section]->addRow(l, field);
}

void StayTermsEditor::add_period_row(const QString& label, QWidget* field, bool first) {
    add_row(PERIOD, label, field, first);
}

void StayTermsEditor::add_money_row(const QString& label, QWidget* field) {
    add_row(MONEY, label, field);
}

// ---- meal plans ----

void StayTermsEditor::set_meals(const std::vector<allocation::MealChoice>& meals) {
    const std::string sym = session::get_currency();
    // Blocked because clearing and refilling would run on_meal_changed() for passing states. The
    // first meal ends up chosen, but neither rent nor totals are worked out again here; a caller
    // that needs them calls refresh_rent().
    QSignalBlocker block(meal_box_);
    meal_box_->clear();
    meals_.clear();
    for (const auto& m : meals) {
        meal_box_->addItem(qs(allocation::meal_entry(m, sym)), qlonglong(m.meal_id));
        meals_[m.meal_id] = m;
    }
    meal_box_->setCurrentIndex(meals.empty() ? -1 : 0);
}

bool StayTermsEditor::choose_meal(std::int64_t meal_id) {
    const int i = meal_box_->findData(qlonglong(meal_id));
    if (i < 0) return false;
    // Not blocked: a real change of meal updates the rent or the totals as a user's pick would.
    // Choosing the meal already shown changes nothing.
    meal_box_->setCurrentIndex(i);
    return true;
}

void StayTermsEditor::clear_meal() {
    QSignalBlocker block(meal_box_);
    meal_box_->setCurrentIndex(-1);
}

bool StayTermsEditor::meal_chosen() const {
    return meal_box_->currentIndex() >= 0;
}

std::optional<allocation::MealChoice> StayTermsEditor::meal() const {
    const QVariant id = meal_box_->currentData();
    // With no entry chosen the data is an invalid QVariant, so the result is empty and the quote
    // counts a meal price of 0.
    if (!id.isValid()) return std::nullopt;
    auto it = meals_.find(id.toLongLong());
    if (it == meals_.end()) return std::nullopt;
    return it->second;
}

QString StayTermsEditor::meal_entry() const {
    return meal_box_->currentText();
}

// ---- quiet setters ----

void StayTermsEditor::set_cycle(util::Cycle c) {
    {
        QSignalBlocker block(cycle_box_);
        cycle_box_->setCurrentText(util::cycle_text(c));
    }
    // The blocked signal keeps on_cycle_changed() from running, so the days field has to be
    // switched here.
    days_->setEnabled(c == util::Cycle::Daily);
}

void StayTermsEditor::set_stay_days(long days) {
    // Without the block, on_days_changed() would move the check-out in answer to days that were
    // themselves counted from the dates.
    QSignalBlocker block(days_);
    days_->setText(QString::number(days));
}

void StayTermsEditor::set_dates(const std::string& from, const std::string& until) {
    // A fixed start is left as it is, and `from` is then not used.
    if (start_) {
        QSignalBlocker block(start_);
        start_->set_text(qs(from));
    }
    set_checkout(until);
}

void StayTermsEditor::set_checkout(const std::string& until) {
    QSignalBlocker block(checkout_);
    checkout_->set_text(qs(until));
}

void StayTermsEditor::set_advance(double advance) {
    // Kept apart from the field because quote() takes the advance from here unless the field is
    // editable.
    advance_ = advance;
    if (advance_field_) {
        QSignalBlocker block(advance_field_);
        advance_field_->setText(qs(util::real_text(advance)));
    }
    update_totals();
}

void StayTermsEditor::set_rent(double rent) {
    // Not blocked, so a changed text updates the totals by itself. Setting the same text again
    // emits no signal.
    rent_->setText(qs(util::real_text(rent)));
}

void StayTermsEditor::set_deposit(double deposit) {
    deposit_->setText(qs(util::real_text(deposit)));
}

void StayTermsEditor::lock_cycle() {
    cycle_box_->setEnabled(false);
}

// ---- reading ----

util::Cycle StayTermsEditor::cycle() const {
    // Text that does not parse as a cycle counts as Monthly.
    return util::parse_cycle(ss(cycle_box_->currentText())).value_or(util::Cycle::Monthly);
}

std::optional<long> StayTermsEditor::read_days() const {
    return options_.read_days(ss(days_->text()));
}

long StayTermsEditor::stay_days() const {
    // A monthly stay counts as 1 whatever the field says. On Daily, unreadable text or 0 also
    // gives 1, so the rent is never worked out for less than one day.
    if (cycle() != util::Cycle::Daily) return 1;
    return std::max(read_days().value_or(1), 1L);
}

std::string StayTermsEditor::stay_days_text() const {
    return ss(days_->text());
}
std::string StayTermsEditor::start() const {
    return start_ ? ss(start_->text()) : *options_.fixed_start;
}
std::string StayTermsEditor::checkout() const {
    return ss(checkout_->text());
}
std::string StayTermsEditor::rent_text() const {
    return ss(rent_->text());
}
std::string StayTermsEditor::deposit_text() const {
    return ss(deposit_->text());
}
std::string StayTermsEditor::advance_text() const {
    return advance_field_ ? ss(advance_field_->text()) : util::real_text(advance_);
}

// Gathers the fields for allocation::quote_rent(), passing rent, deposit and days as typed. An
// editable advance that cannot be read gives no quote at all; a negative one is let through to the
// calculation.
std::optional<allocation::RentQuote> StayTermsEditor::quote() const {
    double advance = advance_;
    if (options_.advance == Advance::Editable) {
        auto typed = util::parse_amount(ss(advance_field_->text()), util::AmountSign::AllowNegative);
        if (!typed) return std::nullopt;
        advance = *typed;
    }
    auto m = meal();
    return allocation::quote_rent(
        {cycle(), rent_text(), deposit_text(), stay_days_text(), m ? m->price : 0.0, advance});
}

// ---- which field moves which ----

void StayTermsEditor::refresh_rent() {
    // The callback may be unset or may have no prices yet. Then the rent stays as it stands, typed
    // or not; with prices it is overwritten.
    if (const auto p = prices ? prices() : std::nullopt) {
        if (options_.rent_includes_meal) {
            auto m = meal();
            set_rent(allocation::stored_rent(cycle(), *p, stay_days(), m ? m->price : 0.0));
        } else {
            set_rent(allocation::room_rent(cycle(), *p, stay_days()));
        }
    }
    // Needed even after set_rent(): if the rent comes out the same, its field emits no signal,
    // though the meal or the days may have changed the total.
    update_totals();
}

void StayTermsEditor::update_totals() {
    if (!totals_) return;
    const auto q = quote();
    // Without a quote the last amount due is kept, while the form's text function is given the
    // empty quote and decides what to show. An editor without a totals label does not record the
    // amount.
    if (q) last_total_due_ = q->due_now;
    totals_->setText(qs(options_.totals_text(q)));
}

void StayTermsEditor::move_checkout(long days_after_start) {
    // When no date can be worked out from the start, the check-out stays. set_checkout() is quiet,
    // so the days are not counted again from the new date.
    if (auto until = allocation::checkout_after(start(), days_after_start)) set_checkout(*until);
}

void StayTermsEditor::on_cycle_changed() {
    using OnDaily = CycleChange::OnDaily;
    const bool daily = cycle() == util::Cycle::Daily;
    const CycleChange& rule = options_.cycle_change;
    days_->setEnabled(daily);
    // Read before the field is rewritten below; unreadable text or anything under 1 counts as 1.
    const long typed = std::max(read_days().value_or(1), 1L);
    if (daily && rule.on_daily == OnDaily::DaysFromDates) {
        // Dates that make no stay (a check-out before the start) leave the days as typed; the save refuses
        // such dates.
        set_stay_days(allocation::stay_days_between(start(), checkout()).value_or(typed));
    } else if (daily) {
        // With 5 typed, KeepDays leaves 5 and the check-out moves to 5 days after the start;
        // otherwise the field goes to 1 and the check-out to one day after.
        set_stay_days(rule.on_daily == OnDaily::KeepDays ? typed : 1L);
        move_checkout(stay_days());
    } else {
        set_stay_days(rule.keep_days_on_monthly ? typed : 1L);
        // Without this setting, a switch to Monthly leaves the check-out where it was.
        if (rule.monthly_checkout_days) move_checkout(*rule.monthly_checkout_days);
    }
    // The rent depends on the days just set, so it comes after them. The form's callback runs last
    // and finds days, dates and rent already in step.
    refresh_rent();
    if (on_cycle_change) on_cycle_change();
}

void StayTermsEditor::on_days_changed() {
    if (cycle() != util::Cycle::Daily) return;
    const auto days = read_days();
    // An empty or half-typed number leaves check-out and rent alone until it can be read. A 0 is
    // passed over too, unless the option counts it as one day, in which case the check-out goes to
    // one day after the start.
    if (!days || (*days < 1 && !options_.days_below_one_count_as_one)) return;
    move_checkout(std::max(*days, 1L));
    refresh_rent();
}

void StayTermsEditor::on_dates_changed(bool start_moved) {
    // The form is told first, so whatever it changes in the cycle or the dates is seen when the
    // days are counted.
    if (start_moved && on_start_change) on_start_change();
    days_from_dates();
}

void StayTermsEditor::days_from_dates() {
    // On the Daily cycle the stay days are the days between the two dates, so the period written and the
    // days billed never drift apart.
    if (cycle() != util::Cycle::Daily) return;
    const auto days = allocation::stay_days_between(start(), checkout());
    // Dates that make no stay leave the days and the rent as they were.
    if (!days) return;
    set_stay_days(*days);
    refresh_rent();
}

void StayTermsEditor::on_meal_changed() {
    // When the rent leaves the meal out, only the total changes, and a rent typed by hand survives
    // a change of meal plan.
    if (options_.rent_includes_meal)
        refresh_rent();
    else
        update_totals();
}

}  // namespace bunkhold::ui
