/*
 * Fills the program's main database and its activity log with known rows, over connections opened
 * here. seed_user returns an id that seed_business_rows takes as the owner of the expense and the
 * report; its remaining rows link to each other by the literal id 1. That makes it a step for a
 * freshly made schema, run once. The log is reached through a connection of its own, which
 * seed_log prepares itself.
 */
#include "support/seed_rows.h"

#include "activity/log_store.h"
#include "session/passwords.h"
#include "store/db.h"

namespace bunkhold::test {

namespace {
// The static is filled on the first call and reused, so seeded users share one stored hash, salt
// included.
const std::string& password_hash() {
    // Must be the same literal that seeded_password() returns, or signing in with the seeded
    // password fails.
    static const std::string h = session::hash_password("secret123");
    return h;
}
const std::string& word_hash() {
    static const std::string h = session::hash_password("blue");
    return h;
}
}  // namespace

std::string seeded_password() {
    return "secret123";
}

// Inserts the account directly instead of registering it, so the role goes in with the row and the
// creation date is fixed.
long long seed_user(const std::string& username, const std::string& role, const std::string& email) {
    auto db = store::connect_db();
    SQLite::Statement q(db,
                        "INSERT INTO user (username, password, role, email, recovery_word, created_date, "
                        "policy_accepted) VALUES (?, ?, ?, ?, ?, '2026-01-01 09:00:00', 1)");
    q.bind(1, username);
    q.bind(2, password_hash());
    q.bind(3, role);
    q.bind(4, email);
    q.bind(5, word_hash());
    q.exec();
    return store::last_id(db);
}

// The tables must be empty beforehand. If a student already existed, the new one would get another
// id, and the rows with student_id 1 would attach to the older student.
void seed_business_rows(long long user_id) {
    auto db = store::connect_db();
    const std::string uid = std::to_string(user_id);
    // The statements run in order, parents before the rows that point at them, and the first
    // failure throws and skips the rest. The amounts agree: the monthly fee of 17000 is rent 12000
    // plus deposit 5000, and the daily fee of 2500 is 500 a day for 1 to 5 January, both days
    // counted.
    db.exec(R"(
        INSERT INTO student (full_name, father_name, gender) VALUES ('Ali Khan', 'Khan', 'Male');
        INSERT INTO student_documents (student_id, document_type, file_path) VALUES (1, 'CNIC', 'x.png');
        INSERT INTO meal (meal_type, price) VALUES ('None', 0);
        INSERT INTO room_type (room_type, daily_price, monthly_price) VALUES ('Single', 500, 12000);
        INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (1, '101', 1);
        INSERT INTO bed (room_id, bed_number, status) VALUES (1, 1, 'Occupied');
        INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, expected_checkout_date,
            allocation_status, rent_amount, security_deposit, advance_paid, payment_cycle)
            VALUES (1, 1, 1, 1, '2026-01-01', '2026-06-01', 'Active', 12000, 5000, 0, 'Monthly');
        INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date)
            VALUES (1, 'January', 2026, 1, 17000, 'Rent & Security Deposit', '2026-01-01');
        INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, due_date)
            VALUES (1, '2026-01-01', '2026-01-05', 1, 2500, 'Rent', '2026-01-01');
        INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month, payment_method,
            status, invoice_number, monthly_fee_id) VALUES (1, 'Rent', 'Monthly', 17000, 'January 2026', 'Cash',
            'Paid', 'INV-1', 1);
        INSERT INTO payment_receipts (payment_id, file_path) VALUES (1, 'r.pdf');
        INSERT INTO booking (student_id, room_id, bed_id, meal_id, booking_type, allocation_date, expected_checkout,
            payment_cycle, rent_amount, total_amount, created_date)
            VALUES (1, 1, 1, 1, 'Student', '2026-02-01', '2026-03-01', 'Monthly', 12000, 12000, '2026-01-20');
        INSERT INTO quick_booking (token_number, bed_ids, created_date) VALUES ('T-1', '1', '2026-01-20');
        INSERT INTO student_history (student_id, event_type, event_description, created_by, created_at)
            VALUES (1, 'student_added', 'Added', 'admin', '2026-01-01 10:00:00');
        INSERT INTO charge_types (name, billing_type, default_amount) VALUES ('WiFi', 'fixed', 500);
        INSERT INTO student_charges (allocation_id, charge_type_id, amount_per_unit, start_date)
            VALUES (1, 1, 500, '2026-01-01');
        INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, amount) VALUES (1, 1, 'January', 2026, 500);
        INSERT INTO pending_charge_units (student_charge_id, month, year, units) VALUES (1, 'February', 2026, 3);
    )");
    // The user's id is not fixed at 1 like the ids above, so it is joined into the text as digits;
    // user_id should be the value seed_user returned.
    db.exec("INSERT INTO expenses (user_id, expense_type, expense_category, price) VALUES (" + uid +
            ", 'Repair', 'Maintenance', 100)");
    db.exec("INSERT INTO reports (user_id, reports_type, category) VALUES (" + uid +
            ", 'Financial', 'Monthly')");
}

void seed_log(const std::string& user, const std::string& action, const std::string& details,
              const std::string& timestamp) {
    // Comes before the connection is used because the logs table must exist for the insert.
    // Running it on each call lets a test seed entries without any log set-up of its own.
    activity::initialize_db();
    auto db = activity::connect_log_db();
    SQLite::Statement q(db, "INSERT INTO logs (user, action, details, timestamp) VALUES (?, ?, ?, ?)");
    q.bind(1, user);
    q.bind(2, action);
    q.bind(3, details);
    q.bind(4, timestamp);
    q.exec();
}

}  // namespace bunkhold::test
