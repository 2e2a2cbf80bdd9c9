#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bunkhold::ui {

class ElidedComboBox;

class ChargesPage;
class ChargePaymentsTab;
class DateField;

// Every unpaid charge bill, with filters and their total.
class OutstandingBillsSubTab : public QWidget {
    Q_OBJECT
public:
    OutstandingBillsSubTab(QWidget* parent, ChargePaymentsTab* parent_tab);
    void load();
    void clear();

private:
    void _populate_charge_filter();

    ChargePaymentsTab* parent_tab_;
    QLineEdit* student_ = nullptr;
    QComboBox* charge_ = nullptr;
    QComboBox* month_ = nullptr;
    QLineEdit* year_ = nullptr;
    QTreeWidget* table_ = nullptr;
    QLabel* summary_ = nullptr;
};

// The unpaid bills of one allocation and month, ticked and paid together.
class ProcessPaymentSubTab : public QWidget {
    Q_OBJECT
public:
    ProcessPaymentSubTab(QWidget* parent, ChargePaymentsTab* parent_tab);
    void reload_allocs();
    void load();
    void pay();

private:
    void _on_click(QTreeWidgetItem* item, int column);

    ChargePaymentsTab* parent_tab_;
    ElidedComboBox* allocation_ = nullptr;
    QComboBox* month_ = nullptr;
    QLineEdit* year_ = nullptr;
    QComboBox* method_ = nullptr;
    QLineEdit* discount_ = nullptr;
    QTreeWidget* table_ = nullptr;
};

// Every payment that settled a charge bill, with filters, their total and the receipt on a double-click.
class InvoicesSubTab : public QWidget {
    Q_OBJECT
public:
    InvoicesSubTab(QWidget* parent, ChargePaymentsTab* parent_tab);
    void load();
    void clear();

private:
    void _populate_charge_filter();
    void _view_invoice(QTreeWidgetItem* item);

    ChargePaymentsTab* parent_tab_;
    QLineEdit* student_ = nullptr;
    QLineEdit* invoice_ = nullptr;
    QComboBox* charge_ = nullptr;
    DateField* from_ = nullptr;
    QCheckBox* use_from_ = nullptr;
    DateField* to_ = nullptr;
    QCheckBox* use_to_ = nullptr;
    QTreeWidget* table_ = nullptr;
    QLabel* summary_ = nullptr;
};

// The fourth tab of the charges page: outstanding bills, taking a payment, and the charge invoices.
class ChargePaymentsTab : public QWidget {
    Q_OBJECT
public:
    ChargePaymentsTab(QWidget* parent, ChargesPage* page);

    ChargesPage* page() const { return page_; }
    OutstandingBillsSubTab* sub_outstanding() const { return sub_outstanding_; }
    ProcessPaymentSubTab* sub_process() const { return sub_process_; }
    InvoicesSubTab* sub_invoices() const { return sub_invoices_; }

private:
    ChargesPage* page_;
    QTabWidget* notebook_ = nullptr;
    OutstandingBillsSubTab* sub_outstanding_ = nullptr;
    ProcessPaymentSubTab* sub_process_ = nullptr;
    InvoicesSubTab* sub_invoices_ = nullptr;
};

}  // namespace bunkhold::ui
