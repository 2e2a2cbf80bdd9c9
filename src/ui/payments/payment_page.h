#pragma once

#include <QFrame>
#include <QMap>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "payments/rent_payments.h"
#include "store/db.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace bunkhold::ui {

class ElidedComboBox;
class ElidedLabel;
class PaymentReceiptsPanel;
class TableColumns;

// "Payment Management": pick a student who owes, tick unpaid fee rows of the allocation's cycle, give a
// discount, record the payment and draw or open its receipt. Works on its own connection to the main
// database, held for the page's life.
class PaymentPage : public QFrame {
    Q_OBJECT
public:
    PaymentPage(QWidget* parent, const QString& username);
    ~PaymentPage() override;

    void load_students();
    void search_students();
    void on_student_select();
    void configure_pending_table(bool monthly);
    void load_pending_fees();
    void load_payment_receipts();
    void on_fee_select();
    void calculate_discount();
    void process_payment();
    void generate_receipt();
    void view_receipt();
    void clear_form();
    void clear_student_info();
    void clear_payment_form();

private:
    void build();
    QWidget* build_left();
    QWidget* build_right();
    void fill_students(const std::vector<payments::OwingStudent>& students);
    void set_status(const QString& text);
    void update_final(bool log);
    void mark_selection();
    void drop_unreadable_from_selection();
    std::vector<std::int64_t> selected_fee_ids() const;
    void log(const std::string& action, const std::string& details) const;

    QString username_;
    // The page's connection, opened when it is built.
    store::Connection db_;

    // The student whose details are shown; unset until they have loaded once.
    std::optional<std::int64_t> student_id_;
    std::optional<std::int64_t> allocation_id_;
    std::string payment_cycle_;
    std::string student_name_;

    std::vector<payments::OwingStudent> students_;  // the pick list's entries
    std::vector<payments::PendingFee> pending_;     // the pending table's rows
    double total_ = 0;                              // the selected total
    double final_ = 0;                              // the total less the discount
    bool quiet_selection_ = false;                  // set while the page itself changes the pending selection

    QLabel* status_label_ = nullptr;
    QLineEdit* search_entry_ = nullptr;
    ElidedComboBox* student_choice_ = nullptr;
    QMap<QString, ElidedLabel*> details_;
    QTreeWidget* pending_table_ = nullptr;
    TableColumns* pending_columns_ = nullptr;
    QLabel* selected_total_ = nullptr;
    QComboBox* payment_type_ = nullptr;
    QComboBox* payment_method_ = nullptr;
    QComboBox* bill_month_ = nullptr;
    QComboBox* payment_status_ = nullptr;
    QLineEdit* total_amount_ = nullptr;
    QLineEdit* discount_ = nullptr;
    QLineEdit* final_amount_ = nullptr;
    QLineEdit* invoice_number_ = nullptr;
    PaymentReceiptsPanel* receipts_ = nullptr;
};

}  // namespace bunkhold::ui
