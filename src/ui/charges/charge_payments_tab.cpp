/*
 * Provides three views on charge bills: the unpaid ones, a form to pay the bills of one
 * allocation, and the invoices that payments produced. In each view, load reads the filter
 * widgets, queries the charges code and rebuilds the table, whose rows carry the database id as
 * hidden data. Paying collects the ticked rows, makes the payment in one call and then reloads all
 * three views, reaching the other two through the parent tab. Button handlers run through the
 * error guard, so the methods can let exceptions out.
 */
#include "ui/charges/charge_payments_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "charges/charge_assignments.h"
#include "charges/charge_catalogue.h"
#include "charges/charge_engine.h"
#include "charges/charge_payments.h"
#include "documents/receipt.h"
#include "session/currency.h"
#include "ui/charges/charges_page.h"
#include "ui/charges/charges_style.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/amount_cell.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/theme.h"
#include "util/error.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::ui {

using namespace charges_ui;

namespace {

// The entry that stands for no filter. It is put first in the filter choices, so index 0 resets
// them, and chosen_filter recognises it by its text.
const QString ANY = "(any)";
// The tick in the first column is the only record of which bills are to be paid: _on_click writes
// this text and pay compares against it.
const QString TICK = QStringLiteral("☑");

QLabel* summary_label(QWidget* parent, const char* name) {
    auto* l = text_label(parent);
    l->setObjectName(name);
    l->setFont(platform::font("Arial", 10, true));
    set_text_role(l, TextRole::Title);
    return l;
}

// The width is given in characters and converted through the widget itself, so it follows the font
// in use.
QLineEdit* entry(QWidget* parent, const char* name, int chars, const QString& text = {}) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setFixedWidth(platform::char_width(e, chars));
    return e;
}

QComboBox* choice(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

// nullopt means that the query is not narrowed. It is returned both for "(any)" and for a choice
// with no selection.
std::optional<std::string> chosen_filter(const QComboBox* c) {
    if (c->currentIndex() < 0 || c->currentText() == ANY) return std::nullopt;
    return ss(c->currentText());
}

// Emptied first, so filling it again leaves no duplicates. Index 0 is "(any)", which the clear
// methods count on.
void fill_charge_filter(QComboBox* c) {
    c->clear();
    c->addItem(ANY);
    for (const std::string& name : charges::charge_type_names()) c->addItem(qs(name));
    c->setCurrentIndex(0);
}

// Each button's handler runs through the error guard.
template <class Tab>
QPushButton* button(Tab* tab, QHBoxLayout* bar, const QString& text, const char* name, ButtonRole role,
                    void (Tab::*action)()) {
    auto* b = ui::button(tab, text, name, role, 0, ButtonShape::Flat);
    // The tab is the context of the connection, so the handler is dropped when the tab is
    // destroyed and its captured pointer is not used afterwards.
    QObject::connect(b, &QPushButton::clicked, tab,
                     [tab, action] { guarded(tab, TITLE, [&] { (tab->*action)(); }); });
    bar->addWidget(b);
    return b;
}

}  // namespace

// ---- outstanding bills ----

OutstandingBillsSubTab::OutstandingBillsSubTab(QWidget* parent, ChargePaymentsTab* parent_tab)
    : QWidget(parent), parent_tab_(parent_tab) {
    setObjectName("outstandingBillsSubTab");
    use_background(this);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    bar->addWidget(new QLabel("Student:", this));
    student_ = entry(this, "outStudentEntry", 18);
    bar->addWidget(student_);
    bar->addWidget(new QLabel("Charge:", this));
    charge_ = choice(this, "outChargeChoice");
    bar->addWidget(charge_);
    bar->addWidget(new QLabel("Month:", this));
    month_ = choice(this, "outMonthChoice");
    // "(any)" comes before the months, so no month is filtered until one is picked. The payment
    // form has no such entry, because it loads one given month.
    month_->addItem(ANY);
    for (const auto& m : charges::MONTHS) month_->addItem(qs(m));
    bar->addWidget(month_);
    bar->addWidget(new QLabel("Year:", this));
    year_ = entry(this, "outYearEntry", 7);
    bar->addWidget(year_);
    button(this, bar, QStringLiteral("🔍 Filter"), "outFilterButton", ButtonRole::Primary,
           &OutstandingBillsSubTab::load);
    button(this, bar, QStringLiteral("✖ Clear"), "outClearButton", ButtonRole::Secondary,
           &OutstandingBillsSubTab::clear);
    button(this, bar, QStringLiteral("⟳ Refresh"), "outRefreshButton", ButtonRole::Neutral,
           &OutstandingBillsSubTab::load);
    bar->addStretch();
    tie_labels(bar);
    layout->addLayout(bar);
    table_ = make_table(this, "outstandingTable",
                        {"Bill ID", "Student", "Room/Bed", "Charge", "Month", "Amount", "Due", "Cycle"},
                        {70, 160, 90, 140, 120, 90, 100, 80}, 18, 1);
    table_->setAccessibleName("Outstanding Bills");
    layout->addWidget(table_, 1);
    summary_ = summary_label(this, "outstandingSummary");
    layout->addWidget(summary_, 0, Qt::AlignRight);
    // The charge choice is filled before the first load, so that load starts from "(any)" and
    // shows the bills of every charge.
    guarded(this, TITLE, [this] {
        _populate_charge_filter();
        load();
    });
}

void OutstandingBillsSubTab::_populate_charge_filter() {
    fill_charge_filter(charge_);
}

// Serves both the Filter and the Refresh button, so refreshing keeps the filters that are
// currently entered.
void OutstandingBillsSubTab::load() {
    charges::OutstandingFilter filter;
    filter.student = ss(student_->text());
    filter.charge = chosen_filter(charge_);
    filter.month = chosen_filter(month_);
    filter.year = ss(year_->text());
    // Queried before the table is emptied: if the query throws, the old rows and their summary
    // stay on screen.
    const auto bills = charges::list_outstanding_bills(filter);
    table_->clear();
    double total = 0;
    std::string unreadable;
    QList<QTreeWidgetItem*> rows;
    for (const charges::OutstandingBill& b : bills) {
        // The amount cell is left blank here and filled below by set_amount_cell, which also
        // receives the error for an amount that could not be read.
        auto* item = new_row({QString::number(b.charge_bill_id), qs(b.full_name),
                              qs(b.room_number + "/" + b.bed_number), qs(b.charge_name),
                              qs(b.month + " " + std::to_string(b.year)), QString(),
                              b.due_date ? qs(*b.due_date) : QStringLiteral("—"), qs(b.payment_cycle)});
        item->setData(0, Qt::UserRole, qlonglong(b.charge_bill_id));
        set_amount_cell(item, 5, amount_text(b.amount), b.amount_error);
        // Only the first error is kept, so with three unreadable bills the summary names one. An
        // empty string means that the total can be shown.
        if (!b.amount_error.empty() && unreadable.empty()) unreadable = b.amount_error;
        total += b.amount;
        rows.append(item);
    }
    show_rows(table_, rows);
    // A total that would count an unreadable amount as 0 is not shown; the bill is named instead.
    summary_->setText(QString("%1 unpaid bill(s) — Total Outstanding: %2")
                          .arg(bills.size())
                          .arg(unreadable.empty() ? qs(util::money(session::get_currency(), total))
                                                  : "not available. " + qs(unreadable)));
}

// The filters are reset before load runs, because load reads them from the widgets.
void OutstandingBillsSubTab::clear() {
    student_->clear();
    year_->clear();
    charge_->setCurrentIndex(0);
    month_->setCurrentIndex(0);
    load();
}

// ---- process payment ----

ProcessPaymentSubTab::ProcessPaymentSubTab(QWidget* parent, ChargePaymentsTab* parent_tab)
    : QWidget(parent), parent_tab_(parent_tab) {
    setObjectName("processPaymentSubTab");
    use_background(this);
    auto* layout = new QVBoxLayout(this);
    // The form starts on the current month and year, the period that is most often paid.
    const charges::MonthYear now = charges::_current_month_year();

    auto* top = new QHBoxLayout();
    top->addWidget(bold_label(this, "Allocation:"));
    allocation_ = new ElidedComboBox(45, this);
    allocation_->setObjectName("payAllocationChoice");
    allocation_->setMinimumWidth(platform::char_width(allocation_, 45));
    top->addWidget(allocation_);
    top->addWidget(new QLabel("Month:", this));
    month_ = choice(this, "payMonthChoice");
    for (const auto& m : charges::MONTHS) month_->addItem(qs(m));
    month_->setCurrentText(qs(now.month));
    top->addWidget(month_);
    top->addWidget(new QLabel("Year:", this));
    year_ = entry(this, "payYearEntry", 7, QString::number(now.year));
    top->addWidget(year_);
    button(this, top, QStringLiteral("🔍 Load"), "loadBillsButton", ButtonRole::Primary,
           &ProcessPaymentSubTab::load);
    button(this, top, QStringLiteral("⟳ Reload Allocations"), "payReloadAllocationsButton",
           ButtonRole::Neutral, &ProcessPaymentSubTab::reload_allocs);
    top->addStretch();
    tie_labels(top);
    layout->addLayout(top);

    auto* second = new QHBoxLayout();
    second->addWidget(new QLabel("Method:", this));
    method_ = choice(this, "payMethodChoice");
    for (const auto& m : charges::PAYMENT_METHODS) method_->addItem(qs(m));
    method_->setCurrentIndex(0);
    second->addWidget(method_);
    second->addWidget(new QLabel("Discount %:", this));
    discount_ = entry(this, "discountEntry", 7, "0");
    second->addWidget(discount_);
    button(this, second, QStringLiteral("💵 Process Payment"), "processPaymentButton", ButtonRole::Success,
           &ProcessPaymentSubTab::pay);
    second->addStretch();
    tie_labels(second);
    layout->addLayout(second);

    table_ = make_table(this, "payBillsTable", {QStringLiteral("✓"), "Bill ID", "Charge", "Amount", "Status"},
                        {40, 80, 240, 120, 100}, 15);
    table_->setAccessibleName("Bills to Pay");
    layout->addWidget(table_, 1);
    // Ticks are set by clicks on the first column, handled in _on_click; selecting a row does not
    // tick it.
    connect(table_, &QTreeWidget::itemClicked, this, &ProcessPaymentSubTab::_on_click);
    // Only the allocations are read at the start. The bills table stays empty until the Load
    // button is pressed.
    guarded(this, TITLE, [this] { reload_allocs(); });
}

// Emptied first, so a reload does not list allocations twice. The allocation id travels as item
// data, because the visible text of name, room and bed is not a key.
void ProcessPaymentSubTab::reload_allocs() {
    allocation_->clear();
    for (const charges::ActiveAllocation& a : charges::list_active_allocations())
        allocation_->addItem(qs(a.full_name + " — Room " + a.room_number + "/" + a.bed_number),
                             qlonglong(a.allocation_id));
    // The first allocation is chosen, or none (-1) when the list is empty; load and pay both test
    // for that case.
    allocation_->setCurrentIndex(allocation_->count() ? 0 : -1);
}

void ProcessPaymentSubTab::load() {
    // Emptied before the checks, so with no allocation or an unreadable year the table is left
    // blank instead of showing bills from an earlier load. Ticks are lost with the rows.
    table_->clear();
    if (allocation_->currentIndex() < 0) return;
    auto year = util::parse_int(util::trim(ss(year_->text())));
    if (!year) return;
    QList<QTreeWidgetItem*> rows;
    for (const charges::AllocationBill& b : charges::list_allocation_bills(
             allocation_->currentData().toLongLong(), ss(month_->currentText()), int(*year))) {
        // The first cell starts empty, so a freshly loaded bill is never ticked. The amount cell
        // is filled by set_amount_cell below.
        auto* item = new_row(
            {QString(), QString::number(b.charge_bill_id), qs(b.charge_name), QString(), qs(b.status)});
        // pay reads the bill id from here, not from the visible text of the second column.
        item->setData(0, Qt::UserRole, qlonglong(b.charge_bill_id));
        set_amount_cell(item, 3, amount_text(b.amount), b.amount_error);
        rows.append(item);
    }
    show_rows(table_, rows);
}

// A click outside the first column does nothing, so looking at an amount or a status cannot change
// what will be paid. A second click on the same cell removes the tick.
void ProcessPaymentSubTab::_on_click(QTreeWidgetItem* item, int column) {
    if (!item || column != 0) return;
    item->setText(0, item->text(0) == TICK ? QString() : TICK);
}

// The checks run from the allocation through the ticks to the discount, and each one returns
// before anything is written. Once the payment is made, the views are reloaded from the stored
// data instead of being adjusted by hand.
void ProcessPaymentSubTab::pay() {
    if (allocation_->currentIndex() < 0) {
        platform::show_warning(this, TITLE, "Pick an allocation.");
        return;
    }
    // Collected in table order by comparing the first cell with TICK; the ids come from the hidden
    // data of the same cell.
    std::vector<std::int64_t> ticked;
    for (int i = 0; i < table_->topLevelItemCount(); ++i)
        if (table_->topLevelItem(i)->text(0) == TICK)
            ticked.push_back(table_->topLevelItem(i)->data(0, Qt::UserRole).toLongLong());
    if (ticked.empty()) {
        platform::show_warning(this, TITLE, "Select at least one bill.");
        return;
    }
    double discount = 0;
    // Read ahead of the payment, so a bad discount stops the process with its own message while
    // the ticks stay in place.
    try {
        discount = charges::read_discount(ss(discount_->text()));
    } catch (const Error& e) {
        platform::show_error(this, TITLE, qs(e.what()));
        return;
    }
    // "Cash" is the fallback when no method is selected; normally the first method is preselected.
    const std::string method = method_->currentIndex() < 0 ? "Cash" : ss(method_->currentText());
    charges::ChargePayment paid;
    try {
        // The ticked bills go in one call with one method and one discount. On an exception the
        // table is not reloaded, so the ticks remain for another try.
        paid = charges::pay_charge_bills(ticked, method, discount);
    } catch (const std::exception& e) {
        platform::show_error(this, TITLE, "Payment failed:\n" + qs(e.what()));
        return;
    }
    // A call that returns no invoice numbers is treated as nothing paid: the user is told, and no
    // view is reloaded.
    if (paid.invoice_numbers.empty()) {
        platform::show_error(this, TITLE, "No payable bills.");
        return;
    }
    platform::show_info(this, TITLE,
                        "Payment processed.\nInvoice: " + qs(util::join(paid.invoice_numbers, ", ")));
    load();
    // The payment changes both the unpaid bills and the invoices. Each refresh has its own guard,
    // so a failure in one does not keep the other from running, and neither is taken for a failed
    // payment.
    guarded_quiet([this] { parent_tab_->sub_outstanding()->load(); });
    guarded_quiet([this] { parent_tab_->sub_invoices()->load(); });
}

// ---- invoices ----

InvoicesSubTab::InvoicesSubTab(QWidget* parent, ChargePaymentsTab* parent_tab)
    : QWidget(parent), parent_tab_(parent_tab) {
    setObjectName("invoicesSubTab");
    use_background(this);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    bar->addWidget(new QLabel("Student:", this));
    student_ = entry(this, "invStudentEntry", 16);
    bar->addWidget(student_);
    bar->addWidget(new QLabel("Invoice #:", this));
    invoice_ = entry(this, "invNumberEntry", 16);
    bar->addWidget(invoice_);
    bar->addWidget(new QLabel("Charge:", this));
    charge_ = choice(this, "invChargeChoice");
    bar->addWidget(charge_);
    bar->addWidget(new QLabel("From:", this));
    from_ = new DateField(this);
    from_->setObjectName("invFromDate");
    bar->addWidget(from_);
    // A date counts as a filter only while its box is ticked, so the field can hold a date without
    // narrowing the list.
    use_from_ = new QCheckBox(this);
    use_from_->setObjectName("invFromCheck");
    use_from_->setAccessibleName("Filter from date");
    bar->addWidget(use_from_);
    bar->addWidget(new QLabel("To:", this));
    to_ = new DateField(this);
    to_->setObjectName("invToDate");
    bar->addWidget(to_);
    use_to_ = new QCheckBox(this);
    use_to_->setObjectName("invToCheck");
    use_to_->setAccessibleName("Filter to date");
    bar->addWidget(use_to_);
    button(this, bar, QStringLiteral("🔍 Filter"), "invFilterButton", ButtonRole::Primary,
           &InvoicesSubTab::load);
    button(this, bar, QStringLiteral("✖ Clear"), "invClearButton", ButtonRole::Secondary,
           &InvoicesSubTab::clear);
    bar->addStretch();
    tie_labels(bar);
    layout->addLayout(bar);
    table_ = make_table(
        this, "invoicesTable",
        {"Invoice #", "Date", "Student", "Charge", "Amount", "Paid", "Method", "Cycle", "Bill Month"},
        {170, 140, 150, 130, 90, 90, 90, 80, 120}, 18, 2);
    table_->setAccessibleName("Invoices");
    layout->addWidget(table_, 1);
    summary_ = summary_label(this, "invoicesSummary");
    layout->addWidget(summary_, 0, Qt::AlignRight);
    // A double-click on any column opens the invoice of that row, so the column number is ignored.
    connect(table_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { _view_invoice(item); });
    guarded(this, TITLE, [this] {
        _populate_charge_filter();
        load();
    });
}

void InvoicesSubTab::_populate_charge_filter() {
    fill_charge_filter(charge_);
}

void InvoicesSubTab::load() {
    // A date field whose box is clear is passed as null, so its content cannot stop the search. If
    // a ticked one is not valid, the old rows stay.
    if (!dates_are_valid(this,
                         {use_from_->isChecked() ? from_ : nullptr, use_to_->isChecked() ? to_ : nullptr}))
        return;
    charges::InvoiceFilter filter;
    filter.student = ss(student_->text());
    filter.invoice = ss(invoice_->text());
    filter.charge = chosen_filter(charge_);
    // A date that is not set leaves that side of the range open: with only "From" ticked, to_date
    // stays unset.
    if (use_from_->isChecked()) filter.from_date = ss(from_->text());
    if (use_to_->isChecked()) filter.to_date = ss(to_->text());
    // As with the unpaid bills, the query comes before the table is emptied, so a failing query
    // leaves the previous list in place.
    const auto invoices = charges::list_charge_invoices(filter);
    table_->clear();
    double total = 0;
    QList<QTreeWidgetItem*> rows;
    for (const charges::ChargeInvoice& i : invoices) {
        auto* item = new_row({qs(i.invoice_number), qs(i.created_date), qs(i.full_name), qs(i.payment_type),
                              amount_text(i.total_amount),
                              i.amount_with_discount ? amount_text(*i.amount_with_discount) : QString(),
                              qs(i.payment_method), qs(i.payment_cycle), qs(i.bill_month)});
        // _view_invoice needs the payment id, which no visible column shows.
        item->setData(0, Qt::UserRole, qlonglong(i.payment_id));
        // The total adds up what was paid, not what was billed: an invoice of 100 paid with 90
        // after discount adds 90. One without a stored paid amount adds 0 and has an empty "Paid"
        // cell.
        total += i.amount_with_discount.value_or(0.0);
        rows.append(item);
    }
    show_rows(table_, rows);
    summary_->setText(QString("%1 invoice(s) — Total Collected: %2")
                          .arg(invoices.size())
                          .arg(qs(util::money(session::get_currency(), total))));
}

// Clearing the two boxes is enough to drop the date range. The date fields themselves keep their
// content.
void InvoicesSubTab::clear() {
    student_->clear();
    invoice_->clear();
    charge_->setCurrentIndex(0);
    use_from_->setChecked(false);
    use_to_->setChecked(false);
    load();
}

// Ignores a null item and a row that is not selected at the time of the double-click.
void InvoicesSubTab::_view_invoice(QTreeWidgetItem* item) {
    if (!item || !item->isSelected()) return;
    const long long payment_id = item->data(0, Qt::UserRole).toLongLong();
    // There are three outcomes: an exception means that the receipt could not be made, an empty
    // path means that the payment does not exist, and a path is handed to the desktop to open.
    std::optional<QString> path;
    try {
        path = documents::generate_charge_receipt_pdf(payment_id);
    } catch (const std::exception& e) {
        platform::show_error(this, "Invoice", "Failed to open invoice:\n" + qs(e.what()));
        return;
    }
    if (!path) {
        platform::show_warning(this, "Invoice", "Payment not found.");
        return;
    }
    platform::open_with_default_program(*path);  // a desktop without a PDF viewer is not an error here
}

// ---- the tab ----

ChargePaymentsTab::ChargePaymentsTab(QWidget* parent, ChargesPage* page) : QWidget(parent), page_(page) {
    setObjectName("chargePaymentsTab");
    use_background(this);
    auto* layout = new QVBoxLayout(this);
    notebook_ = new QTabWidget(this);
    notebook_->setObjectName("paymentsNotebook");
    layout->addWidget(notebook_);
    // Each view gets this tab as a pointer before the tab is complete: sub_invoices_ is still
    // unset while the first two are being built. Their constructors must therefore not reach for
    // the other views; pay does so only later, from a button.
    sub_outstanding_ = new OutstandingBillsSubTab(notebook_, this);
    notebook_->addTab(sub_outstanding_, "Outstanding Bills");
    sub_process_ = new ProcessPaymentSubTab(notebook_, this);
    notebook_->addTab(sub_process_, "Process Payment");
    sub_invoices_ = new InvoicesSubTab(notebook_, this);
    notebook_->addTab(sub_invoices_, "Invoices");
}

}  // namespace bunkhold::ui
