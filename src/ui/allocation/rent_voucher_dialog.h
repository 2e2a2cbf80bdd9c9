#pragma once

#include <QDialog>
#include <QString>

#include "allocation/allocation_edit.h"

class QComboBox;
class QLineEdit;

namespace bunkhold::ui {

// Offers, after an allocation edit raised the rent, to record the difference (or another amount) as a paid
// rent adjustment. Modal, not resizable; "Skip" and the window's close button record nothing.
//
// Object names: "rentVoucherDialog", "voucherAmount", "voucherMethod", "voucherNote",
// "createVoucherButton", "skipVoucherButton".
class RentAdjustmentVoucherDialog : public QDialog {
    Q_OBJECT
public:
    RentAdjustmentVoucherDialog(QWidget* parent, const allocation::AllocationSummary& alloc, double old_rent,
                                double new_rent, double diff, const QString& username);

    void create_voucher();
    void skip();

private:
    allocation::AllocationSummary alloc_;
    double diff_;
    QString username_;
    QLineEdit* amount_ = nullptr;
    QComboBox* method_ = nullptr;
    QLineEdit* note_ = nullptr;
};

}  // namespace bunkhold::ui
