#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

class QComboBox;
class QTreeWidget;

namespace bunkhold::ui {

class ElidedComboBox;

class ChargesPage;

// Switches an assignment off (asking whether this month's unpaid bill stays) or on again. False when it is
// gone or the user cancelled; true, having said so, when it stopped being active while the user was asked.
// A failure of the write throws and changes nothing.
bool toggle_charge_assignment(QWidget* parent, std::int64_t student_charge_id);

// The second tab of the charges page: the charges assigned to one active allocation, with assign, edit
// and switching an assignment off and on.
class StudentChargesTab : public QWidget {
    Q_OBJECT
public:
    StudentChargesTab(QWidget* parent, ChargesPage* page);

    ChargesPage* page() const { return page_; }
    // Re-reads the active allocations; the first is chosen.
    void reload();
    // Re-reads the table of the chosen allocation.
    void refresh_charges();

private:
    std::optional<std::int64_t> chosen_allocation() const;
    std::optional<std::int64_t> selected_assignment();
    void add_charge();
    void edit_charge();
    void toggle_active();

    ChargesPage* page_;
    ElidedComboBox* allocation_ = nullptr;
    QTreeWidget* table_ = nullptr;
};

}  // namespace bunkhold::ui
