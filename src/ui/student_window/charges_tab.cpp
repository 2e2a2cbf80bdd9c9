/*
 * Shows the charges of one allocation on three pages: the charges assigned to it, the charges of a
 * chosen month ready for billing, and the bills with their invoices. The holder creates the pages
 * only when the window has an allocation, so they read win->allocation() without a check, and it
 * fills their lists once all three exist. Changes flow one way: a changed assignment reloads the
 * month's list, a generated bill reloads the bill list, and a payment reloads its own page. Rows
 * carry ids and numbers in item data beside the formatted texts, and the handlers work from those.
 */
#include "ui/student_window/charges_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "charges/charge_assignments.h"
#include "session/role_menus.h"
#include "session/state.h"
#include "ui/charges/assign_charge_dialog.h"
#include "ui/charges/charges_style.h"
#include "ui/charges/student_charges_tab.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/student_window/details_tab.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/tab_pages.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"
#include "ui/widgets/units_delegate.h"
#include "util/error.h"
#include "util/fee_status.h"
#include "util/money.h"
#include "util/payment_status.h"
#include "util/text.h"

namespace bunkhold::ui {

using charges_ui::make_table;
using charges_ui::new_row;
using charges_ui::show_rows;

namespace {

const QString TITLE = "Charges";
// Serves both as the tooltip of a disabled button and as the warning in refused(), so both places
// give the same reason.
const QString ROLE_REFUSED = "Your role may not make charge bills or take charge payments.";
// Index of "Units" in the month list's header, counting from 0: Charge 0, Billing 1, Amount/Unit
// 2, Units 3. The delegate, the double-click check and the editor rely on it, so moving the column
// means changing this too.
constexpr int UNITS_COLUMN = 3;

// Making bills and taking payments: the charges page's role rule, for the role logged in.
bool may_bill() {
    // Asked anew at each call, so a handler goes by the role at the moment of the action and not
    // by the one a button was built for.
    return session::may_handle_charges(session::current_role());
}

// Returns true once the warning has been shown, so the caller just leaves. Handlers ask this
// although the buttons are disabled for such a role: editing units starts with a double-click,
// which has no button to disable.
bool refused(QWidget* parent) {
    if (may_bill()) return false;
    platform::show_warning(parent, TITLE, ROLE_REFUSED);
    return true;
}

QLabel* bold_line(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setFont(platform::font("Arial", 10, true));
    set_text_role(l, TextRole::Title);
    return l;
}

QLabel* heading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    set_text_role(l, TextRole::Title);
    return l;
}

// The first item becomes current while the items are added. Callers connect currentIndexChanged
// only afterwards, so building a box starts no load.
QComboBox* choice(QWidget* parent, const char* name, const QStringList& items, QLabel* label = nullptr) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    if (label) label->setBuddy(c);
    return c;
}

// A button whose action runs through the error guard.
template <class Tab>
QPushButton* action_button(Tab* tab, const QString& text, const char* name, ButtonRole role,
                           void (Tab::*action)()) {
    auto* b = ui::button(tab, text, name, role);
    // The tab is the context of the connection, so the connection ends with the tab and the
    // captured pointer is not used after that. The lambda takes no argument, which drops the
    // checked flag of clicked and lets `action` be a method without parameters.
    QObject::connect(b, &QPushButton::clicked, tab,
                     [tab, action] { guarded(tab, TITLE, [&] { (tab->*action)(); }); });
    return b;
}

}  // namespace

// ---- Assigned Charges ----

StudentAssignedCharges::StudentAssignedCharges(QWidget* parent, StudentDetailWindow* w, ChargesTab* holder)
    : QWidget(parent), win(w), holder_(holder) {
    // Builds the widgets only; the list stays empty until the holder calls load().
    setObjectName("assignedChargesSubTab");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(
        bold_line(this, QString("Charges assigned to allocation #%1").arg(win->allocation()->allocation_id)));
    bar->addStretch(1);
    bar->addWidget(action_button(this, QStringLiteral("⟳ Refresh"), "refreshAssignedButton",
                                 ButtonRole::Neutral, &StudentAssignedCharges::load));
    bar->addWidget(action_button(this, QStringLiteral("⏯ Toggle Active"), "toggleChargeButton",
                                 ButtonRole::Toggle, &StudentAssignedCharges::_toggle));
    bar->addWidget(action_button(this, QStringLiteral("✏ Edit"), "editChargeButton", ButtonRole::Warning,
                                 &StudentAssignedCharges::_edit));
    bar->addWidget(action_button(this, QStringLiteral("➕ Assign Charge"), "assignChargeButton",
                                 ButtonRole::Success, &StudentAssignedCharges::_assign));
    layout->addLayout(bar);
    // The texts passed to new_row() in load() follow the order of these headings, and each heading
    // has its width at the same position in the second list.
    list_ = make_table(this, "assignedChargesList",
                       {"ID", "Charge", "Billing", "Amount/Unit", "Start", "End", "Active", "Notes"},
                       {50, 160, 80, 110, 100, 100, 70, 220}, 14);
    list_->setAccessibleName("Assigned Charges");
    layout->addWidget(list_, 1);
}

// Clears the list before it queries, so if the query throws, the list stays empty and shows no
// outdated rows. The exception goes on to the caller, which has the guard.
void StudentAssignedCharges::load() {
    list_->clear();
    QList<QTreeWidgetItem*> rows;
    for (const charges::Assignment& a :
         charges::list_assignments(win->db(), win->allocation()->allocation_id)) {
        // A missing end date and one stored as an empty text both show as a dash.
        auto* item = new_row({QString::number(a.student_charge_id), qs(a.charge_name), qs(a.billing_type),
                              qs(util::plain(a.amount_per_unit)), qs(a.start_date),
                              a.end_date && !a.end_date->empty() ? qs(*a.end_date) : QStringLiteral("—"),
                              a.is_active ? "Yes" : "No", qs(a.notes)});
        // The id is kept as a number on column 0, where _selected_id() reads it, so the lookup
        // does not depend on the text shown.
        item->setData(0, Qt::UserRole, qlonglong(a.student_charge_id));
        rows.append(item);
    }
    show_rows(list_, rows);
}

// Gives the id of the selected row. With none selected it shows the warning itself, so callers
// return without a message of their own.
std::optional<std::int64_t> StudentAssignedCharges::_selected_id() {
    QTreeWidgetItem* item = list_->currentItem();
    // Qt tracks the current item apart from the selection, so a row can be current without being
    // highlighted. Testing both keeps an action from hitting a row the user does not see as
    // chosen.
    if (!item || !item->isSelected()) {
        platform::show_warning(this, TITLE, "Select a row first.");
        return std::nullopt;
    }
    return item->data(0, Qt::UserRole).toLongLong();
}

void StudentAssignedCharges::_assign() {
    // No pointer to the dialog is kept here. It gets the user and the allocation to work for, and
    // reports back through _after_change().
    new AssignChargeDialog(this, win->username(), win->allocation()->allocation_id,
                           [this] { _after_change(); });
}

void StudentAssignedCharges::_edit() {
    auto id = _selected_id();
    if (!id) return;
    // The id at the end names the assignment to edit; _assign() leaves it out to create a new one.
    new AssignChargeDialog(
        this, win->username(), win->allocation()->allocation_id, [this] { _after_change(); }, *id);
}

// Reloads this list first and without a guard of its own, so a failure reaches the caller. The
// month's list follows under a separate guard, because a changed assignment can change what a
// month lists. The holder's pointer is set by then, as all three pages exist before a button can
// be clicked.
void StudentAssignedCharges::_after_change() {
    load();
    guarded_quiet([this] { holder_->sub_generate->load(); });
}

// Reloads only when toggle_charge_assignment() returns true; otherwise the rows and the selection
// stay as they are.
void StudentAssignedCharges::_toggle() {
    auto id = _selected_id();
    if (!id) return;
    // A failed write throws through the button's guard, which shows it; nothing was written.
    if (toggle_charge_assignment(this, *id)) _after_change();
}

// ---- Generate Bills ----

StudentGenerateBills::StudentGenerateBills(QWidget* parent, StudentDetailWindow* w, ChargesTab* holder)
    : QWidget(parent), win(w), holder_(holder) {
    setObjectName("generateBillsSubTab");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const charges::MonthYear now = charges::_current_month_year();
    auto* month_label = new QLabel("Month:", this);
    QStringList months;
    for (const auto& m : charges::MONTHS) months << qs(m);
    month_ = choice(this, "billMonth", months, month_label);
    // Selects the entry that matches the current month; a text that matches none would leave the
    // first month chosen. This and the year are set before the connections below, so the starting
    // values trigger no load.
    month_->setCurrentText(qs(now.month));
    auto* year_label = new QLabel("Year:", this);
    year_ = new QLineEdit(QString::number(now.year), this);
    year_->setObjectName("billYear");
    year_->setFixedWidth(platform::char_width(year_, 8));
    year_label->setBuddy(year_);
    for (QWidget* wgt : std::initializer_list<QWidget*>{month_label, month_, year_label, year_})
        bar->addWidget(wgt);
    bar->addWidget(action_button(this, QStringLiteral("🔍 Load"), "loadMonthButton", ButtonRole::Primary,
                                 &StudentGenerateBills::load));
    auto* generate = action_button(this, QStringLiteral("✅ Generate Bill"), "generateBillButton",
                                   ButtonRole::Success, &StudentGenerateBills::_generate);
    // This goes by the role at the time the page is built; _generate() asks again through
    // refused().
    generate->setEnabled(may_bill());
    if (!may_bill()) generate->setToolTip(ROLE_REFUSED);
    bar->addWidget(generate);
    bar->addStretch(1);
    layout->addLayout(bar);
    auto* hint = new QLabel(
        "Select a row, then Generate Bill. For per-unit charges, double-click the Units column to enter "
        "usage. Units are saved even if the bill is not generated.",
        this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QString("color: %1;").arg(theme::HINT_TEXT));
    layout->addWidget(hint);
    list_ = make_table(this, "monthChargesList", {"Charge", "Billing", "Amount/Unit", "Units", "Status"},
                       {180, 90, 110, 80, 120}, 12);
    units_ = new UnitsDelegate(this, TITLE, charges::read_typed_units,
                               [this](const QModelIndex& index, double units) { save_units(index, units); });
    // Set for the Units column alone. The editable flag covers a whole row, so the other columns
    // keep the list's own delegate.
    list_->setItemDelegateForColumn(UNITS_COLUMN, units_);
    list_->setAccessibleName("Charges of the month");
    layout->addWidget(list_, 1);

    // A new month or year is a new list: its units and bills belong to the month shown.
    connect(month_, &QComboBox::currentIndexChanged, this, [this] { guarded_quiet([this] { load(); }); });
    // Fires at each keystroke: typing 2025 into an empty field loads for 2, 20, 202 and 2025 in
    // turn, since each of them is a year load() accepts.
    connect(year_, &QLineEdit::textChanged, this, [this] { guarded_quiet([this] { load(); }); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &StudentGenerateBills::_on_double);
}

namespace {

// What each month row carries besides its texts: the assignment's id, its billing type, whether the month
// is billed and the units as a number.
constexpr int CHARGE_ID = Qt::UserRole;
// Consecutive offsets from Qt::UserRole give each value its own slot, clear of the roles Qt uses
// itself.
constexpr int CHARGE_BILLING = Qt::UserRole + 1;
constexpr int CHARGE_BILLED = Qt::UserRole + 2;
constexpr int CHARGE_UNITS = Qt::UserRole + 3;

// Rebuilds a charge from the data of its row. Just the four fields the handlers need are filled;
// the name and the amount per unit keep their defaults and must not be read from the result.
charges::MonthCharge month_charge(const QTreeWidgetItem* item) {
    charges::MonthCharge c;
    c.student_charge_id = item->data(0, CHARGE_ID).toLongLong();
    c.billing_type = ss(item->data(0, CHARGE_BILLING).toString());
    c.billed = item->data(0, CHARGE_BILLED).toBool();
    c.units = item->data(0, CHARGE_UNITS).toDouble();
    return c;
}

}  // namespace

void StudentGenerateBills::load() {
    list_->clear();  // drops an open editing
    // With no month listed, neither save_units() nor _generate() writes anything. It is set again
    // at the very end, so after an unusable year or a failed query nothing can be stored for the
    // month shown before.
    listed_.reset();
    auto year = util::parse_int(util::trim(ss(year_->text())));
    // Runs on half-typed input too, so an unusable year gives an empty list and no message: an
    // empty field, "abc", 0 and 10000 all end here, while 2025 with spaces around it passes. The
    // range also makes the cast to int below lossless.
    if (!year || *year < 1 || *year > 9999) return;
    const charges::MonthYear month{ss(month_->currentText()), int(*year)};
    QList<QTreeWidgetItem*> items;
    for (const charges::MonthCharge& c :
         charges::list_month_charges(win->db(), win->allocation()->allocation_id, month.month, month.year)) {
        auto* item = new_row({qs(c.charge_name), qs(c.billing_type), qs(util::plain(c.amount_per_unit)),
                              UnitsDelegate::units_text(c.units), c.billed ? "Already billed" : "Pending"});
        // Units can be typed only for a per-unit charge that is not billed yet. Without this flag
        // editItem() would open no editor on the row.
        if (c.billing_type == charges::BILLING_PER_UNIT && !c.billed)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(0, CHARGE_ID, qlonglong(c.student_charge_id));
        item->setData(0, CHARGE_BILLING, qs(c.billing_type));
        item->setData(0, CHARGE_BILLED, c.billed);
        // Kept as a number so that _generate() bills the value itself and not one parsed back from
        // the formatted text.
        item->setData(0, CHARGE_UNITS, c.units);
        items.append(item);
    }
    show_rows(list_, items);
    listed_ = month;
}

std::optional<charges::MonthCharge> StudentGenerateBills::selected() const {
    QTreeWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected()) return std::nullopt;
    return month_charge(item);
}

// Opens the units editor. The column and the row are checked before the role, so a double-click on
// another cell, a fixed charge or a billed row does nothing, and only a real attempt to enter
// units can bring up the role warning.
void StudentGenerateBills::_on_double(QTreeWidgetItem* item, int column) {
    if (!item || column != UNITS_COLUMN) return;
    const charges::MonthCharge c = month_charge(item);
    if (c.billing_type != charges::BILLING_PER_UNIT || c.billed) return;
    if (refused(this)) return;
    // Finishes an editing still open in another row before the new editor opens, so that its units
    // are not left behind.
    units_->commit_open_editor();
    list_->editItem(item, UNITS_COLUMN);
}

void StudentGenerateBills::save_units(const QModelIndex& index, double units) {
    // The month's rows are all top-level items, so the row number of the index is enough to find
    // the item.
    QTreeWidgetItem* item = list_->topLevelItem(index.row());
    if (!item || !listed_) return;
    // The row takes the number before it is stored, so _generate() uses the typed units even if
    // the write below fails.
    item->setData(0, CHARGE_UNITS, units);
    const std::int64_t charge = item->data(0, CHARGE_ID).toLongLong();
    // Stored at once, for the month listed; a failure leaves the typed value in the cell.
    guarded_quiet(
        [&] { charges::_save_pending_units(win->db(), charge, listed_->month, listed_->year, units); });
}

void StudentGenerateBills::_generate() {
    // Has to come before selected(), because units still in an open editor have not reached the
    // row. With 12 in the row and 15 typed, reading the row first would bill 12.
    units_->commit_open_editor();
    const std::optional<charges::MonthCharge> c = selected();
    if (!c) {
        platform::show_warning(this, TITLE, "Select a charge row first.");
        return;
    }
    if (c->billed) {
        platform::show_info(this, TITLE, "Already billed for this month.");
        return;
    }
    // The row's own checks come first, so the role warning appears only for a bill that could be
    // made. A listed month is required because it is dereferenced below; the bill goes to that
    // month, not to whatever the fields say now.
    if (!listed_ || refused(this)) return;
    const bool per_unit = c->billing_type == charges::BILLING_PER_UNIT;
    charges::BillResult result;
    try {
        // Units count only for a per-unit charge; for another billing type 0.0 is passed, whatever
        // number the row carries.
        result = charges::generate_student_charge_bill(win->db(), c->student_charge_id, *listed_,
                                                       per_unit ? c->units : 0.0);
    } catch (const Error& e) {
        // Only Error is shown here; other exceptions pass on to the button's guard. Both ways skip
        // the load() at the end, so the row stays selected.
        platform::show_error(this, TITLE, qs(e.what()));
        return;
    }
    if (result) {
        platform::show_info(this, TITLE, "Bill generated.");
        // Guarded separately, so that a bill list that cannot be read does not keep this page from
        // reloading below.
        guarded_quiet([this] { holder_->sub_pay->load(); });
    } else {
        // A refusal can also come back as a false result with a message instead of an exception.
        platform::show_error(
            this, TITLE,
            "Could not generate: " + (result.message.empty() ? QString("unknown") : qs(result.message)));
    }
    // Runs after a success and after a refusal alike, so the statuses shown are those the database
    // holds now.
    load();
}

// ---- Bills & Payment ----

StudentChargeBills::StudentChargeBills(QWidget* parent, StudentDetailWindow* w) : QWidget(parent), win(w) {
    setObjectName("chargeBillsSubTab");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        bold_line(this, QString("Charge bills for allocation #%1").arg(win->allocation()->allocation_id)));

    auto* top = new QHBoxLayout;
    top->addWidget(heading(this, "Charge bills (click a row to select, then Process Payment):"));
    top->addStretch(1);
    auto* bill_label = new QLabel("Status filter:", this);
    bill_filter_ = choice(this, "billStatusFilter", fee_status_filter_items(), bill_label);
    auto* invoice_label = new QLabel("Invoice status:", this);
    // The entries are made by payment_status_label(), and load() turns the chosen one back into a
    // status with read_payment_status(). A new entry therefore needs a label that function can
    // read.
    invoice_filter_ = choice(this, "invoiceStatusFilter",
                             {"All", util::payment_status_label(util::PaymentStatus::Paid),
                              util::payment_status_label(util::PaymentStatus::Unpaid)},
                             invoice_label);
    for (QWidget* wgt :
         std::initializer_list<QWidget*>{bill_label, bill_filter_, invoice_label, invoice_filter_})
        top->addWidget(wgt);
    layout->addLayout(top);

    bills_ = make_table(this, "chargeBillList",
                        {"Bill ID", "Charge Name", "Period", "Amount", "Due Date", "Status"},
                        {70, 180, 120, 110, 100, 90}, 9);
    bills_->setAccessibleName("Charge bills");
    layout->addWidget(bills_, 1);

    auto* bar = new QHBoxLayout;
    auto* method_label = new QLabel("Method:", this);
    method_ =
        choice(this, "chargePaymentMethod", {"Cash", "Card", "Bank Transfer", "UPI", "Online"}, method_label);
    auto* discount_label = new QLabel("Discount %:", this);
    // Free text that is not checked on this page; _process() passes it on as typed, and an
    // InputError comes back as a warning.
    discount_ = new QLineEdit("0", this);
    discount_->setObjectName("chargeDiscountEntry");
    discount_->setFixedWidth(platform::char_width(discount_, 7));
    discount_label->setBuddy(discount_);
    auto* total_label = new QLabel(" Selected Total: ", this);
    total_ = text_label(window_money(0), this);
    total_->setObjectName("chargeSelectedTotal");
    total_->setFont(platform::font("Arial", 10, true));
    total_->setStyleSheet(QString("color: %1;").arg(theme::DANGER));
    for (QWidget* wgt : std::initializer_list<QWidget*>{method_label, method_, discount_label, discount_,
                                                        total_label, total_})
        bar->addWidget(wgt);
    bar->addStretch(1);
    auto* process = action_button(this, QStringLiteral("💵 Process Payment"), "processChargePaymentButton",
                                  ButtonRole::Success, &StudentChargeBills::_process);
    process->setEnabled(may_bill());
    if (!may_bill()) process->setToolTip(ROLE_REFUSED);
    bar->addWidget(process);
    bar->addWidget(action_button(this, QStringLiteral("⟳ Refresh"), "refreshChargeBillsButton",
                                 ButtonRole::Neutral, &StudentChargeBills::load));
    layout->addLayout(bar);

    layout->addWidget(heading(this, "Charge invoices (double-click to open):"));
    invoices_ = make_table(this, "chargeInvoiceList",
                           {"Invoice #", "Date", "Amount", "Method", "Status", "Bill Month"},
                           {190, 150, 110, 110, 80, 120}, 7);
    // Column 0 holds the invoice number. Shortened in the middle, a long number keeps both its
    // beginning and its end in view.
    if (auto* columns = TableColumns::of(invoices_)) columns->elide_middle(0);
    invoices_->setAccessibleName("Charge invoices");
    layout->addWidget(invoices_, 1);

    connect(bill_filter_, &QComboBox::currentIndexChanged, this,
            [this] { guarded_quiet([this] { load(); }); });
    connect(invoice_filter_, &QComboBox::currentIndexChanged, this,
            [this] { guarded_quiet([this] { load(); }); });
    connect(bills_, &QTreeWidget::itemSelectionChanged, this, [this] { _recalc(); });
    connect(invoices_, &QTreeWidget::itemDoubleClicked, this, [this] { _open_invoice(); });
}

namespace {

// What each bill row carries besides its texts: the bill's id and its amount as listed.
constexpr int BILL_ID = Qt::UserRole;
// Stored as a number because the cell shows formatted money, which _recalc() would have to parse.
constexpr int BILL_AMOUNT = Qt::UserRole + 1;
// Index of "Status" in the bill list's header, counting from 0. The status has no data role of its
// own: _recalc() and _process() read this cell to decide whether a bill can be paid, so it has to
// show the stored word unchanged.
constexpr int BILL_STATUS_COLUMN = 5;

}  // namespace

// Fills both lists, so a change of either filter reloads bills and invoices together. Bills are
// shown first: if reading the invoices throws, the bills are already in place and the invoice list
// stays empty.
void StudentChargeBills::load() {
    bills_->clear();
    invoices_->clear();
    // A label read as a status is that status; "All" is none.
    const auto bill_filter = util::read_fee_status(ss(bill_filter_->currentText()));
    const auto invoice_filter = util::read_payment_status(ss(invoice_filter_->currentText()));
    const std::int64_t allocation = win->allocation()->allocation_id;
    QList<QTreeWidgetItem*> rows;
    for (const auto& b : charges::list_allocation_charge_bills(win->db(), allocation)) {
        const auto status = util::read_fee_status(b.status);
        // A stored status that cannot be read matches no filter: such a bill appears under "All"
        // only, and gets the colour of an unpaid one below.
        if (bill_filter && status != bill_filter) continue;
        auto* item = new_row({QString::number(b.charge_bill_id), qs(b.charge_name),
                              qs(b.month + " " + std::to_string(b.year)), window_money(b.amount),
                              b.due_date.empty() ? QStringLiteral("—") : qs(b.due_date), qs(b.status)});
        item->setData(0, BILL_ID, qlonglong(b.charge_bill_id));
        item->setData(0, BILL_AMOUNT, b.amount);
        const QColor colour(status == util::FeeStatus::Paid ? theme::ROW_PAID : theme::ROW_UNPAID);
        // The 6 is the number of columns in the bill list; a column added there needs this raised,
        // or it stays uncoloured.
        for (int c = 0; c < 6; ++c) item->setBackground(c, colour);
        rows.append(item);
    }
    show_rows(bills_, rows);
    QList<QTreeWidgetItem*> invoices;
    for (const auto& p : charges::list_allocation_charge_invoices(win->db(), allocation)) {
        if (invoice_filter && util::read_payment_status(p.status) != invoice_filter) continue;
        auto* item = new_row({qs(p.invoice_number), qs(p.created_date), window_money(p.amount_with_discount),
                              qs(p.payment_method), qs(p.status), qs(p.bill_month)});
        // The payment's id, which _open_invoice() passes on to open the receipt.
        item->setData(0, Qt::UserRole, qlonglong(p.payment_id));
        invoices.append(item);
    }
    show_rows(invoices_, invoices);
    // The rows are new, so the total of a bill selected before the reload must not stay on show.
    _recalc();
}

// The item belongs to the list and is deleted by the next load(), so a caller must not hold it
// across one.
QTreeWidgetItem* StudentChargeBills::selected() const {
    QTreeWidgetItem* item = bills_->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Shows the listed amount of the selected bill before any discount: a bill of 500 shows 500
// whatever the discount field says. No selection, or a bill that can no longer be paid, shows
// zero.
void StudentChargeBills::_recalc() {
    const QTreeWidgetItem* bill = selected();
    const bool payable = bill && charges::bill_payable(ss(bill->text(BILL_STATUS_COLUMN)));
    total_->setText(window_money(payable ? bill->data(0, BILL_AMOUNT).toDouble() : 0));
}

void StudentChargeBills::_process() {
    const QTreeWidgetItem* bill = selected();
    if (!bill) {
        platform::show_warning(this, TITLE, "Select a bill to pay.");
        return;
    }
    if (!charges::bill_payable(ss(bill->text(BILL_STATUS_COLUMN)))) {
        platform::show_info(this, TITLE, "This bill is already paid.");
        return;
    }
    // Asked last, after the checks on the bill, and before anything is read for the payment.
    if (refused(this)) return;
    charges::StudentBillPayment payment;
    payment.student_id = util::parse_int(ss(win->student_id())).value_or(0);
    payment.user = ss(win->username());
    payment.charge_bill_id = bill->data(0, BILL_ID).toLongLong();
    // The index is -1 when the box has no choice; the payment then goes in as "Cash", the first
    // entry of the box.
    payment.method = method_->currentIndex() < 0 ? "Cash" : ss(method_->currentText());
    payment.discount_text = ss(discount_->text());
    charges::StudentBillPaid paid;
    try {
        paid = charges::pay_student_charge_bill(win->db(), payment);
    } catch (const InputError& e) {
        // Input the user can correct is a warning with its own text; the handler below marks other
        // failures as a failed payment. Both return before load(), so the bill stays selected for
        // another try.
        platform::show_warning(this, TITLE, qs(e.what()));
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, TITLE, QStringLiteral("Payment failed:\n") + e.what());
        return;
    }
    // A payment can also be turned down without an exception; its message is then shown as an
    // error. The lists are reloaded in both cases.
    if (paid.paid)
        platform::show_info(this, TITLE, qs(paid.message));
    else
        platform::show_error(this, TITLE, qs(paid.message));
    load();
}

void StudentChargeBills::_open_invoice() {
    // A double-click makes its row the current one, so the current item is the invoice that was
    // clicked.
    if (QTreeWidgetItem* item = invoices_->currentItem())
        win->_open_receipt(this, item->data(0, Qt::UserRole).toLongLong());
}

// ---- the holder ----

ChargesTab::ChargesTab(QWidget* parent, StudentDetailWindow* w) : StudentTab(parent, w) {
    auto* layout = new QVBoxLayout(this);
    // Without an allocation the tab holds just this note, and the three public page pointers stay
    // null, so code outside has to test them before use.
    if (!win->allocation()) {
        auto* none = new QLabel("No active allocation for this student.", this);
        none->setObjectName("noAllocation");
        set_text_role(none, TextRole::EmptyNote);
        layout->addWidget(none);
        layout->addStretch(1);
        return;
    }
    notebook_ = new QTabWidget(this);
    notebook_->setObjectName("chargesNotebook");
    layout->addWidget(notebook_);
    QWidget* pages = tab_page_parent(notebook_);
    // All three pages are created before the first one loads, since they reach each other through
    // the holder's pointers.
    sub_assigned = new StudentAssignedCharges(pages, win, this);
    notebook_->addTab(sub_assigned, "Assigned Charges");
    sub_generate = new StudentGenerateBills(pages, win, this);
    notebook_->addTab(sub_generate, "Generate Bills");
    sub_pay = new StudentChargeBills(pages, win);
    notebook_->addTab(sub_pay, "Bills && Payment");  // "&&" shows one "&"
    // Each list loads on its own, so that one that cannot be read leaves the others usable.
    guarded(this, TITLE, [this] { sub_assigned->load(); });
    guarded(this, TITLE, [this] { sub_generate->load(); });
    guarded(this, TITLE, [this] { sub_pay->load(); });
}

}  // namespace bunkhold::ui
