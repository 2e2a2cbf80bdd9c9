#include "store/schema.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <set>

#include "store/db.h"
#include "util/error.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::store {

namespace {

const char* const CORE_TABLES[] = {
    R"(CREATE TABLE IF NOT EXISTS user (
        user_id INTEGER PRIMARY KEY AUTOINCREMENT,
        username TEXT UNIQUE NOT NULL,
        password TEXT NOT NULL,
        role TEXT DEFAULT 'Admin',
        email TEXT NOT NULL,
        recovery_word TEXT NOT NULL,
        hostel_name TEXT,
        city TEXT,
        created_date TEXT NOT NULL,
        policy_accepted INTEGER DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS hostel (
        hostel_id INTEGER PRIMARY KEY AUTOINCREMENT,
        hostel_name TEXT NOT NULL,
        hostel_type TEXT NOT NULL,
        description TEXT,
        established_year INTEGER,
        owner_name TEXT NOT NULL,
        phone_number TEXT NOT NULL,
        email TEXT NOT NULL,
        address TEXT NOT NULL,
        city TEXT NOT NULL,
        area TEXT,
        postal_code TEXT,
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP))",
    R"(CREATE TABLE IF NOT EXISTS student (
        student_id INTEGER PRIMARY KEY AUTOINCREMENT,
        full_name TEXT NOT NULL,
        father_name TEXT NOT NULL,
        photo TEXT,
        dob TEXT,
        age INTEGER,
        gender TEXT NOT NULL,
        national_id TEXT,
        phone TEXT,
        email TEXT,
        emergency_contact_name TEXT,
        emergency_contact_relation TEXT,
        emergency_contact_number TEXT,
        college TEXT,
        year INTEGER,
        roll_number TEXT,
        created_date TEXT,
        status TEXT DEFAULT 'Inactive',
        verified INTEGER DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS student_documents (
        document_id INTEGER PRIMARY KEY AUTOINCREMENT,
        student_id INTEGER NOT NULL,
        document_type TEXT NOT NULL,
        file_path TEXT NOT NULL,
        uploaded_date TEXT,
        verified INTEGER DEFAULT 0,
        FOREIGN KEY (student_id) REFERENCES student(student_id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS meal (
        meal_id INTEGER PRIMARY KEY AUTOINCREMENT,
        meal_type TEXT NOT NULL,
        price REAL NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS room_type (
        room_type_id INTEGER PRIMARY KEY AUTOINCREMENT,
        room_type TEXT NOT NULL,
        daily_price REAL NOT NULL,
        monthly_price REAL NOT NULL,
        description TEXT,
        created_date TEXT))",
    R"(CREATE TABLE IF NOT EXISTS room (
        room_id INTEGER PRIMARY KEY AUTOINCREMENT,
        room_type_id INTEGER NOT NULL,
        room_number TEXT NOT NULL,
        number_of_beds INTEGER NOT NULL,
        FOREIGN KEY (room_type_id) REFERENCES room_type(room_type_id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS bed (
        bed_id INTEGER PRIMARY KEY AUTOINCREMENT,
        room_id INTEGER NOT NULL,
        bed_number INTEGER NOT NULL,
        status TEXT DEFAULT 'Available',
        FOREIGN KEY (room_id) REFERENCES room(room_id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS expenses (
        expense_id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL,
        expense_type TEXT NOT NULL,
        expense_category TEXT NOT NULL,
        expense_description TEXT,
        price REAL NOT NULL,
        created_date TEXT,
        FOREIGN KEY (user_id) REFERENCES user(user_id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS allocation (
        allocation_id INTEGER PRIMARY KEY AUTOINCREMENT,
        student_id INTEGER NOT NULL,
        room_id INTEGER NOT NULL,
        bed_id INTEGER NOT NULL,
        meal_id INTEGER NOT NULL,
        allocation_date TEXT NOT NULL,
        expected_checkout_date TEXT NOT NULL,
        checkout_date TEXT,
        allocation_status TEXT NOT NULL,
        rent_amount REAL NOT NULL,
        security_deposit REAL NOT NULL,
        advance_paid REAL NOT NULL,
        payment_cycle TEXT NOT NULL,
        created_date TEXT,
        remarks TEXT,
        FOREIGN KEY (student_id) REFERENCES student(student_id),
        FOREIGN KEY (room_id) REFERENCES room(room_id),
        FOREIGN KEY (bed_id) REFERENCES bed(bed_id),
        FOREIGN KEY (meal_id) REFERENCES meal(meal_id)))",
    R"(CREATE TABLE IF NOT EXISTS monthly_fees (
        fee_id INTEGER PRIMARY KEY AUTOINCREMENT,
        student_id INTEGER NOT NULL,
        month TEXT NOT NULL,
        year INTEGER NOT NULL,
        room_id INTEGER NOT NULL,
        amount REAL NOT NULL,
        type TEXT NOT NULL,
        due_date TEXT NOT NULL,
        status TEXT DEFAULT 'unpaid',
        FOREIGN KEY (student_id) REFERENCES student(student_id),
        FOREIGN KEY (room_id) REFERENCES room(room_id)))",
    R"(CREATE TABLE IF NOT EXISTS daily_fees (
        fee_id INTEGER PRIMARY KEY AUTOINCREMENT,
        student_id INTEGER NOT NULL,
        start_date TEXT NOT NULL,
        end_date TEXT NOT NULL,
        room_id INTEGER NOT NULL,
        amount REAL NOT NULL,
        type TEXT NOT NULL,
        due_date TEXT NOT NULL,
        status TEXT DEFAULT 'unpaid',
        FOREIGN KEY (student_id) REFERENCES student(student_id),
        FOREIGN KEY (room_id) REFERENCES room(room_id)))",
    // daily_fee_id is added by the column step below, so it is the table's last column.
    R"(CREATE TABLE IF NOT EXISTS payment (
        payment_id INTEGER PRIMARY KEY AUTOINCREMENT,
        allocation_id INTEGER NOT NULL,
        payment_type TEXT NOT NULL,
        payment_cycle TEXT NOT NULL,
        total_amount REAL NOT NULL,
        bill_month TEXT NOT NULL,
        payment_method TEXT NOT NULL,
        discount_percentage REAL,
        amount_with_discount REAL,
        status TEXT NOT NULL,
        invoice_number TEXT UNIQUE,
        created_date TEXT,
        monthly_fee_id INTEGER,
        FOREIGN KEY (monthly_fee_id) REFERENCES monthly_fees(fee_id),
        FOREIGN KEY (allocation_id) REFERENCES allocation(allocation_id)))",
    R"(CREATE TABLE IF NOT EXISTS payment_receipts (
        receipt_id INTEGER PRIMARY KEY AUTOINCREMENT,
        payment_id INTEGER NOT NULL,
        file_path TEXT NOT NULL,
        FOREIGN KEY (payment_id) REFERENCES payment(payment_id)))",
    R"(CREATE TABLE IF NOT EXISTS reports (
        reports_id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL,
        reports_type TEXT NOT NULL,
        category TEXT NOT NULL,
        start_date TEXT,
        end_date TEXT,
        created_date TEXT,
        detail_level TEXT DEFAULT 'Summary',
        output_format TEXT DEFAULT 'PDF',
        file_size INTEGER,
        parameters TEXT,
        FOREIGN KEY (user_id) REFERENCES user(user_id)))",
    R"(CREATE TABLE IF NOT EXISTS booking (
        booking_id INTEGER PRIMARY KEY AUTOINCREMENT,
        student_id INTEGER NOT NULL,
        room_id INTEGER NOT NULL,
        bed_id INTEGER NOT NULL,
        meal_id INTEGER NOT NULL,
        booking_type TEXT NOT NULL,
        booking_status TEXT DEFAULT 'Active',
        allocation_date TEXT NOT NULL,
        expected_checkout TEXT NOT NULL,
        payment_cycle TEXT NOT NULL,
        stay_days INTEGER DEFAULT 1,
        rent_amount REAL NOT NULL,
        security_deposit REAL DEFAULT 0,
        advance_paid REAL DEFAULT 0,
        total_amount REAL NOT NULL,
        payment_method TEXT,
        created_date TEXT NOT NULL,
        cancelled_date TEXT,
        booking_date TEXT,
        booking_token TEXT,
        FOREIGN KEY (student_id) REFERENCES student(student_id),
        FOREIGN KEY (room_id) REFERENCES room(room_id),
        FOREIGN KEY (bed_id) REFERENCES bed(bed_id),
        FOREIGN KEY (meal_id) REFERENCES meal(meal_id)))",
};

const char* const CHARGE_TABLES[] = {
    R"(CREATE TABLE IF NOT EXISTS charge_types (
        charge_type_id INTEGER PRIMARY KEY AUTOINCREMENT,
        name TEXT NOT NULL UNIQUE,
        billing_type TEXT NOT NULL DEFAULT 'fixed',
        default_amount REAL NOT NULL DEFAULT 0,
        unit_label TEXT DEFAULT 'unit',
        description TEXT,
        is_active INTEGER DEFAULT 1,
        is_mandatory INTEGER DEFAULT 0,
        mandatory_cycle TEXT,
        auto_generate INTEGER DEFAULT 0,
        created_date TEXT))",
    R"(CREATE TABLE IF NOT EXISTS student_charges (
        student_charge_id INTEGER PRIMARY KEY AUTOINCREMENT,
        allocation_id INTEGER NOT NULL,
        charge_type_id INTEGER NOT NULL,
        amount_per_unit REAL NOT NULL DEFAULT 0,
        is_active INTEGER DEFAULT 1,
        start_date TEXT NOT NULL,
        end_date TEXT,
        notes TEXT,
        created_date TEXT,
        FOREIGN KEY (allocation_id) REFERENCES allocation(allocation_id) ON DELETE CASCADE,
        FOREIGN KEY (charge_type_id) REFERENCES charge_types(charge_type_id)))",
    R"(CREATE TABLE IF NOT EXISTS charge_bills (
        charge_bill_id INTEGER PRIMARY KEY AUTOINCREMENT,
        student_charge_id INTEGER NOT NULL,
        allocation_id INTEGER NOT NULL,
        month TEXT NOT NULL,
        year INTEGER NOT NULL,
        units_used REAL DEFAULT 0,
        amount REAL NOT NULL,
        status TEXT DEFAULT 'unpaid',
        due_date TEXT,
        created_date TEXT,
        monthly_fee_id INTEGER,
        daily_fee_id INTEGER,
        payment_id INTEGER,
        FOREIGN KEY (student_charge_id) REFERENCES student_charges(student_charge_id) ON DELETE CASCADE,
        FOREIGN KEY (allocation_id) REFERENCES allocation(allocation_id),
        FOREIGN KEY (monthly_fee_id) REFERENCES monthly_fees(fee_id),
        FOREIGN KEY (daily_fee_id) REFERENCES daily_fees(fee_id),
        FOREIGN KEY (payment_id) REFERENCES payment(payment_id)))",
};

// The fee generator runs at every login over years of bills. Every charge bill is made only after a look for
// the same assignment and month, and the rent runs tell charge rows from rent rows by the bills' fee
// references; without these indexes each of those reads the whole table.
const char* const CHARGE_INDEXES[] = {
    "CREATE INDEX IF NOT EXISTS idx_charge_bills_student_charge ON charge_bills(student_charge_id, year, "
    "month)",
    "CREATE INDEX IF NOT EXISTS idx_charge_bills_fee_rows ON charge_bills(monthly_fee_id, daily_fee_id)",
};

// The payment pages list an allocation's payments newest first, a student's owed fee rows and each payment's
// receipt row on large hostels, and a receipt lists the charge bills its payment settled; these keep each of
// those to index look-ups. Start-up makes any that an existing file lacks.
const char* const PAYMENT_INDEXES[] = {
    // With the status and amounts as well: the reports that sum each stay's payments over a period read
    // them from the index alone, not from rows spread over years of the table.
    "DROP INDEX IF EXISTS idx_payment_allocation_created",
    "CREATE INDEX IF NOT EXISTS idx_payment_allocation ON payment(allocation_id, created_date, status, "
    "amount_with_discount, total_amount)",
    "CREATE INDEX IF NOT EXISTS idx_payment_receipts_payment ON payment_receipts(payment_id)",
    // With the month, year and type as well: the rent run at every login reads the months billed to each
    // staying student from the index alone, not from rows spread over years of the table.
    "DROP INDEX IF EXISTS idx_monthly_fees_student_status",
    "CREATE INDEX IF NOT EXISTS idx_monthly_fees_student ON monthly_fees(student_id, status, year, month, type)",
    "CREATE INDEX IF NOT EXISTS idx_daily_fees_student_status ON daily_fees(student_id, status)",
    // The lists of who owes ask, for each staying student, whether any fee row is unpaid. These hold only the
    // unpaid rows, so each question is answered from a small index instead of one holding years of rows.
    "CREATE INDEX IF NOT EXISTS idx_monthly_fees_unpaid ON monthly_fees(student_id, status) WHERE status = "
    "'unpaid'",
    "CREATE INDEX IF NOT EXISTS idx_daily_fees_unpaid ON daily_fees(student_id, status) WHERE status = 'unpaid'",
    "CREATE INDEX IF NOT EXISTS idx_allocation_student ON allocation(student_id)",
    // The fee runs at every login read the staying students' stays of each payment cycle.
    "CREATE INDEX IF NOT EXISTS idx_allocation_status_cycle ON allocation(allocation_status, payment_cycle)",
    "CREATE INDEX IF NOT EXISTS idx_charge_bills_daily_fee ON charge_bills(daily_fee_id)",
    "CREATE INDEX IF NOT EXISTS idx_charge_bills_payment ON charge_bills(payment_id)",
    // The student window lists the charge bills of the student's allocation.
    "CREATE INDEX IF NOT EXISTS idx_charge_bills_allocation ON charge_bills(allocation_id)",
    // The analytics page counts the months that have fee rows.
    "CREATE INDEX IF NOT EXISTS idx_monthly_fees_period ON monthly_fees(year, month)",
    // It lists the students by name a stretch at a time, in this index's order.
    "CREATE INDEX IF NOT EXISTS idx_student_name ON student(full_name)",
};

// The dashboard reads its figures afresh at every build: the payments of a month, a day and the last six
// months, the newest payments, and the students by status. Each index holds all that its reads need, so a
// build reads it instead of the wider table, and a range of dates instead of every row. (The fee rows get
// only indexes of their unpaid rows, in any letter case as the pending fees count them, in the table's own
// order so the sum adds them as before: an index of every fee row slowed the month's fee run by a fifth.)
const char* const DASHBOARD_INDEXES[] = {
    "CREATE INDEX IF NOT EXISTS idx_payment_created ON payment(created_date, amount_with_discount, "
    "total_amount)",
    "CREATE INDEX IF NOT EXISTS idx_student_status ON student(status)",
    "CREATE INDEX IF NOT EXISTS idx_monthly_fees_unpaid_amount ON monthly_fees(fee_id, amount, status) "
    "WHERE status = 'unpaid' COLLATE NOCASE",
    "CREATE INDEX IF NOT EXISTS idx_daily_fees_unpaid_amount ON daily_fees(fee_id, amount, status) "
    "WHERE status = 'unpaid' COLLATE NOCASE",
};

const char* const PENDING_UNITS_TABLE = R"(CREATE TABLE IF NOT EXISTS pending_charge_units (
        student_charge_id INTEGER NOT NULL,
        month TEXT NOT NULL,
        year INTEGER NOT NULL,
        units REAL NOT NULL DEFAULT 0,
        updated_date TEXT,
        PRIMARY KEY (student_charge_id, month, year)))";

const char* const QUICK_BOOKING_TABLE = R"(CREATE TABLE IF NOT EXISTS quick_booking (
        quick_booking_id INTEGER PRIMARY KEY AUTOINCREMENT,
        token_number TEXT NOT NULL UNIQUE,
        guest_name TEXT,
        guest_cnic TEXT,
        guest_phone TEXT,
        bed_ids TEXT NOT NULL,
        bed_count INTEGER NOT NULL DEFAULT 1,
        advance_amount REAL NOT NULL DEFAULT 0,
        status TEXT NOT NULL DEFAULT 'Active',
        created_by TEXT,
        created_date TEXT NOT NULL,
        notes TEXT,
        booked_date TEXT,
        allocation_date TEXT,
        checkout_date TEXT))";

// Advances taken and refunds given for bookings and walk-in tokens. Kept apart from `payment`, whose rows
// belong to an allocation's fee rows; a booking's money exists before any allocation does.
const char* const BOOKING_MONEY_STEPS[] = {
    R"(CREATE TABLE IF NOT EXISTS booking_money (
        booking_money_id INTEGER PRIMARY KEY AUTOINCREMENT,
        kind TEXT NOT NULL,
        amount REAL NOT NULL,
        payment_date TEXT NOT NULL,
        payment_method TEXT,
        reference TEXT,
        notes TEXT,
        student_id INTEGER,
        booking_id INTEGER,
        quick_booking_id INTEGER,
        token TEXT,
        created_by TEXT,
        created_date TEXT NOT NULL))",
    // New tokens are tested against every stored student-booking token.
    "CREATE INDEX IF NOT EXISTS idx_booking_token ON booking(booking_token)",
};

const char* const HISTORY_STEPS[] = {
    R"(CREATE TABLE IF NOT EXISTS student_history (
        history_id INTEGER PRIMARY KEY AUTOINCREMENT,
        student_id INTEGER NOT NULL,
        event_type TEXT NOT NULL,
        event_description TEXT NOT NULL,
        created_by TEXT NOT NULL,
        created_at TEXT NOT NULL))",
    "CREATE INDEX IF NOT EXISTS idx_student_history_student ON student_history(student_id)",
    "CREATE INDEX IF NOT EXISTS idx_student_history_time ON student_history(created_at)",
};

struct AddedColumn {
    const char* table;
    const char* column;
    const char* declaration;
};

// Columns that older files may lack, in the order they are appended.
const AddedColumn ADDED_COLUMNS[] = {
    {"payment", "daily_fee_id", "INTEGER REFERENCES daily_fees(fee_id)"},
    {"charge_types", "is_mandatory", "INTEGER DEFAULT 0"},
    {"charge_types", "mandatory_cycle", "TEXT"},
    {"charge_types", "auto_generate", "INTEGER DEFAULT 0"},
    {"student", "verified", "INTEGER DEFAULT 0"},
    {"quick_booking", "booked_date", "TEXT"},
    {"quick_booking", "allocation_date", "TEXT"},
    {"quick_booking", "checkout_date", "TEXT"},
    {"allocation", "remarks", "TEXT"},
    {"booking", "booking_date", "TEXT"},
    {"booking", "booking_token", "TEXT"},
};

void add_column_if_missing(SQLite::Database& db, const AddedColumn& c) {
    if (!column_exists(db, c.table, c.column)) {
        db.exec("ALTER TABLE " + util::quote_identifier(c.table) + " ADD COLUMN " +
                util::quote_identifier(c.column) + " " + c.declaration);
    }
}

}  // namespace

bool is_core_table(const std::string& table) {
    // Read from the table definitions themselves, so the list never drifts from them.
    static const std::set<std::string> names = [] {
        SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
        for (const char* sql : CORE_TABLES) db.exec(sql);
        std::set<std::string> out;
        SQLite::Statement q(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (q.executeStep()) out.insert(q.getColumn(0).getString());
        return out;
    }();
    return names.count(table) > 0;
}

bool is_added_column(const std::string& table, const std::string& column) {
    return std::any_of(std::begin(ADDED_COLUMNS), std::end(ADDED_COLUMNS),
                       [&](const AddedColumn& c) { return table == c.table && column == c.column; });
}

bool table_exists(SQLite::Database& db, const char* table) {
    SQLite::Statement q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    q.bind(1, table);
    return q.executeStep();
}

bool column_exists(SQLite::Database& db, const char* table, const char* column) {
    SQLite::Statement q(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    q.bind(1, table);
    q.bind(2, column);
    return q.executeStep();
}

void create_schema(SQLite::Database& db) {
    for (const char* sql : CORE_TABLES) db.exec(sql);
    for (const char* sql : CHARGE_TABLES) db.exec(sql);
    for (const char* sql : CHARGE_INDEXES) db.exec(sql);
    db.exec(PENDING_UNITS_TABLE);
    db.exec(QUICK_BOOKING_TABLE);
    for (const char* sql : HISTORY_STEPS) db.exec(sql);
    for (const char* sql : PAYMENT_INDEXES) db.exec(sql);
    for (const char* sql : DASHBOARD_INDEXES) db.exec(sql);
    for (const auto& c : ADDED_COLUMNS) add_column_if_missing(db, c);
    for (const char* sql : BOOKING_MONEY_STEPS) db.exec(sql);
}

void initialize_database() {
    try {
        SQLite::Database db = connect_db();
        SQLite::Transaction tx(db);
        create_schema(db);
        tx.commit();
    } catch (const SQLite::Exception& e) {
        // The database's own text ("file is not a database") does not say which file it means.
        throw Error("The database file " + util::main_db_path().string() + " cannot be used: " + e.what());
    }
    std::cout << "Fresh database initialized successfully." << std::endl;
}

void ensure_app_settings(SQLite::Database& db) {
    db.exec(
        "CREATE TABLE IF NOT EXISTS app_settings (setting_key TEXT PRIMARY KEY, setting_value TEXT NOT "
        "NULL)");
}

}  // namespace bunkhold::store
