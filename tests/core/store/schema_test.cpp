/*
 * Tests the creation and upgrading of the database file, the default data and the two kinds of
 * connection. Most upgrade tests create a current file, put it back into an older shape by
 * dropping or adding indexes, and start again; one builds old tables by hand. What start-up made
 * is then read from SQLite's own catalogue, and query plans show whether an index is really used.
 * The last tests compare a connection that enforces foreign keys with one that does not.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "store/db.h"
#include "store/default_data.h"
#include "store/schema.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

// Supplies only an empty home folder, so each test decides when, and on what kind of file, the
// database is set up.
class SchemaTest : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(SchemaTest, FirstStartMakesFolderFileAndEveryTable) {
    // Guards the premise of the test: without it, a folder left there by the fixture would hide
    // that start-up makes its own.
    ASSERT_FALSE(std::filesystem::exists(util::database_dir()));
    store::initialize_database();
    ASSERT_TRUE(std::filesystem::exists(util::main_db_path()));

    auto db = open_main_db();
    for (const char* t : {"user", "hostel", "student", "student_documents", "meal", "room_type", "room", "bed",
                          "expenses", "allocation", "monthly_fees", "daily_fees", "payment", "payment_receipts",
                          "reports", "booking", "charge_types", "student_charges", "charge_bills",
                          "pending_charge_units", "quick_booking", "student_history"}) {
        EXPECT_TRUE(store::table_exists(db, t)) << t;
        // Start-up creates the tables only; the default rows come from a separate call, tested
        // further down.
        EXPECT_EQ(store::count_rows(db, t), 0) << t;
    }
    EXPECT_EQ(scalar_int(db, "SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name IN "
                             "('idx_student_history_student','idx_student_history_time')"),
              2);
}

TEST_F(SchemaTest, ColumnOrderIsBindingAndDailyFeeIdComesLast) {
    store::initialize_database();
    auto db = open_main_db();
    // Code that inserts or reads by position depends on this order, so a new column belongs at the
    // end. A column put in the middle would shift the values of such code without any error.
    EXPECT_EQ(columns(db, "payment"),
              (std::vector<std::string>{"payment_id", "allocation_id", "payment_type", "payment_cycle",
                                        "total_amount", "bill_month", "payment_method", "discount_percentage",
                                        "amount_with_discount", "status", "invoice_number", "created_date",
                                        "monthly_fee_id", "daily_fee_id"}));
    EXPECT_EQ(columns(db, "student"),
              (std::vector<std::string>{"student_id", "full_name", "father_name", "photo", "dob", "age", "gender",
                                        "national_id", "phone", "email", "emergency_contact_name",
                                        "emergency_contact_relation", "emergency_contact_number", "college",
                                        "year", "roll_number", "created_date", "status", "verified"}));
    EXPECT_EQ(columns(db, "meal"), (std::vector<std::string>{"meal_id", "meal_type", "price"}));
    // Checks only the last column, which is where a column added to an older file ends up. A new
    // file must agree with that.
    EXPECT_EQ(columns(db, "booking").back(), "booking_token");
    EXPECT_EQ(columns(db, "quick_booking").back(), "checkout_date");
}

TEST_F(SchemaTest, SecondStartChangesNothing) {
    store::initialize_database();
    // Opens a new connection for each dump, so the second one cannot show a schema remembered from
    // the first. The sql text is included to catch a table or index made again in another form.
    auto dump = [] {
        auto db = open_main_db();
        return rows(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
    };
    auto before = dump();
    store::initialize_database();
    EXPECT_EQ(dump(), before);
}

// A receipt finds the charge bills of its payment through this index; a file made before it gets it at start-up.
TEST_F(SchemaTest, OlderFileGetsTheReceiptLookUpIndex) {
    store::initialize_database();
    // Turns the new file into an older one. The connection is a temporary and closes at the end of
    // this statement, before start-up opens the file again.
    open_main_db().exec("DROP INDEX idx_charge_bills_payment");
    store::initialize_database();
    auto db = open_main_db();
    EXPECT_EQ(scalar_int(db, "SELECT COUNT(*) FROM pragma_index_info('idx_charge_bills_payment') "
                             "WHERE name = 'payment_id'"),
              1);
}

// The analytics page counts the months that have fee rows through this index; an older file gets it too.
TEST_F(SchemaTest, OlderFileGetsTheFeeMonthIndex) {
    store::initialize_database();
    open_main_db().exec("DROP INDEX idx_monthly_fees_period");
    store::initialize_database();
    auto db = open_main_db();
    // The inner query sorts by position in the index, so the joined names show the column order.
    // The order matters because an index on month first could not serve a search by year alone.
    EXPECT_EQ(scalar(db, "SELECT group_concat(name, ',') FROM "
                         "(SELECT name FROM pragma_index_info('idx_monthly_fees_period') ORDER BY seqno)"),
              "year,month");
}

// The analytics page lists the students by name a stretch at a time in this index's order, sorting nothing;
// an older file gets it too.
TEST_F(SchemaTest, OlderFileGetsTheStudentNameIndex) {
    store::initialize_database();
    open_main_db().exec("DROP INDEX idx_student_name");
    store::initialize_database();
    auto db = open_main_db();
    // Asks SQLite how it would run the query without running it, so no student rows are needed.
    // The text of each step is in column 3 of the result.
    SQLite::Statement plan(db,
                           "EXPLAIN QUERY PLAN SELECT s.student_id FROM student s "
                           "LEFT JOIN allocation a ON a.student_id = s.student_id AND a.allocation_status = "
                           "'Active' ORDER BY s.full_name, s.student_id, a.allocation_id LIMIT 10");
    std::string steps;
    while (plan.executeStep()) steps += plan.getColumn(3).getString() + ";";
    EXPECT_NE(steps.find("idx_student_name"), std::string::npos) << steps;
    // SQLite names a temporary B-tree when it has to sort. Its absence shows that the rows come
    // out of the index already in order, so a LIMIT can stop early without reading all the
    // students.
    EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << steps;
}

// The lists of who owes look up each student's unpaid rows in these indexes of unpaid rows alone; a file
// made before them gets them at start-up, and the look-up finds them.
TEST_F(SchemaTest, OlderFileGetsTheUnpaidRowIndexes) {
    store::initialize_database();
    {
        // The inner block closes this connection before the second start opens the file.
        auto db = open_main_db();
        db.exec("DROP INDEX idx_monthly_fees_unpaid");
        db.exec("DROP INDEX idx_daily_fees_unpaid");
    }
    store::initialize_database();
    auto db = open_main_db();
    for (const char* table : {"monthly_fees", "daily_fees"}) {
        // Adds the table name to a failure message, as both tables run through the same checks.
        SCOPED_TRACE(table);
        const std::string index = std::string("idx_") + table + "_unpaid";
        // The partial column is 1 for an index with a WHERE clause. An ordinary index of the same
        // name would give 0 and fail here.
        EXPECT_EQ(scalar_int(db, "SELECT partial FROM pragma_index_list('" + std::string(table) +
                                     "') WHERE name = '" + index + "'"),
                  1);
        // The condition on status has to be part of the query: SQLite uses a partial index only
        // when the query's own WHERE implies the condition of the index.
        SQLite::Statement plan(db, "EXPLAIN QUERY PLAN SELECT 1 FROM " + std::string(table) +
                                       " WHERE student_id = 7 AND status = 'unpaid'");
        std::string steps;
        while (plan.executeStep()) steps += plan.getColumn(3).getString() + "\n";
        EXPECT_NE(steps.find(index), std::string::npos) << steps;
    }
}

// The dashboard counts and sums the unpaid fee rows in any letter case at every build; a file made before
// these indexes gets them at start-up, and that read takes them instead of every fee row.
TEST_F(SchemaTest, OlderFileGetsTheDashboardUnpaidIndexes) {
    store::initialize_database();
    {
        auto db = open_main_db();
        db.exec("DROP INDEX idx_monthly_fees_unpaid_amount");
        db.exec("DROP INDEX idx_daily_fees_unpaid_amount");
    }
    store::initialize_database();
    auto db = open_main_db();
    for (const char* table : {"monthly_fees", "daily_fees"}) {
        SCOPED_TRACE(table);
        const std::string index = std::string("idx_") + table + "_unpaid_amount";
        // The query must compare with NOCASE, as the dashboard does. A partial index whose
        // condition uses another collation would not match it and would be passed over.
        SQLite::Statement plan(db, "EXPLAIN QUERY PLAN SELECT COUNT(*), SUM(amount) FROM " +
                                       std::string(table) + " WHERE status = 'unpaid' COLLATE NOCASE");
        std::string steps;
        while (plan.executeStep()) steps += plan.getColumn(3).getString() + "\n";
        // COVERING means that the index alone answers the query, the amount included, and the
        // table rows are not read. Without the amount in the index the plan would lose this word.
        EXPECT_NE(steps.find("COVERING INDEX " + index), std::string::npos) << steps;
    }
}

// The rent run and the period reports read these indexes alone; a file made with the narrower indexes they
// replace has those dropped and these made at start-up.
TEST_F(SchemaTest, OlderFileGetsTheCoveringFeeAndPaymentIndexes) {
    // Pairs a narrow index with the wider one that replaces it, together with the columns the new
    // one must hold in order.
    struct Case {
        const char* old_index;
        const char* old_sql;
        const char* index;
        const char* columns;
    };
    const Case cases[] = {
        {"idx_monthly_fees_student_status",
         "CREATE INDEX idx_monthly_fees_student_status ON monthly_fees(student_id, status)",
         "idx_monthly_fees_student", "student_id,status,year,month,type"},
        {"idx_payment_allocation_created",
         "CREATE INDEX idx_payment_allocation_created ON payment(allocation_id, created_date)",
         "idx_payment_allocation", "allocation_id,created_date,status,amount_with_discount,total_amount"},
    };
    store::initialize_database();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        {
            auto db = open_main_db();
            // Swaps the new index for the old one, as an older file would have it. The cases run
            // one after the other on the same file.
            db.exec(std::string("DROP INDEX ") + c.index);
            db.exec(c.old_sql);
        }
        store::initialize_database();
        auto db = open_main_db();
        // The narrow index has to go: left in place it would cost time at each write and could
        // still be picked by the planner.
        EXPECT_EQ(scalar_int(db, std::string("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + c.old_index +
                                     "'"),
                  0);
        // Compares the columns in index order. The searched columns come first and the ones that
        // are merely read follow, so that a query can be answered without the table.
        EXPECT_EQ(scalar(db, std::string("SELECT group_concat(name, ',') FROM (SELECT name FROM "
                                         "pragma_index_info('") +
                                 c.index + "') ORDER BY seqno)"),
                  c.columns);
    }
}

TEST_F(SchemaTest, OlderFileGetsExactlyItsMissingColumnsAndKeepsRows) {
    // SQLite creates a missing file but not a missing folder, and start-up has not run yet to make
    // it.
    std::filesystem::create_directories(util::database_dir());
    {
        // Opens the file directly, because the old tables must be there before start-up first sees
        // it.
        SQLite::Database db(util::main_db_path().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE allocation (allocation_id INTEGER PRIMARY KEY AUTOINCREMENT, student_id INTEGER NOT "
                "NULL, room_id INTEGER NOT NULL, bed_id INTEGER NOT NULL, meal_id INTEGER NOT NULL, allocation_date "
                "TEXT NOT NULL, expected_checkout_date TEXT NOT NULL, checkout_date TEXT, allocation_status TEXT "
                "NOT NULL, rent_amount REAL NOT NULL, security_deposit REAL NOT NULL, advance_paid REAL NOT NULL, "
                "payment_cycle TEXT NOT NULL, created_date TEXT)");
        // Gives values for the 14 old columns by position. These tables declare no foreign keys,
        // so the row needs no student, room, bed or meal to point at.
        db.exec("INSERT INTO allocation VALUES (1, 1, 1, 1, 1, '2026-01-01', '2026-02-01', NULL, 'Active', 100, "
                "0, 0, 'Monthly', '2026-01-01')");
        db.exec("CREATE TABLE charge_types (charge_type_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL "
                "UNIQUE, billing_type TEXT NOT NULL DEFAULT 'fixed', default_amount REAL NOT NULL DEFAULT 0, "
                "unit_label TEXT DEFAULT 'unit', description TEXT, is_active INTEGER DEFAULT 1, created_date TEXT)");
        db.exec("INSERT INTO charge_types (name) VALUES ('Wi-Fi')");
    }
    store::initialize_database();
    auto db = open_main_db();
    EXPECT_EQ(columns(db, "allocation").back(), "remarks");
    // The 14 old columns plus remarks make 15: the missing column was added and no other one was
    // added twice.
    EXPECT_EQ(columns(db, "allocation").size(), 15u);
    // IFNULL is needed because joining text with NULL gives NULL. The old row has no remarks, and
    // its rent of 100 reads as 100.0 because the column is REAL.
    EXPECT_EQ(scalar(db, "SELECT rent_amount || '/' || IFNULL(remarks, 'empty') FROM allocation"), "100.0/empty");
    auto ct = columns(db, "charge_types");
    // The old table lacked these three, so they are appended at the end, in this order.
    EXPECT_EQ(std::vector<std::string>(ct.end() - 3, ct.end()),
              (std::vector<std::string>{"is_mandatory", "mandatory_cycle", "auto_generate"}));
    // The row existed before the columns did, so the zeros come from their defaults and not from
    // an insert.
    EXPECT_EQ(scalar(db, "SELECT is_mandatory || '/' || auto_generate FROM charge_types"), "0/0");
}

TEST_F(SchemaTest, DefaultDataOnlyWhenBothCataloguesAreEmpty) {
    store::initialize_database();
    store::initialize_default_data();
    {
        auto db = open_main_db();
        EXPECT_EQ(store::count_rows(db, "meal"), 9);
        EXPECT_EQ(store::count_rows(db, "room_type"), 4);
        EXPECT_EQ(scalar(db, "SELECT meal_type FROM meal WHERE meal_id = 1"), "None");
        // Checks the last meal by its id, which also fixes the order in which the catalogue is
        // inserted. The price is a REAL and joins as 500.0.
        EXPECT_EQ(scalar(db, "SELECT meal_type || '=' || price FROM meal WHERE meal_id = 9"),
                  "Full Package - 1 Month=500.0");
        EXPECT_EQ(scalar(db, "SELECT room_type || '/' || monthly_price FROM room_type WHERE room_type_id = 4"),
                  "Dormitory/8000.0");
    }
    // A second call must not add the catalogue again; the count stays at 9 and does not become 18.
    store::initialize_default_data();
    auto db = open_main_db();
    EXPECT_EQ(store::count_rows(db, "meal"), 9);

    // Either catalogue holding rows is enough to hold back both. A user who has emptied one list
    // on purpose does not get the defaults back at the next start.
    db.exec("DELETE FROM room_type");  // meal still holds rows: nothing is inserted
    store::initialize_default_data();
    EXPECT_EQ(store::count_rows(db, "room_type"), 0);
}

TEST_F(SchemaTest, ForeignKeysCascadeAndRefuseThroughConnectDb) {
    store::initialize_database();
    // Only a connection on which foreign keys are switched on enforces them, since SQLite keeps
    // this per connection and not in the file. The test therefore uses connect_db.
    auto db = store::connect_db();
    db.exec("INSERT INTO room_type (room_type, daily_price, monthly_price) VALUES ('T', 1, 2)");
    db.exec("INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (1, '101', 1)");
    db.exec("INSERT INTO bed (room_id, bed_number) VALUES (1, 1)");
    db.exec("INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (1, '102', 1)");
    db.exec("INSERT INTO bed (room_id, bed_number) VALUES (2, 1)");
    db.exec("INSERT INTO meal (meal_type, price) VALUES ('None', 0)");
    db.exec("INSERT INTO student (full_name, father_name, gender) VALUES ('A', 'B', 'Male')");
    // The student is put in room 2, bed 2, so the deletion tried next concerns an occupied room
    // while room 1 stays free.
    db.exec("INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, expected_checkout_date, "
            "allocation_status, rent_amount, security_deposit, advance_paid, payment_cycle) VALUES "
            "(1, 2, 2, 1, '2026-01-01', '2026-02-01', 'Active', 1, 0, 0, 'Monthly')");
    // An allocation still points at this room, so the deletion is refused and does not take the
    // allocation with it.
    EXPECT_THROW(db.exec("DELETE FROM room WHERE room_id = 2"), SQLite::Exception);

    db.exec("INSERT INTO charge_types (name) VALUES ('Wi-Fi')");
    db.exec("INSERT INTO student_charges (allocation_id, charge_type_id, start_date) VALUES (1, 1, '2026-01-01')");
    db.exec("INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, amount) VALUES "
            "(1, 1, 'January', 2026, 5)");
    db.exec("INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month, "
            "payment_method, status, invoice_number) VALUES (1, 'x', 'Monthly', 1, 'January', 'Cash', 'Paid', 'I1')");
    // The payment holds the allocation in place. The refused statement is undone as a whole, so
    // the charges and bills that would have been cascaded are still there.
    EXPECT_THROW(db.exec("DELETE FROM allocation"), SQLite::Exception);
    // An exact repeat of the row accepted above. It gives no payment_id, so the clash is with a
    // uniqueness rule on the other values and not with the key.
    EXPECT_THROW(db.exec("INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month, "
                         "payment_method, status, invoice_number) VALUES (1, 'x', 'Monthly', 1, 'January', 'Cash', "
                         "'Paid', 'I1')"),
                 SQLite::Exception);
    db.exec("DELETE FROM payment");
    // Goes through now that the payment is gone, and takes the charge and its bill along.
    db.exec("DELETE FROM allocation");
    EXPECT_EQ(store::count_rows(db, "student_charges"), 0);
    EXPECT_EQ(store::count_rows(db, "charge_bills"), 0);

    // The deletion cascades over two levels, from the room type to its rooms and from the rooms to
    // their beds. It works only because no allocation points at a room any more.
    db.exec("DELETE FROM room_type");
    EXPECT_EQ(store::count_rows(db, "room"), 0);
    EXPECT_EQ(store::count_rows(db, "bed"), 0);
}

TEST_F(SchemaTest, DirectConnectionLeavesChildRows) {
    store::initialize_database();
    {
        auto db = store::connect_db();
        db.exec("INSERT INTO user (username, password, email, recovery_word, created_date) VALUES "
                "('a', 'x', 'e', 'r', 'now')");
        db.exec("INSERT INTO expenses (user_id, expense_type, expense_category, price) VALUES (1, 't', 'c', 1)");
        db.exec("INSERT INTO reports (user_id, reports_type, category) VALUES (1, 't', 'c')");
        // The expenses would follow the user, but a report blocks the deletion. One blocking row
        // is enough, and the expense stays as well until the report is removed.
        EXPECT_THROW(db.exec("DELETE FROM user"), SQLite::Exception);
        db.exec("DELETE FROM reports");
        db.exec("DELETE FROM user");
        // With the report gone the user could be deleted, and the cascade removed the expense.
        EXPECT_EQ(store::count_rows(db, "expenses"), 0);
    }
    // The same kind of deletion again, now on a connection that does not enforce foreign keys.
    // Code that must keep the child rows depends on this difference, so the two ways of connecting
    // cannot be swapped freely.
    auto direct = store::connect_direct();
    direct.exec("INSERT INTO user (username, password, email, recovery_word, created_date) VALUES "
                "('b', 'x', 'e', 'r', 'now')");
    direct.exec("INSERT INTO expenses (user_id, expense_type, expense_category, price) VALUES (2, 't', 'c', 1)");
    direct.exec("DELETE FROM user");
    // The expense outlives its user here and points at a row that no longer exists, so a reader of
    // expenses must cope with a missing user.
    EXPECT_EQ(store::count_rows(direct, "expenses"), 1);
}

}  // namespace
