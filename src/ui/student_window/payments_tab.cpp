/*
 * Builds the student window's fee and invoice lists and takes payment for one fee at a time. The
 * constructor lays out the widgets, connects them and ends in load(), which reads both lists
 * through the window's database connection. Each fee row carries its id, its table flag and its
 * amount as item data, so the selected total and a payment work from the row as it was listed. A
 * successful payment leads back to load(), which rebuilds both lists and then the total. Without
 * an allocation the tab is only a note, and the null fees_ marks that state.
 */
#include "ui/student_window/payments_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/student_window/details_tab.h"
#include "ui/widgets/amount_cell.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"
#include "util/cycle.h"
#include "util/error.h"
#include "util/fee_status.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::ui {


PaymentsTab::PaymentsTab(QWidget* parent, StudentDetailWindow* w) : StudentTab(parent, w) {
    auto* layout = new QVBoxLayout(this);
    const auto& a = win->allocation();
    // The constructor stops here before fees_ is set. load() tests that pointer, so a tab built
    // without an allocation keeps this note through later refreshes until the window replaces it
    // with a new tab.
    if (!a) {
        auto* none = new QLabel("No active allocation for this student.", this);
        none->setObjectName("noAllocation");
        set_text_role(none, TextRole::EmptyNote);
        layout->addWidget(none);
        layout->addStretch(1);
        return;
    }
    // The four texts go in through a single arg() call, which fills all its places in one pass.
    // With chained calls, a stored room number containing "%4" would be taken as a place for the
    // next text.
    auto* info = text_label(
        QString("Allocation #%1  •  Room %2/%3  •  Cycle: %4  •  Rent: %5")
            .arg(a->allocation_id)
            .arg(qs(a->room_number), qs(a->bed_number), qs(a->payment_cycle), window_money(a->rent_amount)),
        this);
    info->setFont(platform::font("Arial", 10, true));
    layout->addWidget(info);

    auto* heading = new QHBoxLayout;
    auto* fees_title = new QLabel("Fees  (click a row to select, then Process Payment):", this);
    set_text_role(fees_title, TextRole::Title);
    auto* filter_label = new QLabel("Status filter:", this);
    filter_ = new QComboBox(this);
    filter_->setObjectName("feeStatusFilter");
    filter_->addItems(fee_status_filter_items());
    filter_label->setBuddy(filter_);
    heading->addWidget(fees_title);
    heading->addStretch(1);
    heading->addWidget(filter_label);
    heading->addWidget(filter_);
    layout->addLayout(heading);

    fees_ = new QTreeWidget(this);
    fees_->setObjectName("feeList");
    fees_->setAccessibleName("Fees");
    fees_->setRootIsDecorated(false);
    fees_->setHeaderLabels({"Payment Name", "Type", "Period", "Amount", "Due Date", "Status"});
    fees_->setMinimumHeight(fees_->fontMetrics().height() * 9);
    fit_columns(fees_, {}, 0);
    layout->addWidget(fees_, 1);

    auto* bar = new QHBoxLayout;
    auto* method_label = new QLabel("Method:", this);
    method_ = new QComboBox(this);
    method_->setObjectName("paymentMethod");
    method_->addItems({"Cash", "Card", "Bank Transfer", "Online", "Cheque"});
    method_label->setBuddy(method_);
    auto* discount_label = new QLabel("Discount %:", this);
    discount_ = new QLineEdit("0", this);
    discount_->setObjectName("discountEntry");
    discount_label->setBuddy(discount_);
    auto* total_label = new QLabel(" Selected Total: ", this);
    total_ = text_label(window_money(0), this);
    total_->setObjectName("selectedTotal");
    total_->setFont(platform::font("Arial", 10, true));
    total_->setStyleSheet(QString("color: %1;").arg(theme::DANGER));
    auto* process =
        ui::button(this, QStringLiteral("💵 Process Payment"), "processPaymentButton", ButtonRole::Success);
    auto* refresh =
        ui::button(this, QStringLiteral("⟳ Refresh"), "refreshPaymentsButton", ButtonRole::Neutral);
    for (QWidget* wgt : std::initializer_list<QWidget*>{method_label, method_, discount_label, discount_,
                                                        total_label, total_})
        bar->addWidget(wgt);
    bar->addStretch(1);
    bar->addWidget(process);
    bar->addWidget(refresh);
    layout->addLayout(bar);

    auto* invoices_title = new QLabel("Invoices (double-click to open/generate receipt):", this);
    set_text_role(invoices_title, TextRole::Title);
    layout->addWidget(invoices_title);
    invoices_ = new QTreeWidget(this);
    invoices_->setObjectName("invoiceList");
    invoices_->setAccessibleName("Invoices");
    invoices_->setRootIsDecorated(false);
    invoices_->setHeaderLabels({"Invoice #", "Date", "Amount", "Method", "Status"});
    invoices_->setMinimumHeight(invoices_->fontMetrics().height() * 7);
    fit_columns(invoices_)->elide_middle(0);
    layout->addWidget(invoices_, 1);

    // Connected only now, after the filter has its items: filling an empty combo box changes its
    // index, and load() would otherwise run before the lists exist.
    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { guarded_quiet([this] { load(); }); });
    connect(fees_, &QTreeWidget::itemSelectionChanged, this, [this] { _recalc(); });
    connect(process, &QPushButton::clicked, this,
            [this] { guarded(this, "Payments", [this] { _process(); }); });
    connect(refresh, &QPushButton::clicked, this, [this] { guarded_quiet([this] { load(); }); });
    connect(invoices_, &QTreeWidget::itemDoubleClicked, this, [this] { _open_invoice(); });
    // Not guarded here: an exception leaves the constructor, and the window's build_tab() turns it
    // into a tab with the error text.
    load();
}

namespace {

// What each fee row carries besides its texts: the row's id, its table and its amount as listed.
constexpr int FEE_ID = Qt::UserRole;
// Goes into the payment together with the id; it also decides how load() writes the type and the
// period.
constexpr int FEE_MONTHLY = Qt::UserRole + 1;
constexpr int FEE_AMOUNT = Qt::UserRole + 2;
constexpr int FEE_AMOUNT_ERROR = Qt::UserRole + 3;  // why the stored amount cannot be read, if it cannot
// payable() reads this column's text back, so this number must keep matching the header labels and
// the cell that load() fills.
constexpr int STATUS_COLUMN = 5;

// Decides from the text in the visible cell, so that cell must hold the stored status unchanged; a
// translated or decorated status would change which fees can be paid.
bool payable(const QTreeWidgetItem* item) {
    return payments::fee_payable(ss(item->text(STATUS_COLUMN)));
}

}  // namespace

void PaymentsTab::load() {
    if (!fees_) return;
    fees_->clear();
    invoices_->clear();
    // A label read as a status is that status; "All" is none.
    const auto filter = util::read_fee_status(ss(filter_->currentText()));
    // An id that is not a number becomes 0 and the query still runs; _process() converts it in the
    // same way.
    const auto student = util::parse_int(ss(win->student_id())).value_or(0);
    for (const auto& f : payments::list_student_fees(win->db(), student)) {
        const auto status = util::read_fee_status(f.status);
        // Parsed statuses are compared, not texts. A stored status that cannot be read differs
        // from every filter, so its row is listed only under "All". The test stands before the
        // item is made because making it already adds it to the list.
        if (filter && status != filter) continue;
        auto* item = new QTreeWidgetItem(fees_);
        item->setData(0, FEE_ID, QVariant::fromValue<qlonglong>(f.fee_id));
        item->setData(0, FEE_MONTHLY, f.monthly);
        item->setData(0, FEE_AMOUNT, f.amount);
        item->setText(0, qs(f.payment_name()));
        item->setText(1, util::cycle_text(f.monthly ? util::Cycle::Monthly : util::Cycle::Daily));
        // Month "March" and year 2025 give "March 2025"; a fee that is not monthly shows its start
        // and end dates with an arrow between them.
        item->setText(2, f.monthly ? qs(f.month) + " " + QString::number(f.year)
                                   : qs(f.start_date) + QStringLiteral(" → ") + qs(f.end_date));
        set_amount_cell(item, 3, window_money(f.amount), f.amount_error);
        // Set only when there is an error; for the other rows the missing value reads back as an
        // empty string in _recalc().
        if (!f.amount_error.empty()) item->setData(0, FEE_AMOUNT_ERROR, qs(f.amount_error));
        item->setText(4, f.due_date.empty() ? QStringLiteral("—") : qs(f.due_date));
        item->setText(STATUS_COLUMN, qs(f.status));
        // Everything but "Paid" gets the unpaid colour, including a status that cannot be read.
        const QColor colour(status == util::FeeStatus::Paid ? theme::ROW_PAID : theme::ROW_UNPAID);
        // Covers the six columns 0 to 5; a further column needs a higher bound, or its cell stays
        // uncoloured.
        for (int c = 0; c < 6; ++c) item->setBackground(c, colour);
    }
    for (const auto& p : payments::list_rent_invoices(win->db(), win->allocation()->allocation_id)) {
        auto* item = new QTreeWidgetItem(invoices_);
        // The payment id stays out of sight behind the invoice number; _open_invoice() needs it to
        // find the receipt.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(p.payment_id));
        item->setText(0, qs(p.invoice_number));
        item->setText(1, qs(p.created_date));
        item->setText(2, window_money(p.amount_with_discount));
        item->setText(3, qs(p.payment_method));
        item->setText(4, qs(p.status));
    }
    // The row selected before is gone, so the total must be worked out again; with nothing
    // selected it returns to 0.
    _recalc();
}

// The current item alone is not enough: Qt can keep an item current after it has been deselected,
// and that fee must not be paid. Gives null when nothing is selected.
QTreeWidgetItem* PaymentsTab::selected_fee() const {
    QTreeWidgetItem* item = fees_->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Shows the amount of the selected fee as listed, without the discount: a fee of 5000 with 10 in
// the discount field still shows 5000. No selection or a fee that is not payable shows 0.
void PaymentsTab::_recalc() {
    const QTreeWidgetItem* fee = selected_fee();
    const QString error = fee ? fee->data(0, FEE_AMOUNT_ERROR).toString() : QString();
    if (fee && payable(fee) && !error.isEmpty()) {
        // Never a total of 0 for an amount that cannot be read.
        total_->setText(QStringLiteral("—"));
        platform::show_error(this, "Payments", error);
        return;
    }
    total_->setText(window_money(fee && payable(fee) ? fee->data(0, FEE_AMOUNT).toDouble() : 0));
}

// Checks the selection and the status first, then gathers the payment from the row, the window and
// the input fields. The checks and the payment errors end in a box and leave the lists alone.
void PaymentsTab::_process() {
    const QTreeWidgetItem* fee = selected_fee();
    if (!fee) {
        platform::show_warning(this, "Payments", "Select a fee to pay.");
        return;
    }
    if (!payable(fee)) {
        platform::show_info(this, "Payments", "This fee is already paid.");
        return;
    }
    const auto& a = *win->allocation();
    payments::StudentFeePayment payment;
    payment.student_id = util::parse_int(ss(win->student_id())).value_or(0);
    payment.allocation_id = a.allocation_id;
    payment.allocation_cycle = a.payment_cycle;
    payment.user = ss(win->username());
    payment.fee_id = fee->data(0, FEE_ID).toLongLong();
    payment.monthly = fee->data(0, FEE_MONTHLY).toBool();
    payment.payment_name = ss(fee->text(0));
    payment.listed_amount = fee->data(0, FEE_AMOUNT).toDouble();
    payment.method = ss(method_->currentText());
    // Handed over as typed; this tab does not check or convert the discount itself.
    payment.discount_text = ss(discount_->text());
    payments::StudentFeePaid paid;
    // An InputError is shown as a warning with its own text, anything else as a failed payment.
    // Both return before load(), so the selected row, the method and the discount stay in place
    // for another try.
    try {
        paid = payments::pay_student_fee(win->db(), payment);
    } catch (const InputError& e) {
        platform::show_warning(this, "Payments", qs(e.what()));
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Payments", QStringLiteral("Payment failed:\n") + e.what());
        return;
    }
    platform::show_info(this, "Payments", qs(paid.message));
    // This deletes the row that `fee` points to, so nothing after it may read `fee`.
    load();
}

// The double-clicked row is the current one by then. The window draws the receipt, and this tab is
// passed as the place for its error box.
void PaymentsTab::_open_invoice() {
    if (QTreeWidgetItem* item = invoices_->currentItem())
        win->_open_receipt(this, item->data(0, Qt::UserRole).toLongLong());
}

}  // namespace bunkhold::ui
