#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/cycle.h"
#include "util/error.h"
#include "util/payment_status.h"

// The rent payments page's database work: who owes, what they owe, paying fee rows, and the receipts of an
// allocation's payments. Every function works on the page's own connection.
namespace bunkhold::payments {

inline const std::vector<std::string> PAYMENT_TYPES = {"Monthly Rent"};
inline const std::vector<std::string> PAYMENT_METHODS = {"Cash", "Bank Transfer", "Card", "Online", "Cheque"};
inline const std::vector<std::string> PAYMENT_STATUSES = {
    util::payment_status_label(util::PaymentStatus::Paid)};

struct OwingStudent {
    std::int64_t student_id = 0;
    std::string full_name;
    std::string roll_number;
};

// Students with an allocation in status "Active" and at least one fee row with status exactly "unpaid",
// ordered by full name. A non-empty `search` (already lower-cased) keeps those whose lower-cased full name
// or roll number contains it.
std::vector<OwingStudent> list_owing_students(SQLite::Database& db, const std::string& search = {});

// The student's active allocation with what the page shows of it.
struct AllocationDetails {
    std::int64_t allocation_id = 0;
    std::int64_t student_id = 0;
    std::string payment_cycle;
    std::string full_name, college, roll_number, phone, email;
    std::string room_number, bed_number;
    std::string allocation_date, expected_checkout;
    double rent_amount = 0, meal_price = 0, advance_paid = 0, security_deposit = 0;

    bool monthly() const { return util::parse_cycle(payment_cycle) == util::Cycle::Monthly; }
};

// The newest active allocation of a student who still has an unpaid fee row; nothing otherwise.
std::optional<AllocationDetails> load_allocation_details(SQLite::Database& db, std::int64_t student_id);

struct PendingFee {
    std::int64_t fee_id = 0;
    std::string type;
    std::string month;  // monthly rows
    int year = 0;
    std::string start_date, end_date;  // daily rows
    double amount = 0;                 // 0 when what is stored does not read as a number
    std::string amount_error;          // then, the refusal naming the row; empty otherwise
    std::string due_date;
    std::string status;
};

// "Monthly fee row 12 (Monthly Rent)": a fee row as errors name it.
std::string fee_row_name(bool monthly, std::int64_t fee_id, const std::string& type);

// The student's rows with status exactly "unpaid" in `monthly_fees` (by year, then calendar month; a month
// text that is not a month name first) or `daily_fees` (by start date).
std::vector<PendingFee> list_pending_fees(SQLite::Database& db, std::int64_t student_id, bool monthly);

struct PaymentListRow {
    std::int64_t payment_id = 0;
    std::string invoice_number;
    std::string created_date;
    double amount_with_discount = 0;
    std::string payment_method;
    std::string status;
    bool has_receipt = false;
};

// Every payment of the allocation, newest first (the higher id first within one second).
std::vector<PaymentListRow> list_allocation_payments(SQLite::Database& db, std::int64_t allocation_id);

// A new invoice number for the form: the charge engine's format, never one already stored.
std::string generate_invoice_number(SQLite::Database& db);

// Twelve bill-month labels, "March 2026", from the current month on.
std::vector<std::string> generate_bill_months();

// A discount typed in the form: a number from 0 to 100, else nothing.
std::optional<double> parse_discount(const std::string& text);

// What the form shows for the fee rows selected: their total as listed (each amount rounded to cents), and
// that total less the discount typed (0 while the discount does not read). A selected row whose amount does
// not read as a number throws store::BadAmount.
struct PaymentQuote {
    int count = 0;
    double total = 0;
    std::optional<double> discount;
    double final_amount = 0;
};
PaymentQuote quote_payment(const std::vector<PendingFee>& pending, const std::vector<std::int64_t>& selected,
                           const std::string& discount_text);

// What the payment form holds when "Process Payment" is pressed.
struct PaymentForm {
    std::int64_t allocation_id = 0;
    std::string payment_cycle;
    // The table the fee rows are in, where it is not the one of the payment's cycle (a row left from a
    // stay on the other cycle).
    std::optional<util::Cycle> fee_table;
    std::string payment_type = "Monthly Rent";
    std::string payment_method = "Cash";
    std::string bill_month;
    // The stored status: the payments page stores its choice as it shows it, every other payer the text.
    std::string status = util::payment_status_label(util::PaymentStatus::Paid);
    double total_amount = 0;  // the selected total the shares of the discount are taken from
    double discount_percentage = 0;
    std::string invoice_number;  // the first row's number; each further row draws its own
};

struct PaidFee {
    std::int64_t payment_id = 0;
    std::int64_t fee_id = 0;
    std::string invoice_number;
    double total_amount = 0;
    double amount_with_discount = 0;
};

// A selected fee row was no longer unpaid (paid from another window since the list was loaded).
class FeeAlreadyPaid : public Error {
public:
    using Error::Error;
};

// An invoice number of the payment was already stored (the database refused the row).
class DuplicatePayment : public Error {
public:
    using Error::Error;
};

// Pays the fee rows in one transaction: one `payment` row each (the first with the form's invoice number,
// each further one with a new number), the fee row set to "paid" only while it is still "unpaid", and the
// charge bill whose fee row it is marked "paid" with the new payment. Any row that is no longer unpaid
// undoes everything and throws FeeAlreadyPaid; a row whose amount does not read as a number undoes
// everything and throws store::BadAmount; a discount outside 0 to 100 throws Error before anything is
// written; a row the database refuses as a duplicate throws DuplicatePayment.
std::vector<PaidFee> process_payment(SQLite::Database& db, const PaymentForm& form,
                                     const std::vector<std::int64_t>& fee_ids);

// As process_payment, with every row's invoice number drawn inside the transaction (the form's is not
// used), so that no other writer can take it first and a payment that fails stores none.
std::vector<PaidFee> process_payment_numbered(SQLite::Database& db, const PaymentForm& form,
                                              const std::vector<std::int64_t>& fee_ids);

struct LatestPayment {
    std::int64_t payment_id = 0;
    std::string invoice_number;
};

// The allocation's latest payment by creation time, the highest id within one second; its allocation,
// student, room and bed must exist.
std::optional<LatestPayment> latest_payment(SQLite::Database& db, std::int64_t allocation_id);

}  // namespace bunkhold::payments
