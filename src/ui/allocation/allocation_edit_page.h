#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "allocation/allocation_edit.h"
#include "ui/allocation/stay_form.h"

class QPushButton;

namespace bunkhold::ui {

// The allocation edit page: the allocation form filled from an existing stay's record, to move it to another
// room or bed and change its meal plan, rent and expected check-out. It has no deposit field and no extra
// charges, and the payment cycle is the stay's. A rent rise offers the paid rent-adjustment voucher.
class AllocationEditPage : public StayForm {
    Q_OBJECT
public:
    AllocationEditPage(QWidget* parent, const QString& username, const QString& fixed_student_id,
                       const allocation::AllocationSummary& record,
                       std::function<void(std::int64_t)> on_saved = {});
    ~AllocationEditPage() override;

    // Called after every successful save, with the record's allocation id, once the voucher dialog (when
    // one was shown) has closed.
    std::function<void(std::int64_t)> on_saved;

    // Fills the form from the record ("Reset" does the same).
    void _apply_edit_defaults();
    void _save_edit_changes();
    // Offers to record a rent rise as a paid adjustment; calls `done` when the dialog has closed.
    void _prompt_rent_diff_voucher(const allocation::AllocationSummary& alloc, double old_rent,
                                   double new_rent, double diff, std::function<void()> done);

private:
    static StayTermsEditor::Options edit_terms();

    // A snapshot taken when the page was built.
    allocation::AllocationSummary record_;
    QPushButton* save_button_ = nullptr;
    QPushButton* reset_button_ = nullptr;
};

}  // namespace bunkhold::ui
