/*
 * Lists the charges still unbilled for a chosen month, collects ticks and units on the rows, and
 * turns them into bill requests. load() fills the table and records the month in listed_; every
 * later step works for that month and not for what the bar shows. Typed units travel from the
 * delegate through save_units() into the row's data and the store, and _generate() reads them from
 * the row. A change of month or year empties both the table and listed_, so the two stay in step.
 */
#include "ui/charges/generate_bills_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "charges/allocation_charges.h"
#include "charges/charge_bill_run.h"
#include "ui/charges/charges_page.h"
#include "ui/charges/charges_style.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/theme.h"
#include "ui/widgets/units_delegate.h"
#include "util/text.h"

namespace bunkhold::ui {

using namespace charges_ui;

namespace {

constexpr int TICK_COLUMN = 0;
constexpr int STUDENT_COLUMN = 1;
constexpr int UNITS_COLUMN = 7;
// These three values sit on column 0 of each row, whichever column shows them, so billing never
// parses the displayed text.
constexpr int ID_ROLE = Qt::UserRole;
constexpr int BILLING_ROLE = Qt::UserRole + 1;
constexpr int UNITS_ROLE = Qt::UserRole + 2;
const QString TICK = QStringLiteral("☑");

// Spaces around the number are dropped and the range is 1 to 9999: " 2025 " gives 2025, while "0",
// "10000" and "abc" give no year.
std::optional<int> read_year(const QLineEdit* entry) {
    auto year = util::parse_int(util::trim(ss(entry->text())));
    if (!year || *year < 1 || *year > 9999) return std::nullopt;
    return int(*year);
}

}  // namespace

GenerateBillsTab::GenerateBillsTab(QWidget* parent, ChargesPage* page) : QWidget(parent), page_(page) {
    setObjectName("generateBillsTab");
    use_background(this);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    const charges::MonthYear now = charges::_current_month_year();
    bar->addWidget(bold_label(this, "Month:"));
    month_ = new QComboBox(this);
    month_->setObjectName("genMonthChoice");
    for (const auto& m : charges::MONTHS) month_->addItem(qs(m));
    month_->setCurrentText(qs(now.month));
    bar->addWidget(month_);
    bar->addWidget(bold_label(this, "Year:"));
    year_ = new QLineEdit(QString::number(now.year), this);
    year_->setObjectName("genYearEntry");
    year_->setFixedWidth(platform::char_width(year_, 8));
    bar->addWidget(year_);
    auto* load_button = ui::button(this, QStringLiteral("🔍 Load Pending"), "loadPendingButton",
                                   ButtonRole::Primary, 0, ButtonShape::Flat);
    auto* selected_button = ui::button(this, QStringLiteral("✅ Generate Selected"), "generateSelectedButton",
                                       ButtonRole::Success, 0, ButtonShape::Flat);
    auto* all_button = ui::button(this, QStringLiteral("✅ Generate All"), "generateAllButton",
                                  ButtonRole::Neutral, 0, ButtonShape::Flat);
    bar->addWidget(load_button);
    bar->addWidget(selected_button);
    bar->addWidget(all_button);
    bar->addStretch();
    tie_labels(bar);
    layout->addLayout(bar);
    auto* hint = new QLabel(
        "Tick the rows you want to bill. For per-unit charges, double-click the Units column "
        "to enter usage.",
        this);
    hint->setStyleSheet((QString("color: ") + theme::HINT_TEXT + ";"));
    layout->addWidget(hint);
    table_ = make_table(
        this, "billsTable",
        {QStringLiteral("✓"), "Student", "Room/Bed", "Cycle", "Charge", "Billing", "Amount/Unit", "Units"},
        {40, 160, 100, 80, 140, 80, 100, 80}, 18, STUDENT_COLUMN);
    // Typed units: empty is 0, a text that is no number keeps the cell, a number below 0 is refused.
    units_ = new UnitsDelegate(this, TITLE, charges::read_typed_units,
                               [this](const QModelIndex& index, double units) { save_units(index, units); });
    // The delegate serves the Units column alone. make_table() switches off the usual edit
    // triggers, so an editor opens through _on_double().
    table_->setItemDelegateForColumn(UNITS_COLUMN, units_);
    table_->setAccessibleName("Bills to Generate");
    layout->addWidget(table_, 1);

    connect(load_button, &QPushButton::clicked, this, [this] { guarded(this, TITLE, [this] { load(); }); });
    connect(selected_button, &QPushButton::clicked, this,
            [this] { guarded(this, TITLE, [this] { generate_selected(); }); });
    connect(all_button, &QPushButton::clicked, this,
            [this] { guarded(this, TITLE, [this] { generate_all(); }); });
    // Connected after the starting month and year are set and the table exists, because
    // clear_list() uses table_.
    connect(month_, &QComboBox::currentIndexChanged, this, &GenerateBillsTab::clear_list);
    connect(year_, &QLineEdit::textChanged, this, &GenerateBillsTab::clear_list);
    connect(table_, &QTreeWidget::itemClicked, this, &GenerateBillsTab::_on_click);
    connect(table_, &QTreeWidget::itemDoubleClicked, this, &GenerateBillsTab::_on_double);
}

// Emptying the table and forgetting the month belong together: rows left without a month could not
// be saved or billed.
void GenerateBillsTab::clear_list() {
    table_->clear();  // drops an open editing
    listed_.reset();
}

void GenerateBillsTab::load() {
    auto year = read_year(year_);
    // A bad year stops here, before anything is cleared.
    if (!year) {
        platform::show_error(this, TITLE, "Year must be a number.");
        return;
    }
    const std::string month = ss(month_->currentText());
    // Cleared before the query, so a query that throws leaves an empty table and no listed month
    // instead of old rows under a new month.
    clear_list();
    QList<QTreeWidgetItem*> rows;
    for (const charges::UnbilledCharge& c : charges::list_unbilled_charges(month, *year)) {
        // A charge with no units stored for the month starts at 0.
        const double units = c.pending_units.value_or(0.0);
        auto* item = new_row({QString(), qs(c.full_name), qs(c.room_number + "/" + c.bed_number),
                              qs(c.payment_cycle), qs(c.charge_name), qs(c.billing_type),
                              amount_text(c.amount_per_unit), UnitsDelegate::units_text(units)});
        // Only per-unit rows become editable; editItem() opens no editor on a row without this
        // flag.
        if (c.billing_type == charges::BILLING_PER_UNIT) item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(0, ID_ROLE, qlonglong(c.student_charge_id));
        item->setData(0, BILLING_ROLE, qs(c.billing_type));
        item->setData(0, UNITS_ROLE, units);
        rows.append(item);
    }
    show_rows(table_, rows);
    // Set last, once the rows are in place; until then save_units() and _generate() see no listed
    // month.
    listed_ = charges::MonthYear{month, *year};
}

// Gathers one request per row, ticked rows only or all of them, runs the billing for the listed
// month, reports the counts and lists again.
void GenerateBillsTab::_generate(bool only_selected) {
    // A number still being typed is committed first, so that it reaches the row's data through
    // save_units() before the requests are built.
    units_->commit_open_editor();
    // With no list and an unreadable year nothing happens, not even a message. With no list but a
    // good year the loop and the billing are skipped and the result is shown as it was
    // constructed.
    if (!listed_ && !read_year(year_)) return;
    std::vector<charges::BillRequest> requests;
    for (int i = 0; listed_ && i < table_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = table_->topLevelItem(i);
        // The tick is nothing more than the cell's text, so it is lost whenever the rows are
        // rebuilt.
        if (only_selected && item->text(TICK_COLUMN) != TICK) continue;
        const bool per_unit = item->data(0, BILLING_ROLE).toString() == charges::BILLING_PER_UNIT;
        // A charge that is not per-unit sends 0 units, whatever its row holds.
        requests.push_back({item->data(0, ID_ROLE).toLongLong(), per_unit,
                            per_unit ? item->data(0, UNITS_ROLE).toDouble() : 0.0});
    }
    charges::BillRunResult result;
    if (listed_)
        result = charges::generate_month_bills(requests, listed_->month, listed_->year, !only_selected);
    platform::show_info(this, TITLE,
                        QString("Created: %1\nSkipped: %2").arg(result.created).arg(result.skipped));
    // load() reads the bar again, which still shows the listed month, since a change there would
    // have reset listed_.
    if (listed_) load();
}

void GenerateBillsTab::_on_click(QTreeWidgetItem* item, int column) {
    if (!item || column != TICK_COLUMN) return;
    item->setText(TICK_COLUMN, item->text(TICK_COLUMN) == TICK ? QString() : TICK);
}

void GenerateBillsTab::_on_double(QTreeWidgetItem* item, int column) {
    if (!item || column != UNITS_COLUMN) return;
    if (item->data(0, BILLING_ROLE).toString() != charges::BILLING_PER_UNIT) return;
    // Finishes an edit on another row before this one opens, so its units are stored and not
    // dropped.
    units_->commit_open_editor();
    table_->editItem(item, UNITS_COLUMN);
}

void GenerateBillsTab::save_units(const QModelIndex& index, double units) {
    QTreeWidgetItem* item = table_->topLevelItem(index.row());
    if (!item || !listed_) return;
    // The row takes the number before the write, so _generate() bills what the cell shows even
    // when the write fails.
    item->setData(0, UNITS_ROLE, units);
    const std::int64_t id = item->data(0, ID_ROLE).toLongLong();
    const charges::MonthYear month = *listed_;
    // Stored at once for the listed month; a failure leaves the typed value in the cell.
    guarded_quiet([&] { charges::_save_pending_units(id, month.month, month.year, units); });
}

}  // namespace bunkhold::ui
