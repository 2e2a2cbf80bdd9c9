/*
 * Shows a list of payments as a six-column table and hands back the payment behind the selected
 * row. show_payments keeps a copy of the rows in rows_ and stamps each table item with its
 * payment_id; selected reads that id back and looks the payment up in rows_. The table and rows_
 * therefore have to be filled and emptied together, which clear does for both.
 */
#include "ui/payments/payment_receipts_panel.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "session/currency.h"
#include "ui/payments/payment_tables.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/table_columns.h"
#include "util/money.h"

namespace bunkhold::ui {

namespace {
// One share per heading, in heading order; the six add up to 1.
const std::vector<double> RECEIPT_WEIGHTS = {0.22, 0.16, 0.14, 0.16, 0.14, 0.18};
constexpr int ROW_ROLE = Qt::UserRole;
}  // namespace

PaymentReceiptsPanel::PaymentReceiptsPanel(QWidget* parent) : QGroupBox("Payment Receipts", parent) {
    setObjectName("paymentReceiptsPanel");
    auto* layout = new QVBoxLayout(this);
    table_ = make_list_table(this, "receiptsTable");
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setHeaderLabels({"Invoice No", "Date", "Amount", "Method", "Status", "Receipt"});
    // Invoice numbers differ in their last digits, so a narrow column keeps both ends.
    TableColumns* columns = fit_columns(table_);
    columns->set_minimum_shares(RECEIPT_WEIGHTS);
    columns->elide_middle(0);
    set_rows_high(table_, 6);
    layout->addWidget(table_);
    // on_open is read at the time of the double-click, so it may be set after construction or left
    // empty.
    connect(table_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (on_open) on_open();
    });
}

void PaymentReceiptsPanel::show_payments(const std::vector<payments::PaymentListRow>& rows) {
    clear();
    rows_ = rows;
    const std::string sym = session::get_currency();
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto& r = rows_[i];
        // substr takes at most ten characters, so "2024-05-01 10:30:00" shows as "2024-05-01" and
        // a shorter text stays whole.
        QStringList cells{qs(r.invoice_number),
                          qs(r.created_date.substr(0, 10)),
                          qs(util::money_plain(sym, r.amount_with_discount)),
                          qs(r.payment_method),
                          qs(r.status),
                          r.has_receipt ? "Available" : "Not Generated"};
        auto* item = new QTreeWidgetItem(cells);
        item->setData(0, ROW_ROLE, qlonglong(r.payment_id));
        for (int c = 0; c < cells.size(); ++c) item->setTextAlignment(c, Qt::AlignCenter);
        items << item;
    }
    table_->addTopLevelItems(items);
}

void PaymentReceiptsPanel::clear() {
    table_->clear();
    rows_.clear();
}

// Returns a copy, so the result outlives a later show_payments; an id without a match in rows_
// gives nothing.
std::optional<payments::PaymentListRow> PaymentReceiptsPanel::selected() const {
    const auto chosen = table_->selectedItems();
    if (chosen.isEmpty()) return std::nullopt;
    const qlonglong id = chosen.first()->data(0, ROW_ROLE).toLongLong();
    for (const auto& r : rows_)
        if (r.payment_id == id) return r;
    return std::nullopt;
}

}  // namespace bunkhold::ui
