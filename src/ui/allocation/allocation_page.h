#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/allocation/stay_form.h"

class QPushButton;

namespace bunkhold::ui {

class AdditionalChargesSelector;

// The new-allocation form: a student, the period, the meal plan, the payment cycle with its rent and deposit,
// extra charges, and a room type, room and bed. "Allocate Room" places the student through one core call
// (the stay with its bed, student and first fee row, the history event, the extra charges with their
// first bills), then clears the form and calls `on_allocated` last. An opener that destroys the page from
// that callback must do so with deleteLater().
class AllocationPage : public StayForm {
    Q_OBJECT
public:
    AllocationPage(QWidget* parent, const QString& username = {}, const QString& fixed_student_id = {},
                   std::optional<std::int64_t> preselected_bed_id = std::nullopt,
                   std::function<void(std::int64_t)> on_allocated = {});
    ~AllocationPage() override;

    // Called once after each successful new allocation, with its id.
    std::function<void(std::int64_t)> on_allocated;

    void allocate_room();
    void clear_form();
    // Chooses the room type, room and bed of `preselected_bed_id`, then opens the student list.
    void _preselect_bed_flow();

protected:
    void on_cycle_change() override;

private:
    std::optional<std::int64_t> preselected_bed_id_;
    AdditionalChargesSelector* charges_ = nullptr;
    QPushButton* allocate_button_ = nullptr;
    QPushButton* clear_button_ = nullptr;
};

}  // namespace bunkhold::ui
