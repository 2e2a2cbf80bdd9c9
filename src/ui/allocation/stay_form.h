#pragma once

#include <QString>
#include <QWidget>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "allocation/allocation_form.h"
#include "allocation/rent_quote.h"
#include "store/db.h"
#include "ui/widgets/room_bed_chooser.h"
#include "util/cycle.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace bunkhold::ui {

class DateField;

// What the new-allocation page and the allocation edit page share: the page with its header and its two
// scrolling columns, the student choice, the period and meal plan, the payment cycle with its stay days,
// rent and deposit, the total, and the room-and-bed chooser. On the Daily cycle the stay days, the
// allocation date and the expected check-out stay in step: either date sets the days, the days set the
// check-out. Every figure comes from core's rent quote.
//
// The page owns its connection to the main database, opened when it is built; its children use it while
// the page lives.
class StayForm : public QWidget {
    Q_OBJECT
public:
    ~StayForm() override;

    std::optional<std::int64_t> chosen_student_id() const { return chosen_student_; }
    std::optional<std::int64_t> chosen_room_id() const { return chooser_->room_id(); }
    std::optional<std::int64_t> bed_choice() const { return chooser_->bed_id(); }
    util::Cycle cycle() const;
    // The total last shown (0 until one was computed).
    double last_total_due = 0;

protected:
    StayForm(QWidget* parent, const QString& username, const QString& fixed_student_id,
             RoomBedChooser::Options chooser_options, bool show_deposit);

    // The rent field for the choices shown; nothing while no room type's prices are known.
    virtual std::optional<double> rent_for_choices() const = 0;
    // Taken off the total shown.
    virtual double advance() const { return 0; }
    // After every change of the payment cycle, and of the meal plan.
    virtual void on_cycle_change() {}
    virtual void on_meal_change() {}

    // The left column, where a page adds its own sections before load_lists().
    QVBoxLayout* left_column() const { return left_; }
    QWidget* left_content() const;
    // The row of the page's buttons, below the scrolled columns.
    QHBoxLayout* action_row() const { return action_row_; }
    // Fills the student, meal plan and room type lists; the derived page calls it last in its constructor.
    void load_lists();

    void load_students();
    void search_students();
    void on_student_select();
    void load_meal_plans();
    void update_rent_amount();
    void on_rent_type_change();
    void on_stay_days_change();
    void on_dates_change();
    void calculate_totals();

    void set_status(const QString& text);
    void log(const std::string& action, const std::string& details) const;
    void show_student_details(const std::optional<allocation::StudentDetails>& details);
    std::optional<allocation::MealChoice> chosen_meal() const;
    // The stay days shown on the Daily cycle, at least one; 1 on the Monthly cycle.
    long stay_days() const;
    // Sets a field without running what its change would run.
    void set_cycle_quietly(util::Cycle cycle);
    void set_dates_quietly(const std::string& from, const std::string& until);

    QString username_;
    QString fixed_student_id_;
    store::Connection db_;
    std::map<std::int64_t, allocation::MealChoice> meals_;
    std::optional<std::int64_t> chosen_student_;

    QLabel* status_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* student_box_ = nullptr;
    std::map<QString, QLabel*> student_info_;
    DateField* allocation_date_ = nullptr;
    DateField* expected_checkout_ = nullptr;
    QComboBox* meal_box_ = nullptr;
    QComboBox* rent_type_ = nullptr;
    QLineEdit* stay_days_ = nullptr;
    QLineEdit* rent_ = nullptr;
    QLineEdit* deposit_ = nullptr;
    QLabel* total_ = nullptr;
    RoomBedChooser* chooser_ = nullptr;

private:
    QWidget* build_header();
    QWidget* build_column(QWidget* parent, const QString& title, QVBoxLayout*& content);
    void build_student_section(QWidget* parent, QVBoxLayout* column);
    void build_period_section(QWidget* parent, QVBoxLayout* column);
    void build_financial_section(QWidget* parent, QVBoxLayout* column, bool show_deposit);
    void fill_student_box(const std::vector<allocation::StudentChoice>& students);

    QVBoxLayout* left_ = nullptr;
    QHBoxLayout* action_row_ = nullptr;
};

}  // namespace bunkhold::ui
