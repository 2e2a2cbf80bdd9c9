#pragma once

#include <QGroupBox>

#include <functional>
#include <optional>
#include <vector>

#include "payments/rent_payments.h"

class QTreeWidget;

namespace bunkhold::ui {

// The "Payment Receipts" panel of the payments page: one allocation's payments, newest first, with whether
// a receipt has been drawn for each. Object names: "paymentReceiptsPanel", "receiptsTable".
class PaymentReceiptsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit PaymentReceiptsPanel(QWidget* parent);

    void show_payments(const std::vector<payments::PaymentListRow>& rows);
    void clear();
    // The payment of the selected row; nothing without one.
    std::optional<payments::PaymentListRow> selected() const;

    // A row was double-clicked.
    std::function<void()> on_open;

private:
    QTreeWidget* table_ = nullptr;
    std::vector<payments::PaymentListRow> rows_;
};

}  // namespace bunkhold::ui
