/*
 * Shows the charges assigned to the allocation picked in the combo box and lets the user add, edit
 * or switch them. reload() fills the combo box, refresh_charges() fills the table for the current
 * choice, and the actions end in refresh_charges() when something may have changed. Ids travel as
 * item data in both widgets: the allocation's in the combo box, the assignment's on column 0 of
 * its row. The switching itself is a free function, so it needs only a parent widget and an
 * assignment id.
 */
#include "ui/charges/student_charges_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "charges/charge_assignments.h"
#include "charges/charge_engine.h"
#include "ui/charges/assign_charge_dialog.h"
#include "ui/charges/charges_page.h"
#include "ui/charges/charges_style.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/spoken_name.h"

namespace bunkhold::ui {

using namespace charges_ui;

StudentChargesTab::StudentChargesTab(QWidget* parent, ChargesPage* page) : QWidget(parent), page_(page) {
    setObjectName("studentChargesTab");
    use_background(this);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    bar->addWidget(bold_label(this, "Allocation:"));
    allocation_ = new ElidedComboBox(60, this);
    allocation_->setObjectName("allocationChoice");
    allocation_->setFixedWidth(platform::char_width(allocation_, 60));
    bar->addWidget(allocation_);
    struct Button {
        const char* text;
        const char* name;
        ButtonRole role;
        void (StudentChargesTab::*action)();
    };
    const Button buttons[] = {
        {"⟳ Reload", "reloadAllocationsButton", ButtonRole::Neutral, &StudentChargesTab::reload},
        {"➕ Add Charge", "addChargeButton", ButtonRole::Success, &StudentChargesTab::add_charge},
        {"✏ Edit", "editChargeButton", ButtonRole::Warning, &StudentChargesTab::edit_charge},
        {"⏯ Toggle Active", "toggleChargeButton", ButtonRole::Toggle, &StudentChargesTab::toggle_active},
    };
    for (const Button& b : buttons) {
        auto* button = ui::button(this, QString::fromUtf8(b.text), b.name, b.role, 0, ButtonShape::Flat);
        // The member pointer is copied into the lambda, because the buttons array is gone once the
        // constructor returns.
        connect(button, &QPushButton::clicked, this,
                [this, action = b.action] { guarded(this, TITLE, [&] { (this->*action)(); }); });
        bar->addWidget(button);
    }
    bar->addStretch();
    tie_labels(bar);
    layout->addLayout(bar);
    table_ = make_table(this, "chargesTable",
                        {"ID", "Charge", "Billing", "Amount/Unit", "Start", "End", "Active", "Notes"},
                        {50, 160, 80, 110, 100, 100, 70, 220}, 18);
    table_->setAccessibleName("Student Charges");
    layout->addWidget(table_, 1);
    // Connected before the first reload(), which blocks the combo box's signals and refreshes the
    // table itself, so the table is read once and not twice.
    connect(allocation_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, TITLE, [this] { refresh_charges(); }); });
    guarded(this, TITLE, [this] { reload(); });
}

void StudentChargesTab::reload() {
    {
        // Clearing the box and adding the first item both change its index; unblocked, each change
        // would query the table again. The blocker ends with this scope, before refresh_charges()
        // is called directly.
        const QSignalBlocker quiet(allocation_);
        allocation_->clear();
        for (const charges::ActiveAllocation& a : charges::list_active_allocations())
            allocation_->addItem(qs(a.full_name + " — Room " + a.room_number + "/" + a.bed_number + " [" +
                                    a.payment_cycle + "]"),
                                 qlonglong(a.allocation_id));
        // The first allocation is chosen, or none (-1) when the list is empty; the earlier choice
        // is not restored.
        allocation_->setCurrentIndex(allocation_->count() ? 0 : -1);
    }
    refresh_charges();
}

std::optional<std::int64_t> StudentChargesTab::chosen_allocation() const {
    // Without this test an empty box would yield id 0, since an invalid QVariant converts to 0.
    if (allocation_->currentIndex() < 0) return std::nullopt;
    return allocation_->currentData().toLongLong();
}

void StudentChargesTab::refresh_charges() {
    // Emptied before the query, so that no rows of another allocation remain if there is no choice
    // or the query throws.
    table_->clear();
    auto allocation = chosen_allocation();
    if (!allocation) return;
    QList<QTreeWidgetItem*> rows;
    for (const charges::Assignment& a : charges::list_assignments(*allocation)) {
        auto* item = new_row({QString::number(a.student_charge_id), qs(a.charge_name), qs(a.billing_type),
                              amount_text(a.amount_per_unit), qs(a.start_date),
                              a.end_date ? qs(*a.end_date) : QStringLiteral("—"), a.is_active ? "Yes" : "No",
                              qs(a.notes)});
        // The id is kept as data too, so selected_assignment() need not parse the ID column's
        // text.
        item->setData(0, Qt::UserRole, qlonglong(a.student_charge_id));
        rows.append(item);
    }
    show_rows(table_, rows);
}

// Warns by itself when no row is selected, so callers simply return on an empty result.
std::optional<std::int64_t> StudentChargesTab::selected_assignment() {
    auto* item = table_->currentItem();
    // A row can stay current after it has been deselected, for example by Ctrl+click, so both
    // conditions are needed.
    if (!item || !item->isSelected()) {
        platform::show_warning(this, TITLE, "Select a row first.");
        return std::nullopt;
    }
    return item->data(0, Qt::UserRole).toLongLong();
}

void StudentChargesTab::add_charge() {
    auto allocation = chosen_allocation();
    if (!allocation) {
        platform::show_warning(this, TITLE, "Pick an allocation.");
        return;
    }
    // The table is read again when the dialog runs this callback, not when this method returns.
    new AssignChargeDialog(this, page_->username(), *allocation, [this] { refresh_charges(); });
}

void StudentChargesTab::edit_charge() {
    auto id = selected_assignment();
    if (!id) return;
    // The assignment id as last argument is what sets an edit apart from add_charge(); without a
    // chosen allocation, 0 is passed beside it.
    new AssignChargeDialog(
        this, page_->username(), chosen_allocation().value_or(0), [this] { refresh_charges(); }, *id);
}

void StudentChargesTab::toggle_active() {
    auto id = selected_assignment();
    if (!id) return;
    if (toggle_charge_assignment(this, *id)) refresh_charges();
}

bool toggle_charge_assignment(QWidget* parent, std::int64_t student_charge_id) {
    // The state is read from the store and not from the row, so the choice between on and off
    // follows the assignment as it is now.
    auto assignment = charges::find_assignment(student_charge_id);
    if (!assignment) return false;
    // Switching on asks nothing; only switching off raises the question about this month's bill.
    if (!assignment->is_active) {
        charges::reactivate_assignment(student_charge_id);
        return true;
    }
    const charges::MonthYear now = charges::_current_month_year();
    // In March 2025 the second paragraph reads "Keep the current month (March 2025) bill?".
    const QString text = QString(
                             "Deactivate this charge from next month onwards.\n\n"
                             "Keep the current month (%1 %2) bill?\n\n"
                             "Yes   → keep current month, stop future months\n"
                             "No    → also remove current month's unpaid bill\n"
                             "Cancel → do nothing")
                             .arg(qs(now.month))
                             .arg(now.year);
    // Yes and No both deactivate; they differ only in the flag passed below, which is true for No
    // and asks for the current month's unpaid bill to go as well.
    const platform::Answer answer = platform::ask_yes_no_cancel(parent, "Deactivate Charge", text);
    if (answer == platform::Answer::Cancel) return false;
    // Switched off or removed while the question was open: the list is shown again as it now stands.
    if (!charges::deactivate_assignment(student_charge_id, answer == platform::Answer::No))
        platform::show_warning(parent, "Deactivate Charge",
                               "This charge is no longer active; nothing was changed.");
    // Also returned after the warning, so that the caller lists the assignments again.
    return true;
}

}  // namespace bunkhold::ui
