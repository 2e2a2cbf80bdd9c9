#pragma once

#include <QFrame>
#include <QString>

#include <string>

class QTabWidget;

namespace bunkhold::ui {

class ChargeTypesTab;
class StudentChargesTab;
class GenerateBillsTab;
class ChargePaymentsTab;

// The Additional Charges page: the charge-type catalogue, the charges of each allocation, the monthly
// bills and their payments, one tab each. Every role but "Staff" may open it. Each tab keeps the page,
// so one tab can refresh another.
class ChargesPage : public QFrame {
    Q_OBJECT
public:
    // An empty username stands for the logged-in user.
    explicit ChargesPage(QWidget* parent, const QString& username = {});

    const QString& username() const { return username_; }
    const std::string& role() const { return role_; }
    QTabWidget* notebook() const { return notebook_; }
    ChargeTypesTab* tab_types() const { return tab_types_; }
    StudentChargesTab* tab_assign() const { return tab_assign_; }
    GenerateBillsTab* tab_gen() const { return tab_gen_; }
    ChargePaymentsTab* tab_pay() const { return tab_pay_; }

private:
    QString username_;
    std::string role_;
    QTabWidget* notebook_ = nullptr;
    ChargeTypesTab* tab_types_ = nullptr;
    StudentChargesTab* tab_assign_ = nullptr;
    GenerateBillsTab* tab_gen_ = nullptr;
    ChargePaymentsTab* tab_pay_ = nullptr;
};

}  // namespace bunkhold::ui
