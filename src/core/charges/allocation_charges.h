#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "charges/charge_engine.h"
#include "util/fee_status.h"

// The extra charges of one allocation as the student window shows them: the assignments that apply in a
// month with whether that month is billed, the allocation's charge bills and the payments that settled them.
namespace bunkhold::charges {

// An active assignment of the allocation that applies in the month.
struct MonthCharge {
    std::int64_t student_charge_id = 0;
    std::string charge_name{};
    std::string billing_type{};
    double amount_per_unit = 0;
    double units = 0;     // typed for the month so far, else 0
    bool billed = false;  // a bill exists for the month
};

// The allocation's active assignments that start on or before the month's last day and end, if at all, on
// or after its first day, by charge name. Throws std::invalid_argument for a text that is not a month name.
std::vector<MonthCharge> list_month_charges(SQLite::Database& db, std::int64_t allocation_id,
                                            const std::string& month, int year);

struct AllocationChargeBill {
    std::int64_t charge_bill_id = 0;
    std::string charge_name{};
    std::string month{};
    int year = 0;
    double amount = 0;
    std::string due_date{};  // empty when none
    std::string status{};
};

// Every charge bill of the allocation, any status: by year (latest first), month name as text, then
// charge name.
std::vector<AllocationChargeBill> list_allocation_charge_bills(SQLite::Database& db,
                                                               std::int64_t allocation_id);

struct AllocationChargeInvoice {
    std::int64_t payment_id = 0;
    std::string invoice_number{};
    std::string created_date{};  // its first 19 characters
    double amount_with_discount = 0;
    std::string payment_method{};
    std::string status{};
    std::string bill_month{};
};

// The allocation's payments that at least one charge bill points to, newest first.
std::vector<AllocationChargeInvoice> list_allocation_charge_invoices(SQLite::Database& db,
                                                                     std::int64_t allocation_id);

// Bills of the allocation's list are offered for payment only with the status exactly "unpaid".
inline bool bill_payable(const std::string& status) {
    return util::parse_fee_status(status) == util::FeeStatus::Unpaid;
}

// One charge bill paid from the student window, with what the sub-tab's bar holds.
struct StudentBillPayment {
    std::int64_t student_id = 0;  // the window's student, named in the history event and the log
    std::string user{};
    std::int64_t charge_bill_id = 0;
    std::string method = "Cash";
    std::string discount_text = "0";  // as typed
};

struct StudentBillPaid {
    bool paid = false;  // false: the bill was no longer payable and nothing was written
    std::int64_t payment_id = 0;
    std::string invoice_number{};
    std::string message{};  // what the sub-tab tells the user
};

// Pays one bill through pay_charge_bills on the caller's connection (its invoice number drawn inside the
// transaction), then records the history event and the activity-log entry. A discount that does not read
// as 0 to 100 throws InputError before anything is written; any other failure rolls back and throws.
StudentBillPaid pay_student_charge_bill(SQLite::Database& db, const StudentBillPayment& payment);

// Units typed for a per-unit charge: empty is 0, none for a text that is not a number. Throws Error
// UNITS_NEGATIVE for a number below 0.
std::optional<double> read_typed_units(const std::string& text);

// The month's bill of one charge the student window lists, with the units shown for it (0 for a fixed
// charge). Throws Error UNITS_NEGATIVE for units below 0 before anything is read; otherwise as
// _generate_single_bill.
BillResult generate_student_charge_bill(SQLite::Database& db, std::int64_t student_charge_id,
                                        const MonthYear& month, double units);

}  // namespace bunkhold::charges
