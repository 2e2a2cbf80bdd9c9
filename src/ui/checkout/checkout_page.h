#pragma once

#include <QFrame>
#include <QString>

#include <optional>

#include "checkout/checkout.h"
#include "ui/checkout/asked_checkout.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;

namespace bunkhold::ui {

class DateField;
class ElidedLabel;

// The check-out page: the active stays, what the selected student owes or gets back, and the check-out.
// Each action opens its own connection for its work; the page keeps none open in between.
//
// Object names: "allocationsTree", "searchEntry", value labels "valueStudentName", "valueRoomBed",
// "valueCheckIn", "valueExpectedCheckout", "valueRent", "valueDeposit", "valueAdvance", "pendingLabel",
// "depositRefundLabel", "finalLabel", "checkoutDate", "remarksText", "calculateFeeButton", "clearButton",
// "checkoutButton" (present only when the selection allows it), "statusLine".
class CheckoutPage : public QFrame {
    Q_OBJECT
public:
    explicit CheckoutPage(QWidget* parent, const QString& username = {});

    void load_active_allocations();
    void filter_allocations();
    void on_allocation_select();
    void calculate_pending_payments();
    void calculate_settlement();
    void update_checkout_button();
    void process_checkout();
    void clear_selection();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_ui();
    QWidget* build_details(QWidget* parent);
    void log(const std::string& action, const std::string& details, const std::string& user = {}) const;
    void finish_checkout(const AskedCheckout& asked, checkout::FeeDecision decision);
    void set_info_fields(const QString& text);

    QString username_;
    QTreeWidget* tree_ = nullptr;
    QLineEdit* search_ = nullptr;
    ElidedLabel* student_name_ = nullptr;
    ElidedLabel* room_bed_ = nullptr;
    ElidedLabel* check_in_ = nullptr;
    ElidedLabel* expected_ = nullptr;
    ElidedLabel* rent_ = nullptr;
    ElidedLabel* deposit_ = nullptr;
    ElidedLabel* advance_ = nullptr;
    ElidedLabel* pending_label_ = nullptr;
    ElidedLabel* refund_label_ = nullptr;
    QLabel* final_label_ = nullptr;
    DateField* date_ = nullptr;
    QTextEdit* remarks_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QPushButton* checkout_button_ = nullptr;
    ElidedLabel* status_ = nullptr;

    std::optional<checkout::CheckoutAllocation> selected_;
    double pending_ = 0;
    bool pending_known_ = true;
    checkout::UnpaidSums dues_;
};

}  // namespace bunkhold::ui
