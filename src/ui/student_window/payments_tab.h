#pragma once

#include "payments/student_fees.h"
#include "ui/student_window/student_detail_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace bunkhold::ui {

// The student's rent and fee rows, paid one at a time with a method and a discount, and the rent invoices
// of the latest allocation, each opening its receipt. Fee rows of charge bills are paid in the charges tab.
//
// Object names: "feeStatusFilter", "feeList", "paymentMethod", "discountEntry", "selectedTotal",
// "processPaymentButton", "refreshPaymentsButton", "invoiceList".
class PaymentsTab : public StudentTab {
    Q_OBJECT
public:
    PaymentsTab(QWidget* parent, StudentDetailWindow* win);
    void load();
    void refresh() override { load(); }
    void _recalc();
    void _process();
    void _open_invoice();

private:
    QTreeWidgetItem* selected_fee() const;
    QComboBox* filter_ = nullptr;
    QTreeWidget* fees_ = nullptr;
    QComboBox* method_ = nullptr;
    QLineEdit* discount_ = nullptr;
    QLabel* total_ = nullptr;
    QTreeWidget* invoices_ = nullptr;
};

}  // namespace bunkhold::ui
