#pragma once

#include <QDialog>

#include <functional>

#include "checkout/checkout.h"

namespace bunkhold::ui {

// "Unpaid Fees Found": what becomes of a student's unpaid fee rows at check-out. "Cancel Fees" is offered
// to an Admin only. `on_decided` gets CancelFees, KeepUnpaid, or None for "Abort" and the close button.
// The dialog has the screen's own fixed size, larger only where its text or buttons need more.
//
// Object names: "feeDecisionDialog", "feeDecisionText", "cancelFeesButton", "keepUnpaidButton",
// "abortButton".
class FeeDecisionDialog : public QDialog {
    Q_OBJECT
public:
    using Decided = std::function<void(checkout::FeeDecision)>;
    FeeDecisionDialog(QWidget* parent, const checkout::UnpaidSums& dues, bool offer_cancel,
                      Decided on_decided, QSize size = QSize(400, 220));

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void decide(checkout::FeeDecision decision);
    Decided on_decided_;
    bool decided_ = false;
};

}  // namespace bunkhold::ui
