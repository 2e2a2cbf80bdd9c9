#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "allocation/allocation_form.h"
#include "allocation/rent_quote.h"
#include "util/cycle.h"

class QComboBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace bunkhold::ui {

class DateField;

// The terms of a stay as every form that books or places a student edits them: the allocation date and the
// expected check-out, the meal plan, the payment cycle with its stay days, the rent, the deposit, the
// advance and the totals line. Every figure comes from core's rent quote; the form only says where the room
// prices come from and reads the fields back when it saves.
//
// The one rule of which field moves which, on the Daily cycle: new stay days set the check-out to the start
// plus those days and the rent to those days' rent; a new start or check-out date sets the stay days to the
// days between them and the rent follows. On the Monthly cycle the dates and the days move nothing. What a
// change of the cycle itself does to the days and the check-out is each form's own (Options::CycleChange).
// Values set through the setters below are set quietly: loading a stored stay moves no other field.
//
// Object names: "allocationDate" (or, with a fixed start, the read-only "allocationDateEntry"),
// "expectedCheckout", "mealPlan", "rentType", "stayDays", the rent (Options::rent_name), "securityDeposit",
// "advancePaid", and the totals line (Options::totals_name).
class StayTermsEditor : public QWidget {
    Q_OBJECT
public:
    // How the fields are laid out.
    enum class Frame {
        Titles,  // two titled sections, one field a row
        Boxes,   // two framed boxes, one field a row
        Plain,   // one grid, two fields a row, without titles
    };
    enum class Advance { Hidden, Locked, Editable };

    struct CycleChange {
        // What a switch to Daily does; after each the stay days and the dates agree.
        enum class OnDaily {
            OneDay,         // the stay days become 1 and the check-out follows them
            KeepDays,       // the stay days keep their value (at least 1) and the check-out follows them
            DaysFromDates,  // the check-out stays and the stay days are the days between the dates
        };
        OnDaily on_daily = OnDaily::OneDay;
        // The stay days keep their value (at least 1) on a switch to Monthly; otherwise they become 1.
        bool keep_days_on_monthly = false;
        // On a switch to Monthly the check-out becomes the start plus these days; without it, it stays.
        std::optional<long> monthly_checkout_days;
    };

    struct Options {
        Frame frame = Frame::Titles;
        QString period_title = QStringLiteral("Allocation Period");
        QString money_title = QStringLiteral("Financial Details");
        // A start date that cannot be changed (shown read-only); otherwise a date field starting at today.
        std::optional<std::string> fixed_start;
        QString start_label = QStringLiteral("Allocation Date:");
        QString rent_label;  // "Rent Amount ({currency}):" when empty
        QString rent_name = QStringLiteral("rentAmount");
        QString advance_label;                        // "Advance Paid ({currency}):" when empty
        QString amount_text = QStringLiteral("0.0");  // rent and deposit before anything is set
        // Without its field the deposit keeps the value set for the total.
        bool show_deposit = true;
        Advance advance = Advance::Hidden;
        // The rent holds the meal plan's price once (as an allocation row stores it), so it follows the plan.
        bool rent_includes_meal = false;
        // How typed stay days read; a whole number when not given.
        std::function<std::optional<long>(const std::string& text)> read_days;
        // Typed stay days below 1 count as 1 (the check-out and the rent follow one day); otherwise they
        // change nothing.
        bool days_below_one_count_as_one = false;
        CycleChange cycle_change;
        // The width of the number entries in characters; 0 leaves them at their natural width.
        int number_chars = 0;
        // The totals line's text for a quote, or for fields that do not read; without it there is no line.
        std::function<std::string(const std::optional<allocation::RentQuote>& quote)> totals_text;
        QString totals_name = QStringLiteral("totalDue");
        QString totals_placeholder;  // shown until the first quote
        int totals_point_size = 10;
        QString totals_colour;  // theme::DANGER when empty
    };

    StayTermsEditor(QWidget* parent, Options options);
    ~StayTermsEditor() override;

    // The room prices the rent follows; without them (or while they give nothing) the rent is left alone.
    std::function<std::optional<allocation::RoomPrices>()> prices;
    // The start date changed (the bed grid's blocking rule follows it).
    std::function<void()> on_start_change;
    // After a change of the cycle and what followed from it.
    std::function<void()> on_cycle_change;

    // A row of the form's own below the period's fields (or above them with `first`), and below the money
    // fields. The editor takes the field over.
    void add_period_row(const QString& label, QWidget* field, bool first = false);
    void add_money_row(const QString& label, QWidget* field);

    // Fills the meal-plan list with the first plan chosen; quiet.
    void set_meals(const std::vector<allocation::MealChoice>& meals);
    // Chooses the plan as the user would (the totals and a rent holding the meal follow); false when it is
    // not listed.
    bool choose_meal(std::int64_t meal_id);
    // No plan chosen; quiet.
    void clear_meal();

    // Quiet setters, for a stay loaded or cleared.
    void set_cycle(util::Cycle cycle);
    void set_stay_days(long days);
    void set_dates(const std::string& from, const std::string& until);
    void set_checkout(const std::string& until);
    void set_advance(double advance);
    // These two refresh the totals.
    void set_rent(double rent);
    void set_deposit(double deposit);
    // The cycle can no longer be changed.
    void lock_cycle();

    // The rent from the room prices for the cycle and the stay days, as a change of them would set it, and
    // the totals after it.
    void refresh_rent();
    // On the Daily cycle, the stay days (and the rent) from the dates, as a change of a date would set them.
    void days_from_dates();
    void update_totals();

    util::Cycle cycle() const;
    // The stay days on the Daily cycle, at least one; 1 on the Monthly cycle.
    long stay_days() const;
    std::string stay_days_text() const;
    std::string start() const;
    std::string checkout() const;
    std::string rent_text() const;
    std::string deposit_text() const;
    std::string advance_text() const;
    bool meal_chosen() const;
    std::optional<allocation::MealChoice> meal() const;
    QString meal_entry() const;
    // The quote for the fields as they stand; nothing when one does not read.
    std::optional<allocation::RentQuote> quote() const;
    // The amount due now last shown (0 until one was computed).
    double last_total_due() const { return last_total_due_; }

    DateField* start_field() const { return start_; }

private:
    void build();
    void on_cycle_changed();
    void on_days_changed();
    void on_dates_changed(bool start_moved);
    void on_meal_changed();
    std::optional<long> read_days() const;
    void move_checkout(long days_after_start);
    QLineEdit* number_entry(const QString& name, const QString& text);
    void add_row(int section, const QString& label, QWidget* field, bool first = false);

    Options options_;
    std::map<std::int64_t, allocation::MealChoice> meals_;
    double advance_ = 0;
    double last_total_due_ = 0;

    DateField* start_ = nullptr;
    QLineEdit* fixed_start_ = nullptr;
    DateField* checkout_ = nullptr;
    QComboBox* meal_box_ = nullptr;
    QComboBox* cycle_box_ = nullptr;
    QLineEdit* days_ = nullptr;
    QLineEdit* rent_ = nullptr;
    QLineEdit* deposit_ = nullptr;
    QLineEdit* advance_field_ = nullptr;
    QLabel* totals_ = nullptr;
    QFormLayout* forms_[2] = {nullptr, nullptr};
    QGridLayout* grid_ = nullptr;  // the Plain frame
    int grid_cells_ = 0;
};

}  // namespace bunkhold::ui
