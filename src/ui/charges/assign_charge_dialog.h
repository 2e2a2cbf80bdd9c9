#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "charges/charge_assignments.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace bunkhold::ui {

class DateField;

// Assigns a charge type to an allocation (no student_charge_id) or edits an assignment. Modal; shows
// itself, its window belonging to `parent_tab`. After a successful save it calls on_saved() and closes.
//
// The student-history event is recorded for `username`, the user of the page or window that opens it;
// for "system" when that is empty.
class AssignChargeDialog : public QDialog {
    Q_OBJECT
public:
    AssignChargeDialog(QWidget* parent_tab, const QString& username, std::int64_t allocation_id,
                       std::function<void()> on_saved = {},
                       std::optional<std::int64_t> student_charge_id = std::nullopt);

private:
    void type_chosen();
    void save();
    void update_existing(const charges::AssignmentInput& input, bool reprice);
    void finish(double amount);

    std::int64_t allocation_id_;
    std::function<void()> on_saved_;
    std::optional<std::int64_t> student_charge_id_;
    QString username_;
    double stored_amount_ = 0;
    std::vector<charges::ChargeTypeChoice> types_;
    QComboBox* type_ = nullptr;
    QLineEdit* amount_ = nullptr;
    DateField* start_ = nullptr;
    DateField* end_ = nullptr;
    QCheckBox* no_end_ = nullptr;
    QLineEdit* notes_ = nullptr;
    QCheckBox* bill_now_ = nullptr;
};

}  // namespace bunkhold::ui
