#pragma once

#include <QFrame>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "payments/invoices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace bunkhold::ui {

// "Invoice Management": the students of active stays and whether they owe, and a chosen student's payments
// with filters and totals, whose receipts it draws on demand and opens. Reads on its own connection to the
// main database, held for the page's life; it writes only receipt rows.
class InvoicesPage : public QFrame {
    Q_OBJECT
public:
    InvoicesPage(QWidget* parent, const QString& username);
    ~InvoicesPage() override;

    void _load_students();
    void _load_invoices();
    void _on_student_select();
    void _on_invoice_select();
    void _view_receipt();
    void _generate_invoice();
    void _clear_invoice_filters();
    void _clear_selection();

private:
    void build();
    QWidget* build_students_panel();
    QWidget* build_invoices_panel();
    SQLite::Database& db();
    // The first selected invoice row in table order and its index, or null.
    QTreeWidgetItem* first_selected(int* index = nullptr) const;
    // Draws and records the receipt of that payment, which need no longer be the one chosen.
    void generate_receipt(std::int64_t payment_id);
    void log(const std::string& action, const std::string& details) const;

    std::string user_;
    std::unique_ptr<SQLite::Database> db_;

    std::optional<std::int64_t> student_id_;
    std::string student_name_;
    std::vector<payments::InvoiceStudent> students_;
    std::vector<payments::InvoiceRow> invoices_;  // the invoices table's rows, with their payment ids

    QLabel* status_label_ = nullptr;
    QLineEdit* student_search_ = nullptr;
    QComboBox* student_filter_ = nullptr;
    QTreeWidget* students_table_ = nullptr;
    QLabel* student_count_ = nullptr;
    QLineEdit* invoice_search_ = nullptr;
    QComboBox* status_filter_ = nullptr;
    QLineEdit* from_date_ = nullptr;
    QLineEdit* to_date_ = nullptr;
    QTreeWidget* invoices_table_ = nullptr;
    QLabel* invoice_count_ = nullptr;
    QLabel* total_paid_ = nullptr;
    QLabel* total_unpaid_ = nullptr;
};

}  // namespace bunkhold::ui
