#pragma once

#include <optional>

#include "checkout/checkout.h"
#include "ui/checkout/asked_checkout.h"
#include "ui/student_window/allocation_tabs.h"

class QTextEdit;

namespace bunkhold::ui {

class DateField;

// Settles and ends the student's stay: the settlement of the latest "Active" allocation, the check-out
// date and remarks, and "✅ Process Checkout" under the check-out page's rules (who may check out, the
// unpaid-fee decision, the one check-out transaction).
//
// Object names: "processCheckoutButton", "refreshCheckoutButton", "checkoutDate", "checkoutRemarks",
// "finalSettlement", "nothingToCheckOut", "checkoutNeedsAdmin" (in place of the check-out button).
class CheckoutTab : public RebuiltTab {
    Q_OBJECT
public:
    CheckoutTab(QWidget* parent, StudentDetailWindow* win);
    void _build() override;
    void _process();

private:
    void finish(const AskedCheckout& asked, checkout::FeeDecision decision);
    std::optional<checkout::CheckoutAllocation> stay_;  // the stay shown, while there is one to check out
    DateField* date_ = nullptr;
    QTextEdit* remarks_ = nullptr;
};

}  // namespace bunkhold::ui
