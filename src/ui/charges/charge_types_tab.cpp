/*
 * Shows the charge types in a table and adds or edits them through a modal form. The tab's actions
 * go through the engine, then reload the table. The dialog turns its fields into a form, has it
 * parsed, and when the default amount of an existing type has moved, asks how far the change
 * should reach before writing anything. The counts from a save travel back through a callback,
 * which reloads this table and the student charges tab.
 */
#include "ui/charges/charge_types_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "charges/charge_engine.h"
#include "ui/charges/charges_page.h"
#include "ui/charges/charges_style.h"
#include "ui/charges/propagate_dialog.h"
#include "ui/charges/student_charges_tab.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/guard.h"
#include "util/error.h"
#include "util/money.h"
#include "util/real_text.h"

namespace bunkhold::ui {

using namespace charges_ui;

ChargeTypesTab::ChargeTypesTab(QWidget* parent, ChargesPage* page) : QWidget(parent), page_(page) {
    setObjectName("chargeTypesTab");
    use_background(this);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    struct Button {
        const char* text;
        const char* name;
        ButtonRole role;
        void (ChargeTypesTab::*action)();
    };
    const Button buttons[] = {
        {"➕ Add Charge Type", "addTypeButton", ButtonRole::Success, &ChargeTypesTab::add},
        {"✏ Edit", "editTypeButton", ButtonRole::Warning, &ChargeTypesTab::edit},
        {"⏯ Toggle Active", "toggleTypeButton", ButtonRole::Toggle, &ChargeTypesTab::toggle_active},
        {"🔄 Sync Mandatory", "syncMandatoryButton", ButtonRole::Primary, &ChargeTypesTab::sync_mandatory},
        {"⟳ Refresh", "refreshTypesButton", ButtonRole::Neutral, &ChargeTypesTab::refresh},
    };
    for (const Button& b : buttons) {
        auto* button = ui::button(this, QString::fromUtf8(b.text), b.name, b.role, 0, ButtonShape::Flat);
        // The action is copied into the lambda because b refers to an element of a local array
        // that is gone once the constructor returns, while a click comes later.
        connect(button, &QPushButton::clicked, this,
                [this, action = b.action] { guarded(this, TITLE, [&] { (this->*action)(); }); });
        bar->addWidget(button);
    }
    bar->addStretch();
    layout->addLayout(bar);
    table_ =
        make_table(this, "typesTable",
                   {"ID", "Name", "Billing", "Default Amount", "Unit", "Mandatory", "Applies To", "Active"},
                   {50, 160, 90, 120, 80, 90, 110, 70}, 18);
    table_->setAccessibleName("Charge Types");
    layout->addWidget(table_, 1);
    // The first load comes last because refresh() writes into table_.
    guarded(this, TITLE, [this] { refresh(); });
}

void ChargeTypesTab::refresh() {
    table_->clear();
    QList<QTreeWidgetItem*> rows;
    for (const charges::ChargeType& t : charges::list_charge_types()) {
        // The cycle column follows is_mandatory, not the stored cycle: an optional type shows a
        // dash even if it still holds a cycle.
        auto* item = new_row({QString::number(t.charge_type_id), qs(t.name), qs(t.billing_type),
                              amount_text(t.default_amount), qs(t.unit_label), t.is_mandatory ? "Yes" : "No",
                              t.is_mandatory ? qs(t.mandatory_cycle.value_or("")) : QStringLiteral("—"),
                              t.is_active ? "Yes" : "No"});
        // The id is kept as data on column 0, where selected_id() reads it back as a number
        // without parsing the cell's text.
        item->setData(0, Qt::UserRole, qlonglong(t.charge_type_id));
        rows.append(item);
    }
    show_rows(table_, rows);
}

std::optional<std::int64_t> ChargeTypesTab::selected_id() {
    auto* item = table_->currentItem();
    // In a tree widget an item can be current without being selected, so both are tested before
    // its id is used.
    if (!item || !item->isSelected()) {
        platform::show_warning(this, TITLE, "Select a charge type first.");
        return std::nullopt;
    }
    return item->data(0, Qt::UserRole).toLongLong();
}

void ChargeTypesTab::add() {
    // Nothing keeps the pointer: the dialog shows itself and is deleted when closed. The
    // constructor returns while the form is still open, so the outcome arrives only through the
    // callback.
    new ChargeTypeDialog(this, std::nullopt, std::nullopt,
                         [this](std::int64_t, int c, int p, int u) { saved(c, p, u); });
}

void ChargeTypesTab::edit() {
    auto id = selected_id();
    if (!id) return;
    // The type is read again by id, so the form starts from the stored values and not from the
    // table's formatted text. If none is found, no dialog opens.
    auto type = charges::find_charge_type(*id);
    if (!type) return;
    new ChargeTypeDialog(this, type, id, [this](std::int64_t, int c, int p, int u) { saved(c, p, u); });
}

void ChargeTypesTab::toggle_active() {
    auto id = selected_id();
    if (!id) return;
    charges::toggle_charge_type_active(*id);
    refresh();
}

void ChargeTypesTab::sync_mandatory() {
    const int made = charges::sync_all_mandatory();
    platform::show_info(this, TITLE, QString("Sync complete. Created %1 new assignment(s).").arg(made));
    if (page_->tab_assign()) page_->tab_assign()->refresh_charges();
}

// Receives the counts of a finished save. Zero counts add no line, and three zeros show no
// message: 3, 0 and 2 give "Saved." with a line for the allocations and one for the bills.
void ChargeTypesTab::saved(int created, int propagated, int updated_bills) {
    refresh();
    QStringList lines;
    if (created) lines << QString("Auto-assigned to %1 new allocation(s).").arg(created);
    if (propagated) lines << QString("Updated %1 existing student charge(s).").arg(propagated);
    if (updated_bills) lines << QString("Adjusted %1 unpaid bill(s) for current month.").arg(updated_bills);
    if (!lines.isEmpty()) platform::show_info(this, TITLE, "Saved.\n" + lines.join("\n"));
    // The type is already stored and this table reloaded, so refreshing the other tab is a
    // separate step under its own guard.
    guarded_quiet([this] {
        if (page_->tab_assign()) page_->tab_assign()->refresh_charges();
    });
}

// ---- dialog ----

ChargeTypeDialog::ChargeTypeDialog(QWidget* parent_tab, const std::optional<charges::ChargeType>& initial,
                                   std::optional<std::int64_t> charge_id, SavedCallback on_saved)
    : QDialog(parent_tab), charge_id_(charge_id), on_saved_(std::move(on_saved)) {
    // The id, not initial, decides between editing and adding. save() and commit() rely on the
    // same field.
    const bool editing = charge_id_.has_value();
    setObjectName("chargeTypeDialog");
    setWindowTitle(editing ? "Edit Charge Type" : "New Charge Type");
    setModal(true);
    setFixedSize(470, 640);
    setAttribute(Qt::WA_DeleteOnClose);
    use_background(this);
    const charges::ChargeType start = initial.value_or(charges::ChargeType{});
    // Baseline that save() compares with the entered amount to see whether it changed.
    opened_amount_ = initial ? initial->default_amount : 0.0;

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);
    int row = 0;
    // Adds a labelled row and moves the shared row counter on. The rows that span both columns
    // advance the same counter themselves, so the order of the code is the order on screen. The
    // label is returned so that a caller can hide it later.
    auto add = [&](const QString& label, QWidget* field) {
        auto* l = bold_label(this, label, field);
        grid->addWidget(l, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(field, row, 1);
        ++row;
        return l;
    };
    name_ = new QLineEdit(qs(start.name), this);
    name_->setObjectName("nameEntry");
    add("Name", name_);
    billing_ = new QComboBox(this);
    billing_->setObjectName("billingChoice");
    for (const auto& b : charges::BILLING_TYPES) billing_->addItem(qs(b));
    // findText gives -1 for a stored value that is not in the list; the first entry is then chosen
    // instead of leaving the box blank.
    const int billing_index = billing_->findText(qs(start.billing_type));
    billing_->setCurrentIndex(billing_index >= 0 ? billing_index : 0);
    add("Billing Type", billing_);
    amount_ = new QLineEdit(
        start.default_amount == 0 ? QStringLiteral("0") : qs(util::real_text(start.default_amount)), this);
    amount_->setObjectName("amountEntry");
    add("Default Amount", amount_);
    unit_ = new QLineEdit(start.unit_label.empty() ? QStringLiteral("unit") : qs(start.unit_label), this);
    unit_->setObjectName("unitEntry");
    add("Unit Label (per-unit only)", unit_);
    description_ = new QPlainTextEdit(qs(start.description), this);
    description_->setObjectName("descriptionText");
    description_->setFixedHeight(description_->fontMetrics().lineSpacing() * 4 + 12);
    add("Description", description_);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    grid->addWidget(separator, row++, 0, 1, 2);

    mandatory_ = new QCheckBox("Mandatory for students", this);
    mandatory_->setObjectName("mandatoryCheck");
    mandatory_->setChecked(start.is_mandatory);
    grid->addWidget(mandatory_, row++, 0, 1, 2);
    cycle_ = new QComboBox(this);
    cycle_->setObjectName("cycleChoice");
    for (const auto& c : charges::MANDATORY_CYCLES) cycle_->addItem(qs(c));
    // A type without a cycle starts at "both", and an unlisted cycle falls back to the first
    // entry.
    const int cycle_index = cycle_->findText(qs(start.mandatory_cycle.value_or("both")));
    cycle_->setCurrentIndex(cycle_index >= 0 ? cycle_index : 0);
    cycle_label_ = add("Applies to", cycle_);
    // Label and box are hidden together. Hiding does not clear the box, so save() still reads its
    // text when the type is not mandatory.
    auto show_cycle = [this] {
        cycle_label_->setVisible(mandatory_->isChecked());
        cycle_->setVisible(mandatory_->isChecked());
    };
    // Called once by hand, since the tick was set before the signal was connected.
    show_cycle();
    connect(mandatory_, &QCheckBox::toggled, this, show_cycle);

    generation_ = new QGroupBox("Bill Generation (fixed only)", this);
    generation_->setObjectName("billGenerationGroup");
    auto* g = new QVBoxLayout(generation_);
    // Both radio buttons have the group box as parent, which makes Qt keep them mutually
    // exclusive.
    manual_ = new QRadioButton("Generate bill manually", generation_);
    manual_->setObjectName("manualRadio");
    automatic_ = new QRadioButton("Generate bill automatically each month", generation_);
    automatic_->setObjectName("autoRadio");
    (start.auto_generate ? automatic_ : manual_)->setChecked(true);
    g->addWidget(manual_);
    g->addWidget(automatic_);
    grid->addWidget(generation_, row++, 0, 1, 2);
    generation_->setVisible(billing_->currentText() == charges::BILLING_FIXED);
    // Connected only now because billing_changed() uses manual_ and generation_, which did not
    // exist when the box was filled.
    connect(billing_, &QComboBox::currentIndexChanged, this, &ChargeTypeDialog::billing_changed);

    layout->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* save_button = ui::button(this, QStringLiteral("💾 Save"), "saveTypeButton", ButtonRole::Success, 0,
                                   ButtonShape::Flat);
    auto* cancel_button =
        ui::button(this, "Cancel", "cancelTypeButton", ButtonRole::Secondary, 0, ButtonShape::Flat);
    buttons->addWidget(save_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(save_button, &QPushButton::clicked, this, [this] { guarded(this, TITLE, [this] { save(); }); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);

    centre_on_screen(this);
    show();
}

// Leaving the fixed billing type also ticks manual, so a hidden automatic choice cannot reach
// save(). Going back to fixed shows the group with manual still ticked.
void ChargeTypeDialog::billing_changed() {
    const bool fixed = billing_->currentText() == charges::BILLING_FIXED;
    if (!fixed) manual_->setChecked(true);
    generation_->setVisible(fixed);
}

void ChargeTypeDialog::save() {
    charges::ChargeTypeForm form;
    form.name = ss(name_->text());
    form.billing_type = ss(billing_->currentText());
    form.default_amount = ss(amount_->text());
    form.unit_label = ss(unit_->text());
    form.description = ss(description_->toPlainText());
    form.is_mandatory = mandatory_->isChecked();
    form.mandatory_cycle = ss(cycle_->currentText());
    form.auto_generate = automatic_->isChecked();
    charges::ChargeType values;
    // Input that cannot be read ends here with the form still open and the entries intact.
    try {
        values = charges::read_charge_type_form(form);
    } catch (const Error& e) {
        platform::show_error(this, TITLE, qs(e.what()));
        return;
    }
    // Only an existing type can have charges to update, so a new one skips the question. The
    // tolerance absorbs floating-point noise: 500 against 500.0000005 counts as unchanged, 500
    // against 550 asks.
    if (charge_id_ && std::fabs(values.default_amount - opened_amount_) > 0.000001) {
        const QString msg = QString("Default amount changed from %1 to %2.\n\nApply this to:")
                                .arg(qs(util::plain(opened_amount_)), qs(util::plain(values.default_amount)));
        // values is captured by copy so the answer does not depend on this call's locals.
        // Cancelling writes nothing and leaves the form open for another try.
        new PropagateDialog(this, "Apply Amount Change", msg, true, [this, values](PropagateDialog& answer) {
            if (answer.cancelled()) return;
            charges::AmountChange change{answer.scope() == "also_existing", answer.apply_current()};
            guarded(this, TITLE, [&] { commit(values, change); });
        });
        return;
    }
    commit(values, {});
}

// Writes the type and reports the result. An exception keeps the form open; a follow_up_error
// means the type itself was stored, so the user is warned but the callback and the close still
// take place.
void ChargeTypeDialog::commit(const charges::ChargeType& values, const charges::AmountChange& change) {
    charges::ChargeTypeSaved saved;
    try {
        saved = charges::save_charge_type(charge_id_, values, change);
    } catch (const std::exception& e) {
        platform::show_error(this, TITLE, "Save failed:\n" + qs(e.what()));
        return;
    }
    if (!saved.follow_up_error.empty())
        platform::show_warning(
            this, TITLE, "Charge type saved, but updating its charges failed:\n" + qs(saved.follow_up_error));
    // The callback is optional, and calling an empty std::function would throw. It runs before
    // close(), which sets off the deletion of the dialog that owns it.
    if (on_saved_) on_saved_(saved.charge_type_id, saved.created, saved.propagated, saved.updated_bills);
    close();
}

}  // namespace bunkhold::ui
