#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "payments/rent_payments.h"
#include "util/fee_status.h"

// The student window's view of one student's rent and fee rows and of the stay's rent invoices.
namespace bunkhold::payments {

struct StudentFee {
    std::int64_t fee_id = 0;
    bool monthly = true;  // from monthly_fees, else daily_fees
    std::string type;
    std::string month;  // monthly rows
    int year = 0;
    std::string start_date, end_date;  // daily rows
    double amount = 0;                 // 0 when what is stored does not read as a number
    std::string amount_error;          // then, the refusal naming the row; empty otherwise
    std::string due_date;
    std::string status;

    // What the list shows as "Payment Name" and records as the payment's type.
    std::string payment_name() const;
};

// Only a row whose status is exactly "unpaid" is offered for payment.
inline bool fee_payable(const std::string& status) {
    return util::parse_fee_status(status) == util::FeeStatus::Unpaid;
}

// Every fee row of the student, any status, leaving out the rows of charge bills (paid with their bill):
// monthly rows by year and calendar month, latest first (a month text that is not a month name last within
// its year), then daily rows by start date, latest first.
std::vector<StudentFee> list_student_fees(SQLite::Database& db, std::int64_t student_id);

// One fee row paid from the student window, with what the tab's bar holds.
struct StudentFeePayment {
    std::int64_t student_id = 0;
    std::int64_t allocation_id = 0;  // the window's allocation, whichever stay the row belongs to
    std::string allocation_cycle{};  // its payment cycle, as stored
    std::string user{};              // recorded in the history event and the activity log
    std::int64_t fee_id = 0;
    bool monthly = true;         // the row's table: monthly_fees, else daily_fees
    std::string payment_name{};  // the row's "Payment Name"
    double listed_amount = 0;    // as the list showed it; a discount is taken only from a positive one
    std::string method = "Cash";
    std::string discount_text = "0";  // as typed
};

struct StudentFeePaid {
    PaidFee paid;
    std::string message{};  // what the tab tells the user
};

// Pays one fee row in one transaction, its invoice number drawn inside it and the bill month the current
// month, then records the history event and the activity-log entry. A discount that does not read as 0 to
// 100 throws InputError before anything is written; a row no longer unpaid throws FeeAlreadyPaid and a
// refused row DuplicatePayment, nothing written.
StudentFeePaid pay_student_fee(SQLite::Database& db, const StudentFeePayment& payment);

// The allocation's payments that no charge bill points to, newest first.
std::vector<PaymentListRow> list_rent_invoices(SQLite::Database& db, std::int64_t allocation_id);

}  // namespace bunkhold::payments
