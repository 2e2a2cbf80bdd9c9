#pragma once

#include <optional>
#include <vector>

#include "charges/allocation_charges.h"
#include "charges/charge_engine.h"
#include "ui/student_window/student_detail_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bunkhold::ui {

class ChargesTab;
class UnitsDelegate;

// The charges assigned to the window's allocation: assigning, editing, switching off and on.
// Object names: "assignedChargesList", "assignChargeButton", "editChargeButton", "toggleChargeButton",
// "refreshAssignedButton".
class StudentAssignedCharges : public QWidget {
    Q_OBJECT
public:
    StudentAssignedCharges(QWidget* parent, StudentDetailWindow* win, ChargesTab* holder);
    void load();
    std::optional<std::int64_t> _selected_id();
    void _assign();
    void _edit();
    void _after_change();
    void _toggle();

private:
    StudentDetailWindow* win;
    ChargesTab* holder_;
    QTreeWidget* list_ = nullptr;
};

// One month's charges of the allocation with their units, billed one at a time. The list remembers the
// month and year it was loaded for, and units and bills go to exactly those.
// Object names: "billMonth", "billYear", "loadMonthButton", "generateBillButton", "monthChargesList",
// "unitsEditor" (while units are typed).
class StudentGenerateBills : public QWidget {
    Q_OBJECT
public:
    StudentGenerateBills(QWidget* parent, StudentDetailWindow* win, ChargesTab* holder);
    void load();
    void _on_double(QTreeWidgetItem* item, int column);
    void _generate();
    // The month and year of the rows listed; none while the list is empty for a year that is no number.
    const std::optional<charges::MonthYear>& listed() const { return listed_; }

private:
    void save_units(const QModelIndex& index, double units);
    std::optional<charges::MonthCharge> selected() const;

    StudentDetailWindow* win;
    ChargesTab* holder_;
    QComboBox* month_ = nullptr;
    QLineEdit* year_ = nullptr;
    QTreeWidget* list_ = nullptr;
    std::optional<charges::MonthYear> listed_;
    UnitsDelegate* units_ = nullptr;
};

// The allocation's charge bills, paid one at a time, and the invoices of those payments.
// Object names: "billStatusFilter", "invoiceStatusFilter", "chargeBillList", "chargePaymentMethod",
// "chargeDiscountEntry", "chargeSelectedTotal", "processChargePaymentButton", "refreshChargeBillsButton",
// "chargeInvoiceList".
class StudentChargeBills : public QWidget {
    Q_OBJECT
public:
    StudentChargeBills(QWidget* parent, StudentDetailWindow* win);
    void load();
    void _recalc();
    void _process();
    void _open_invoice();

private:
    QTreeWidgetItem* selected() const;

    StudentDetailWindow* win;
    QComboBox* bill_filter_ = nullptr;
    QComboBox* invoice_filter_ = nullptr;
    QTreeWidget* bills_ = nullptr;
    QComboBox* method_ = nullptr;
    QLineEdit* discount_ = nullptr;
    QLabel* total_ = nullptr;
    QTreeWidget* invoices_ = nullptr;
};

// The "💼 Charges" tab: the extra charges of the student's latest allocation in three sub-tabs, "Assigned
// Charges", "Generate Bills" and "Bills & Payment". Making bills and taking payments follow the charges
// page's role rule; assignments are recorded under the window's user. A sub-tab that cannot load says so
// and leaves the others usable.
class ChargesTab : public StudentTab {
    Q_OBJECT
public:
    ChargesTab(QWidget* parent, StudentDetailWindow* win);

    StudentAssignedCharges* sub_assigned = nullptr;
    StudentGenerateBills* sub_generate = nullptr;
    StudentChargeBills* sub_pay = nullptr;

private:
    QTabWidget* notebook_ = nullptr;
};

}  // namespace bunkhold::ui
