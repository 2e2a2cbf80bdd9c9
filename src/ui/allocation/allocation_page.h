#pragma once

#include <QString>
#include <QWidget>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "allocation/allocation_edit.h"
#include "allocation/allocation_form.h"
#include "allocation/rent_quote.h"
#include "util/cycle.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace bunkhold::ui {

class AdditionalChargesSelector;
class BedPicker;
class DateField;

// The allocation form: a student, the period, the meal plan, the payment cycle with its rent and deposit,
// extra charges, and a room type, room and bed. Saving commits the allocation with its bed and student,
// then writes the first fee row, the extra charges with their first bills and the history event, each on
// its own, clears the form and calls `on_allocated` last. An opener that destroys the page from that
// callback must do so with deleteLater().
class AllocationPage : public QWidget {
    Q_OBJECT
public:
    AllocationPage(QWidget* parent, const QString& username = {}, const QString& fixed_student_id = {},
                   std::optional<std::int64_t> preselected_bed_id = std::nullopt,
                   std::function<void(std::int64_t)> on_allocated = {});
    // Edit mode: the form filled from an existing allocation's record, with "Save Changes" and "Reset" in
    // place of the new-allocation buttons, no deposit field and no extra charges. The payment cycle is the
    // record's and cannot be changed. `on_saved` is called after every successful save.
    AllocationPage(QWidget* parent, const QString& username, const QString& fixed_student_id,
                   const allocation::AllocationSummary& edit_allocation,
                   std::function<void(std::int64_t)> on_saved = {});
    ~AllocationPage() override;

    // Edit mode: called after every successful save, with the record's allocation id, once the voucher
    // dialog (when one was shown) has closed.
    std::function<void(std::int64_t)> on_saved;
    bool edit_mode() const { return edit_.has_value(); }
    // Fills the form from the record ("Reset" does the same).
    void _apply_edit_defaults();
    void _save_edit_changes();
    // Offers to record a rent rise as a paid adjustment; calls `done` when the dialog has closed.
    void _prompt_rent_diff_voucher(const allocation::AllocationSummary& alloc, double old_rent,
                                   double new_rent, double diff, std::function<void()> done);

    // Called once after each successful new allocation, with its id.
    std::function<void(std::int64_t)> on_allocated;

    // The lists and choices.
    void load_students();
    void search_students();
    void on_student_select();
    void load_meal_plans();
    void load_room_types();
    void on_room_type_select();
    void on_room_select();
    void load_available_beds();
    void update_rent_amount();
    void on_rent_type_change();
    void on_stay_days_change();
    void calculate_totals();

    // Saving and clearing.
    void allocate_room();
    void clear_form();

    // The extra-charges section.
    void create_charges_section(QWidget* parent);
    void _apply_mandatory_autoselect();

    // Chooses the room type, room and bed of `preselected_bed_id`, then opens the student list.
    void _preselect_bed_flow();

    double last_total_due = 0;

    std::optional<std::int64_t> chosen_student_id() const;
    std::optional<std::int64_t> chosen_room_id() const { return chosen_room_id_; }
    std::optional<std::int64_t> bed_choice() const;
    QString rent_type() const;
    util::Cycle cycle() const;
    // The stay days as shown on the Daily cycle (at least one); 1 on the Monthly cycle.
    long stay_days() const;

protected:
    // Builds the whole form; both constructors run it.
    void build_page();
    // Edit mode: the rent a new allocation would store for the choices shown (the room type's price for the
    // record's cycle plus the meal plan's price); nothing while the prices are unknown.
    std::optional<double> edit_rent_for_choices() const;
    void set_edit_rent_from_choices();
    void select_room_in_list(std::int64_t room_id);

    // The form's parts, built in this order by the constructor.
    QWidget* build_header();
    QWidget* build_scroll_column(const QString& title, QVBoxLayout*& content);
    void build_student_section(QWidget* parent, QVBoxLayout* column);
    void build_period_section(QWidget* parent, QVBoxLayout* column);
    void build_financial_section(QWidget* parent, QVBoxLayout* column);
    void build_buttons(QWidget* parent, QVBoxLayout* column);
    void build_room_column(QWidget* parent, QVBoxLayout* column);

    void set_status(const QString& text);
    void log(const std::string& action, const std::string& details) const;
    void show_student_details(const std::optional<allocation::StudentDetails>& details);
    void fill_student_box(const std::vector<allocation::StudentChoice>& students);
    void reset_room_information();
    std::optional<allocation::RoomTypeChoice> chosen_room_type() const;
    std::optional<allocation::MealChoice> chosen_meal() const;
    // Draws the chosen room's beds for the date in the allocation-date picker; throws database errors.
    void draw_beds();
    void on_allocation_date_change();
    // Either date changed: on the Daily cycle the stay days follow them.
    void on_dates_change();
    // After the bed was taken meanwhile: the type's rooms again, with the same room chosen if still listed.
    void reload_rooms_keeping_choice();

    QString username_;
    QString fixed_student_id_;
    std::optional<std::int64_t> preselected_bed_id_;
    // The edited allocation's record, a snapshot taken when the form was built.
    std::optional<allocation::AllocationSummary> edit_;
    bool filling_ = false;
    // The page's own connection, for its reads and the allocation's write.
    SQLite::Database db_;

    std::vector<allocation::RoomTypeChoice> room_types_;
    std::map<std::int64_t, allocation::MealChoice> meals_;
    std::vector<allocation::BedRow> beds_shown_;
    std::optional<std::int64_t> chosen_student_;
    std::optional<std::int64_t> chosen_room_id_;
    std::int64_t chosen_room_beds_ = 0;
    allocation::RoomPrices prices_;
    bool prices_known_ = false;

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
    AdditionalChargesSelector* charges_ = nullptr;
    QPushButton* allocate_button_ = nullptr;
    QPushButton* clear_button_ = nullptr;
    QPushButton* save_changes_button_ = nullptr;
    QPushButton* reset_button_ = nullptr;
    QComboBox* room_type_box_ = nullptr;
    QListWidget* room_list_ = nullptr;
    BedPicker* bed_picker_ = nullptr;
    QLabel* info_type_ = nullptr;
    QLabel* info_beds_ = nullptr;
    QLabel* info_daily_ = nullptr;
    QLabel* info_monthly_ = nullptr;
    QLabel* info_description_ = nullptr;
};

}  // namespace bunkhold::ui
