#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "payments/rent_payments.h"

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
};

// Every fee row of the student, any status, leaving out the rows of charge bills (paid with their bill):
// monthly rows by year and calendar month, latest first (a month text that is not a month name last within
// its year), then daily rows by start date, latest first.
std::vector<StudentFee> list_student_fees(SQLite::Database& db, std::int64_t student_id);

// The allocation's payments that no charge bill points to, newest first.
std::vector<PaymentListRow> list_rent_invoices(SQLite::Database& db, std::int64_t allocation_id);

}  // namespace bunkhold::payments
