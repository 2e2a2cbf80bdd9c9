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
#include "ui/widgets/stay_terms_editor.h"
#include "util/cycle.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace bunkhold::ui {

class ElidedLabel;

// What the new-allocation page and the allocation edit page share: the page with its header and its two
// scrolling columns, the student choice, the stay's terms (period, meal plan, cycle, stay days, rent,
// deposit and total, kept in step by StayTermsEditor) and the room-and-bed chooser, whose room type's
// prices the rent follows.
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
    util::Cycle cycle() const { return terms_->cycle(); }
    // The total last shown (0 until one was computed).
    double last_total_due() const { return terms_->last_total_due(); }

protected:
    // The terms' options for the allocation forms, with or without the deposit field.
    static StayTermsEditor::Options terms_options(bool show_deposit);

    StayForm(QWidget* parent, const QString& username, const QString& fixed_student_id,
             RoomBedChooser::Options chooser_options, StayTermsEditor::Options terms);

    // After every change of the payment cycle.
    virtual void on_cycle_change() {}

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

    void set_status(const QString& text);
    void log(const std::string& action, const std::string& details) const;
    void show_student_details(const std::optional<allocation::StudentDetails>& details);
    // Sets the dates without running what their change would run.
    void set_dates_quietly(const std::string& from, const std::string& until);

    QString username_;
    QString fixed_student_id_;
    store::Connection db_;
    std::optional<std::int64_t> chosen_student_;

    QLabel* status_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* student_box_ = nullptr;
    std::map<QString, ElidedLabel*> student_info_;
    StayTermsEditor* terms_ = nullptr;
    RoomBedChooser* chooser_ = nullptr;

private:
    QWidget* build_header();
    QWidget* build_column(QWidget* parent, const QString& title, QVBoxLayout*& content);
    void build_student_section(QWidget* parent, QVBoxLayout* column);
    void fill_student_box(const std::vector<allocation::StudentChoice>& students);

    QVBoxLayout* left_ = nullptr;
    QHBoxLayout* action_row_ = nullptr;
};

}  // namespace bunkhold::ui
