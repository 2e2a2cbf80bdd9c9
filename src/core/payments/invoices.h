#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/payment_status.h"

// The invoices page's reads: the students with an active stay and whether they owe, and one student's
// payments with their filters and totals.
namespace bunkhold::payments {

inline const std::vector<std::string> STUDENT_FILTERS = {"All Students", "Has Unpaid Fees", "All Paid"};
inline const std::vector<std::string> INVOICE_STATUSES = {
    "All", util::payment_status_label(util::PaymentStatus::Paid),
    util::payment_status_label(util::PaymentStatus::Unpaid),
    util::payment_status_label(util::PaymentStatus::Partial)};

struct InvoiceStudent {
    std::int64_t student_id = 0;
    std::string full_name;
    std::string roll_number;
    std::string room_number;
    std::string fee_status;  // "Unpaid" with any fee row exactly "unpaid", else "Paid"
};

// One row per student, room of an active allocation and fee status, ordered by full name. The search is
// trimmed and lower-cased and kept when the lower-cased full name or roll number contains it; the filter is
// one of STUDENT_FILTERS.
std::vector<InvoiceStudent> list_invoice_students(SQLite::Database& db, const std::string& search,
                                                  const std::string& filter);

struct InvoiceFilter {
    std::string search = "";     // part of the invoice number, any case
    std::string status = "All";  // one of INVOICE_STATUSES, compared without regard to case
    std::string from = "";       // dates the database reads; an empty text is no bound
    std::string to = "";
};

struct InvoiceRow {
    std::int64_t payment_id = 0;
    std::string invoice_number;
    std::string created_date;
    std::string payment_type;
    std::string payment_cycle;
    std::string payment_method;
    double total_amount = 0;
    double discount_percentage = 0;
    double amount_with_discount = 0;
    std::string status;
    bool has_receipt = false;
};

struct InvoiceList {
    std::vector<InvoiceRow> rows;
    double total_paid = 0;    // amounts after discount of the rows whose status is "paid" in any case
    double total_unpaid = 0;  // of the other rows
};

// Every payment of any allocation of the student, each once, newest first (the higher id first within one
// second), under the filters given.
InvoiceList list_student_invoices(SQLite::Database& db, std::int64_t student_id, const InvoiceFilter& filter);

struct InvoicePayment {
    std::int64_t payment_id = 0;
    std::string invoice_number;
};

// The payment when it and its allocation, student, room and bed are all found.
std::optional<InvoicePayment> find_receipt_payment(SQLite::Database& db, std::int64_t payment_id);

}  // namespace bunkhold::payments
