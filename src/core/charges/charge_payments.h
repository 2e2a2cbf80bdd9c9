#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Collecting charge bills: the outstanding list, the unpaid bills of one allocation and month, paying
// them, and the list of payments that settled charge bills.
namespace bunkhold::charges {

inline const std::vector<std::string> PAYMENT_METHODS = {"Cash", "Card", "Bank Transfer", "UPI"};

struct OutstandingFilter {
    std::string student{};                // part of the full name; trimmed, empty keeps all
    std::optional<std::string> charge{};  // the charge type's name
    std::optional<std::string> month{};   // month name
    std::string year{};                   // trimmed; ignored unless a whole number
};

struct OutstandingBill {
    std::int64_t charge_bill_id = 0;
    std::string full_name{};
    std::string room_number{};
    std::string bed_number{};
    std::string charge_name{};
    std::string month{};
    int year = 0;
    double amount = 0;           // 0 when what is stored does not read as a number
    std::string amount_error{};  // then, the refusal naming the bill; empty otherwise
    std::optional<std::string> due_date{};
    std::string payment_cycle{};
};

// Every unpaid charge bill (of allocations of any status) that the filter keeps, by year (newest first),
// month name, then student; one query.
std::vector<OutstandingBill> list_outstanding_bills(const OutstandingFilter& filter);

struct AllocationBill {
    std::int64_t charge_bill_id = 0;
    std::string charge_name{};
    double amount = 0;           // 0 when what is stored does not read as a number
    std::string amount_error{};  // then, the refusal naming the bill; empty otherwise
    std::string status{};
};

// The unpaid bills of one allocation for one month, by charge name.
std::vector<AllocationBill> list_allocation_bills(std::int64_t allocation_id, const std::string& month,
                                                  int year);

// The discount typed as a percentage: empty is 0. Throws InputError unless it is a number from 0 to 100.
double read_discount(const std::string& text);

// A bill as it was paid.
struct PaidChargeBill {
    std::int64_t charge_bill_id = 0;
    std::string charge_name{};
    std::string month{};
    int year = 0;
    double amount_with_discount = 0;
};

struct ChargePayment {
    // One payment and invoice number per bill paid, in the order paid; empty when no bill was payable.
    std::vector<std::int64_t> payment_ids;
    std::vector<std::string> invoice_numbers;
    std::vector<PaidChargeBill> bills;
};

// Pays the bills, in the given order, in one transaction: one "paid" payment row per bill, each with its
// own invoice number, the discount percentage taken off each bill's amount. A bill is paid only while it
// and its fee row are both unpaid; the others are left out. A bill without a fee row gets one first.
// Any failure rolls back the whole payment and throws; a bill whose amount does not read as a number throws
// store::BadAmount naming it.
ChargePayment pay_charge_bills(const std::vector<std::int64_t>& charge_bill_ids, const std::string& method,
                               double discount_percentage);
// The same on the caller's connection.
ChargePayment pay_charge_bills(SQLite::Database& db, const std::vector<std::int64_t>& charge_bill_ids,
                               const std::string& method, double discount_percentage);

struct InvoiceFilter {
    std::string student{};                   // part of the full name; trimmed
    std::string invoice{};                   // part of the invoice number; trimmed
    std::optional<std::string> charge{};     // equals the payment type
    std::optional<std::string> from_date{};  // YYYY-MM-DD, the payment's date on or after it
    std::optional<std::string> to_date{};    // YYYY-MM-DD, on or before it
};

struct ChargeInvoice {
    std::int64_t payment_id = 0;
    std::string invoice_number{};
    std::string created_date{};
    std::string full_name{};
    std::string payment_type{};
    double total_amount = 0;
    std::optional<double> amount_with_discount{};
    std::string payment_method{};
    std::string payment_cycle{};
    std::string bill_month{};
};

// Every payment that settled at least one charge bill and that the filter keeps, newest first; one query.
std::vector<ChargeInvoice> list_charge_invoices(const InvoiceFilter& filter);

}  // namespace bunkhold::charges
