/*
 * Fills a database with one small hostel before each test, runs reports on it and turns the
 * results into text that can be compared. SetUp() writes the rows through exec() and adds the log
 * entries; run() then opens a connection of its own, so the two meet only in the database and
 * changes made with exec() must come before the run() that should see them. cell_text() decides
 * how a single value reads, and the row, summary and whole-report texts are built on it. The
 * figures expected elsewhere are worked out by hand from these rows, so a changed or added row can
 * shift many of them.
 */
#include "report_fixture.h"

#include <cctype>
#include <sstream>

#include "store/db.h"
#include "support/seed_rows.h"
#include "util/csv.h"
#include "util/real_text.h"

namespace bunkhold::test {

namespace {

// The hostel. Rooms: "101" (Single, one bed, occupied), "102" (Double, two beds, both occupied), "201"
// (Double, three beds: booked, out of order, available) and "10" (Single, no beds); room type "Suite" has no
// room. Students: Ali (active, on 101 since 2025-09-01), Bilal (active, daily cycle on 102 since 2026-03-05),
// Sara (checked out of 102 on 2026-03-10; her stay's meal plan no longer exists), Hina (active, on 102 since
// 2026-03-12) and Zara (inactive, never allocated; age and year typed as words).
// Payments in March 2026: #3 1000 less 10% (Paid, Cash), #4 2000 less 25% (paid, JazzCash, 23:59:59 on the
// 31st), #5 500 pending (Cash) and #7 700 (Paid, Cash) of a stay that no longer exists; #6 falls on
// 1 April at midnight, #9 has no date, the rest are earlier.
const char* const HOSTEL = R"SQL(
INSERT INTO user (user_id, username, password, role, email, recovery_word, created_date)
    VALUES (1, 'admin', 'x', 'Admin', 'a@b.c', 'w', '2025-01-01 09:00:00');

INSERT INTO room_type (room_type_id, room_type, daily_price, monthly_price) VALUES
    (1, 'Single', 500, 12000), (2, 'Double', 300, 8000), (3, 'Suite', 900, 20000);
INSERT INTO room (room_id, room_type_id, room_number, number_of_beds) VALUES
    (1, 1, '101', 1), (2, 2, '102', 2), (3, 2, '201', 3), (4, 1, '10', 0);
INSERT INTO bed (bed_id, room_id, bed_number, status) VALUES
    (1, 1, 1, 'Occupied'), (2, 2, 1, 'Occupied'), (3, 2, 2, 'Occupied'),
    (4, 3, 1, 'Booked'), (5, 3, 2, 'Out of Order'), (6, 3, 3, 'Available');
INSERT INTO meal (meal_id, meal_type, price) VALUES (1, 'Standard', 3000), (2, 'Premium', 5000), (3, 'None', 0);

INSERT INTO student (student_id, full_name, father_name, age, gender, phone, email, college, year, created_date,
                     status, verified) VALUES
    (1, 'Ali Raza', 'Raza', 20, 'Male', '0300-1111111', 'ali@x.pk', 'FAST', 4, '2025-06-01 09:00:00', 'Active', 1),
    (2, 'Bilal Khan', 'Khan', 17, 'Male', '0300-2222222', NULL, 'NUST', 2, '2026-03-05 10:00:00', 'Active', 0),
    (3, 'Sara Ahmed', 'Ahmed', 26, 'Female', NULL, 'sara@x.pk', NULL, NULL, '2025-01-10 08:00:00', 'Checked out', 0),
    (4, 'Zara Noor', 'Noor', 'abc', 'Female', '0300-4444444', NULL, '', 'x', '2026-03-31 23:59:59', 'Inactive', 0),
    (5, 'Hina Ali', 'Ali', 22, 'Female', '0300-5555555', 'hina@x.pk', 'FAST', 0, '2026-03-01 00:00:00', 'Active', 1);
INSERT INTO student_documents (student_id, document_type, file_path, verified) VALUES
    (1, 'CNIC', 'a.png', 1), (1, 'Photo', 'b.png', 1), (2, 'CNIC', 'c.png', 0), (5, 'CNIC', 'd.png', 1);

INSERT INTO allocation (allocation_id, student_id, room_id, bed_id, meal_id, allocation_date,
                        expected_checkout_date, checkout_date, allocation_status, rent_amount, security_deposit,
                        advance_paid, payment_cycle) VALUES
    (1, 1, 1, 1, 1, '2025-09-01', '2026-06-30', NULL, 'Active', 15000, 5000, 1000, 'Monthly'),
    (2, 2, 2, 2, 2, '2026-03-05', '2026-04-04', NULL, 'Active', 300, 0, 0, 'Daily'),
    (3, 3, 2, 3, 99, '2025-01-15', '2025-12-31', '2026-03-10', 'Checked Out', 11000, 4000, 0, 'Monthly'),
    (5, 5, 2, 3, 1, '2026-03-12', '2026-09-12', NULL, 'Active', 11000, 3000, 500, 'Monthly');

INSERT INTO monthly_fees (fee_id, student_id, month, year, room_id, amount, type, due_date, status) VALUES
    (1, 1, 'January', 2026, 1, 15000, 'Monthly Rent', '2026-01-01', 'paid'),
    (2, 1, 'February', 2026, 1, 15000, 'Monthly Rent', '2026-02-01', 'unpaid'),
    (3, 1, 'March', 2026, 1, 15000, 'Monthly Rent', '2026-03-01', 'unpaid'),
    (4, 3, 'December', 2025, 2, 11000, 'Monthly Rent', '2025-12-15', 'unpaid'),
    (5, 3, 'September', 2025, 2, 11000, 'Monthly Rent', '2025-09-15', 'paid'),
    (6, 5, 'March', 2026, 2, 13500, 'Rent & Security Deposit', '2026-03-12', 'unpaid'),
    (7, 1, 'March', 2026, 1, 1500, 'Wi-Fi', '2026-03-28', 'unpaid'),
    (8, 3, 'March', 2026, 2, 11000, 'Monthly Rent', '2026-03-10', 'cancelled'),
    (10, 3, 'November', 2025, 2, 500, 'Laundry', '', 'unpaid');
INSERT INTO daily_fees (fee_id, student_id, start_date, end_date, room_id, amount, type, due_date, status) VALUES
    (1, 2, '2026-03-05', '2026-03-19', 2, 6000, 'Overstay Rent & Meal', '2026-03-20', 'unpaid'),
    (2, 2, '2026-03-01', '2026-03-04', 2, 1000, 'Rent & Security Deposit', '2026-03-05', 'paid');

INSERT INTO payment (payment_id, allocation_id, payment_type, payment_cycle, total_amount, bill_month,
                     payment_method, discount_percentage, amount_with_discount, status, invoice_number,
                     created_date) VALUES
    (1, 1, 'Monthly Rent', 'Monthly', 15000, 'January 2026', 'Cash', 0, 15000, 'Paid', 'INV-001', '2026-01-05 10:00:00'),
    (2, 3, 'Monthly Rent', 'Monthly', 11000, 'September 2025', 'Bank Transfer', 0, 11000, 'paid', 'INV-002', '2025-09-20 12:00:00'),
    (3, 2, 'Rent & Security Deposit', 'Daily', 1000, 'March 2026', 'Cash', 10, 900, 'Paid', 'INV-003', '2026-03-05 18:30:00'),
    (4, 1, 'Laundry', 'Monthly', 2000, 'February 2026', 'JazzCash', 25, 1500, 'paid', 'INV-004', '2026-03-31 23:59:59'),
    (5, 3, 'Rent Adjustment (Extra)', 'Monthly', 500, 'March 2026', 'Cash', NULL, NULL, 'Pending', 'INV-005', '2026-03-10 09:00:00'),
    (6, 1, 'Monthly Rent', 'Monthly', 15000, 'December 2025', 'Cash', 0, 15000, 'Paid', 'INV-006', '2026-04-01 00:00:00'),
    (7, 99, 'Monthly Rent', 'Monthly', 700, 'March 2026', 'Cash', 0, 700, 'Paid', 'INV-007', '2026-03-15 12:00:00'),
    (8, 3, 'Monthly Rent', 'Monthly', 11000, 'March 2025', 'Cash', 0, 11000, 'Paid', 'INV-008', '2025-03-10 09:00:00'),
    (9, 1, 'Monthly Rent', 'Monthly', 200, 'March 2026', 'Cash', 0, 200, 'Paid', 'INV-009', NULL);

INSERT INTO expenses (expense_id, user_id, expense_type, expense_category, expense_description, price,
                      created_date) VALUES
    (1, 1, 'Electricity Bill', 'Utilities', 'March bill', 1200, '2026-03-03 10:00:00'),
    (2, 1, 'Water Bill', 'Utilities', NULL, 300, '2026-03-05 11:00:00'),
    (3, 1, 'Repair', 'Maintenance', 'Fan fix', 800, '2026-03-20 14:00:00'),
    (4, 1, 'Groceries', 'Kitchen', NULL, 5000, '2025-03-15 10:00:00'),
    (5, 1, 'Internet', 'Utilities', NULL, 1000, '2026-04-01 00:00:00'),
    (6, 1, 'Misc', 'Other', NULL, 99, NULL);

INSERT INTO charge_types (charge_type_id, name, billing_type, default_amount, unit_label, is_active, is_mandatory,
                          mandatory_cycle, auto_generate) VALUES
    (1, 'Wi-Fi', 'fixed', 1500, 'unit', 1, 0, NULL, 1),
    (2, 'Electricity', 'per_unit', 25, 'kWh', 1, 1, 'Monthly', 0),
    (3, 'Laundry', 'fixed', 500, 'unit', 0, 0, NULL, 0);
INSERT INTO student_charges (student_charge_id, allocation_id, charge_type_id, amount_per_unit, is_active,
                             start_date) VALUES
    (1, 1, 1, 1500, 1, '2025-09-01'), (2, 1, 2, 25, 1, '2025-09-01'), (3, 5, 2, 25, 0, '2026-03-12');
INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, units_used, amount, status, due_date,
                          created_date, monthly_fee_id) VALUES
    (1, 1, 'March', 2026, 0, 1500, 'unpaid', '2026-03-28', '2026-03-01 08:00:00', 7),
    (2, 1, 'February', 2026, 1234.5, 30862.5, 'paid', '2026-02-28', '2026-03-02 08:00:00', NULL),
    (2, 1, 'March', 2026, 40, 1000, 'cancelled', '2026-03-28', '2026-03-25 08:00:00', NULL),
    (1, 1, 'December', 2025, 0, 1500, 'paid', '2025-12-28', '2026-03-03 08:00:00', NULL),
    (1, 1, 'January', 2026, 0, 1500, 'paid', '2026-01-28', '2026-01-01 08:00:00', NULL);

INSERT INTO quick_booking (quick_booking_id, token_number, guest_name, guest_phone, bed_ids, bed_count,
                           advance_amount, status, created_by, created_date, allocation_date) VALUES
    (1, '482913', 'Usman Tariq', '0311-5555555', '4', 1, 2000, 'Active', 'admin', '2026-03-18 15:00:00', NULL),
    (2, '739201', NULL, NULL, '5,6', 2, 3000, 'Cancelled', 'admin', '2026-03-02 10:00:00', NULL),
    (3, '561234', 'Kamran', '0311-7777777', '2', 1, 1500, 'Allocated', NULL, '2026-03-04 09:00:00', '2026-03-05'),
    (4, '918273', 'Nadia', NULL, '6', 1, 0, 'Refunded', 'admin', '2026-01-20 09:00:00', NULL),
    (5, '102938', 'Omar', NULL, '6', 1, 500, 'Refunded', 'admin', '2026-03-25 09:00:00', NULL);
-- The fulfilled token's advance, once as taken and once as handed to its booking: no report adds these.
INSERT INTO booking_money (kind, amount, payment_date, quick_booking_id, token, created_date) VALUES
    ('Token Advance', 1500, '2026-03-04', 3, '561234', '2026-03-04 09:00:00'),
    ('Booking Advance', 1500, '2026-03-05', 3, '561234', '2026-03-05 09:00:00');
)SQL";

// Wraps whichever type the value holds in a Cell and leaves the text to cell_text(), so a number
// reads the same in the summary as in a row. Each type a SummaryValue can hold must therefore be
// one a Cell can be built from, or this does not compile.
std::string summary_text(const reports::SummaryValue& v) {
    return std::visit([](const auto& x) { return cell_text(reports::Cell(x)); }, v);
}

}  // namespace

// The base class goes first, as exec() and seed_log() below need its setup in place.
void ReportTest::SetUp() {
    AppTest::SetUp();
    // The rows carry fixed ids because the tests refer to them by number. Tests also add payments
    // 10 to 12 and stay 6 themselves, so those ids must stay free in the hostel.
    exec(HOSTEL);
    // The entries sit on the edges of March: the first is one second too early, the last falls on
    // the midnight after it, and "manager" logs in during its final second. A March report should
    // therefore find three of the five.
    seed_log("admin", "Login", "", "2026-02-28 23:59:59");
    seed_log("admin", "Login", "", "2026-03-01 08:00:00");
    seed_log("admin", "Generate Report", "Revenue Summary Report", "2026-03-15 12:00:00");
    seed_log("manager", "Login", "", "2026-03-31 23:59:59");
    seed_log("admin", "Logout", "", "2026-04-01 00:00:00");
}

// Accepts several statements separated by semicolons in one string, which the hostel script and
// some tests rely on. The connection lasts for this call only, so nothing stays open when a report
// runs afterwards.
void ReportTest::exec(const std::string& sql) {
    auto db = store::connect_direct();
    db.exec(sql);
}

// Runs one report on a fresh connection, which is closed again on return; the record handed back
// is a value and does not depend on it.
reports::ReportData ReportTest::run(const std::string& type, const std::string& level,
                                    const std::string& start, const std::string& end) {
    auto db = store::connect_db();
    // The order changes here: run() takes the level before the dates, the generator takes it after
    // them. All of these are strings, so a mix-up would compile and simply give wrong reports.
    return reports::generate_report_data(db, type, start, end, level);
}

// Gives the plain text of a cell by picking the overload for the type it holds. The text still
// shows the type of a number: an integer 3 reads "3", while a real 100 reads "100.0". A type added
// to Cell needs its own overload here.
std::string cell_text(const reports::Cell& cell) {
    struct {
        // NULL becomes an empty string, so a comparison of texts cannot tell it from a cell that
        // holds "".
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        // std::to_string() would write six decimals and follow the C locale's decimal sign;
        // real_text() gives the "2200.0" form that the expected rows use.
        std::string operator()(double d) const { return util::real_text(d); }
    } text;
    return std::visit(text, cell);
}

// Writes the whole report as lines of comma-separated fields: headers, rows, a SUMMARY line, then
// one line per figure. The title is not part of it, so two reports that differ only in title give
// the same text.
std::string report_text(const reports::ReportData& data) {
    std::ostringstream out;
    auto record = [&](const std::vector<std::string>& fields) {
        // The separator goes before every field but the first. Each field passes through
        // csv_field() because amounts such as "Rs 4,200.00" contain the separator themselves.
        for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << util::csv_field(fields[i]);
        // Written even when there are no fields, so a record without headers, as an unknown type
        // gives, begins with an empty line.
        out << '\n';
    };
    record(data.headers);
    for (const auto& row : data.rows) {
        std::vector<std::string> fields;
        for (const auto& cell : row) fields.push_back(cell_text(cell));
        record(fields);
    }
    // Marks where the rows end, so that a figure cannot be taken for a two-column row. It is
    // written even if no figures follow.
    record({"SUMMARY"});
    for (const auto& [label, value] : data.summary) record({label, summary_text(value)});
    return out.str();
}

// Finds a figure by its exact label and returns the first match. A missing label gives nullopt
// rather than "", so comparing the result with an expected string fails cleanly instead of passing
// for an empty value.
std::optional<std::string> summary_value(const reports::ReportData& data, const std::string& label) {
    for (const auto& [l, v] : data.summary)
        if (l == label) return summary_text(v);
    return std::nullopt;
}

// Flattens the catalogue into one list, category by category, in the catalogue's own order. A type
// added there is included without a change here.
std::vector<std::string> all_report_types() {
    std::vector<std::string> out;
    for (const auto& category : reports::report_catalogue())
        for (const auto& type : category.types) out.push_back(type);
    return out;
}

// Replaces each character that is not a letter or digit with an underscore, one for one, and keeps
// the case. "Profit & Loss Statement" becomes "Profit___Loss_Statement", with three underscores
// for the space, the ampersand and the space. Types that differ only in punctuation would end up
// with the same result.
std::string type_slug(const std::string& type) {
    std::string out;
    // The cast is needed because isalnum() is undefined for negative values, which a plain char
    // can hold for bytes outside ASCII.
    for (char c : type) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

}  // namespace bunkhold::test
