/*
 * Reads the students whose status is "Checked out" for a list and a search, builds the detail
 * shown for one of them, and turns such a student "Inactive". The list and the search share one
 * column list and one row reader, so they return the same shape. The detail is put together in
 * steps: the student's own row, the documents, then the latest stay, whose payment cycle decides
 * whether the daily or the monthly fee table supplies the history. Each fee row passes through one
 * helper that classes it and adds it to a running total. The database connection belongs to the
 * caller, and no transaction is opened here.
 */
#include "checkout/checked_out.h"

#include "store/columns.h"
#include "util/cycle.h"
#include "util/fee_status.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::checkout {

using store::text_or_empty;

namespace {

// The order matters: read_students fills CheckedOutStudent by position, so a column added or moved
// here has to move there and in the struct too.
const char* const LIST_COLUMNS = "student_id, full_name, father_name, phone, email, status, photo";

std::vector<CheckedOutStudent> read_students(SQLite::Statement& q) {
    std::vector<CheckedOutStudent> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), text_or_empty(q, 2),
                       text_or_empty(q, 3), text_or_empty(q, 4), text_or_empty(q, 5), text_or_empty(q, 6)});
    return out;
}

// Builds one history row from the current row of q and adds its value to the total of its class. A
// null amount shows as "-" and counts as 0, so the row is still listed without changing a total.
// The caller passes the column positions because the two fee queries differ in shape.
void add_record(FeeHistory& h, std::string period, SQLite::Statement& q, int amount_col, int status_col) {
    FeeRecord r;
    r.period = period.empty() ? "-" : std::move(period);
    const auto amount = q.getColumn(amount_col);
    r.amount = amount.isNull() ? "-" : util::real_text(amount.getDouble());
    r.value = amount.isNull() ? 0 : amount.getDouble();
    r.status = text_or_empty(q, status_col);
    r.cls = fee_class(r.status);
    (r.cls == FeeClass::Paid ? h.paid : r.cls == FeeClass::Cancelled ? h.cancelled : h.pending) += r.value;
    // The move comes last because the total above still reads the record's class and value.
    h.records.push_back(std::move(r));
}

}  // namespace

std::vector<CheckedOutStudent> list_checked_out(SQLite::Database& db) {
    SQLite::Statement q(db, std::string("SELECT ") + LIST_COLUMNS +
                                " FROM student WHERE status = 'Checked out' ORDER BY student_id DESC");
    return read_students(q);
}

// The numbered parameter ?1 lets a single bind serve the four comparisons. An empty keyword
// becomes "%%", which matches any value that is not null.
std::vector<CheckedOutStudent> search_checked_out(SQLite::Database& db, const std::string& keyword) {
    SQLite::Statement q(db, std::string("SELECT ") + LIST_COLUMNS +
                                " FROM student WHERE status = 'Checked out' AND (full_name LIKE ?1 OR "
                                "father_name LIKE ?1 OR phone LIKE ?1 OR email LIKE ?1)");
    q.bind(1, "%" + keyword + "%");
    return read_students(q);
}

// A status that is neither paid nor cancelled ends up as Pending, and its amount is then added to
// the pending total.
FeeClass fee_class(const std::string& status) {
    switch (util::class_of_fee_status(status)) {
        case util::FeeStatus::Paid:
            return FeeClass::Paid;
        case util::FeeStatus::Cancelled:
            return FeeClass::Cancelled;
        case util::FeeStatus::Unpaid:
            break;
    }
    return FeeClass::Pending;
}

const char* fee_background(FeeClass c) {
    return c == FeeClass::Paid ? "#E8F8F0" : c == FeeClass::Cancelled ? "#FDECEC" : "#FFF8E1";
}

const char* fee_text_colour(FeeClass c) {
    return c == FeeClass::Paid ? "#1B7A3E" : c == FeeClass::Cancelled ? "#B23B3B" : "#8A6D00";
}

std::optional<CheckedOutDetail> load_checked_out_detail(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement s(
        db,
        "SELECT s.student_id, s.full_name, s.father_name, s.photo, s.dob, s.age, s.gender, s.phone, "
        "s.national_id, s.email, s.college, s.year, s.roll_number, s.status, "
        "(SELECT hostel_name FROM user ORDER BY user_id LIMIT 1), "
        "(SELECT city FROM user ORDER BY user_id LIMIT 1) FROM student s WHERE s.student_id = ?");
    s.bind(1, student_id);
    if (!s.executeStep()) return std::nullopt;
    CheckedOutDetail d;
    d.student_id = s.getColumn(0).getInt64();
    // Entry i receives column i + 1, since column 0 is the id. The array, the SELECT and the loop
    // bound of 15 must change together. The last two columns are subqueries that give null when
    // there is no user row, which leaves those fields empty.
    std::string* fields[] = {&d.full_name, &d.father_name, &d.photo,       &d.dob,         &d.age,
                             &d.gender,    &d.phone,       &d.national_id, &d.email,       &d.college,
                             &d.year,      &d.roll_number, &d.status,      &d.hostel_name, &d.city};
    for (int i = 0; i < 15; ++i) *fields[i] = text_or_empty(s, i + 1);

    SQLite::Statement docs(db,
                           "SELECT document_type, file_path FROM student_documents WHERE student_id = ? "
                           "ORDER BY document_id");
    docs.bind(1, student_id);
    while (docs.executeStep()) d.documents.emplace_back(text_or_empty(docs, 0), text_or_empty(docs, 1));

    try {
        // Of several stays the one with the latest allocation date counts, and the higher id
        // breaks a tie.
        SQLite::Statement a(
            db,
            "SELECT remarks, checkout_date, payment_cycle FROM allocation WHERE student_id = ? "
            "ORDER BY allocation_date DESC, allocation_id DESC LIMIT 1");
        a.bind(1, student_id);
        if (a.executeStep()) {
            d.remarks = text_or_empty(a, 0);
            d.checkout_date = text_or_empty(a, 1);
            d.payment_cycle = util::trim(text_or_empty(a, 2));
        }
    } catch (const SQLite::Exception&) {
        // Without the stay the pop-up shows no remarks and the monthly history.
    }

    FeeHistory& h = d.history;
    h.daily = util::find_cycle(d.payment_cycle) == util::Cycle::Daily;
    h.label = h.daily ? "Daily Fee History" : "Monthly Fee History";
    // In the monthly query January 2025 comes above December 2024, because the year sorts before
    // the month's number. A month not spelled as in the CASE gets 0 and goes last within its year.
    if (h.daily) {
        SQLite::Statement q(
            db,
            "SELECT start_date, end_date, amount, status FROM daily_fees WHERE student_id = ? "
            "ORDER BY start_date DESC, fee_id DESC");
        q.bind(1, student_id);
        while (q.executeStep()) add_record(h, text_or_empty(q, 0) + " to " + text_or_empty(q, 1), q, 2, 3);
    } else {
        // Newest first by year and month, not by the month's name.
        SQLite::Statement q(db,
                            "SELECT month, amount, status FROM monthly_fees WHERE student_id = ? "
                            "ORDER BY year DESC, CASE month WHEN 'January' THEN 1 WHEN 'February' THEN 2 "
                            "WHEN 'March' THEN 3 WHEN 'April' THEN 4 WHEN 'May' THEN 5 WHEN 'June' THEN 6 "
                            "WHEN 'July' THEN 7 WHEN 'August' THEN 8 WHEN 'September' THEN 9 WHEN 'October' "
                            "THEN 10 WHEN 'November' THEN 11 WHEN 'December' THEN 12 ELSE 0 END DESC, "
                            "fee_id DESC");
        q.bind(1, student_id);
        while (q.executeStep()) add_record(h, text_or_empty(q, 0), q, 1, 2);
    }
    return d;
}

// The old status is part of the WHERE clause, so the test and the change are one step. A second
// call for the same student changes no row and returns false.
bool mark_inactive(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(
        db, "UPDATE student SET status = 'Inactive' WHERE student_id = ? AND status = 'Checked out'");
    q.bind(1, student_id);
    return q.exec() == 1;
}

}  // namespace bunkhold::checkout
