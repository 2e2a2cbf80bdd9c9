#include "fees/fee_generator.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "charges/charge_engine.h"
#include "store/db.h"
#include "store/raw_query.h"
#include "store/schema.h"
#include "store/write_scope.h"
#include "util/date.h"

namespace bunkhold::fees {

namespace {

using util::Date;

// Fee rows that never stand for a stay's rent: the fee rows of charge bills and rent-rise vouchers. Both
// duplicate tests leave them out (the monthly one sorts them out as it reads).
const char* const RENT_ROWS_ONLY_DAILY =
    "substr(f.type, 1, 15) <> 'Rent Adjustment' "
    "AND f.fee_id NOT IN (SELECT daily_fee_id FROM charge_bills WHERE daily_fee_id IS NOT NULL)";

std::optional<std::string> text_of(const SQLite::Column& c) {
    if (c.isNull()) return std::nullopt;
    return c.getString();
}

// 1 to 12 for a month name, 0 for any other text. Called for every stored row, so it avoids building strings.
int month_number(std::string_view name) {
    for (int i = 0; i < 12; ++i)
        if (charges::MONTHS[i] == name) return i + 1;
    return 0;
}

// One number for (row owner, month, year), for the sets of months already billed. A month name the system
// never writes gives no key: such a row cannot stand for any month.
std::optional<std::int64_t> month_key(std::int64_t owner, std::string_view month, int year) {
    const int m = month_number(month);
    if (!m || year < 0 || year > 99999) return std::nullopt;
    return (owner * 100000 + year) * 16 + m;
}

bool is_rent_adjustment(std::string_view type) {
    return type.substr(0, 15) == "Rent Adjustment";
}

void pass_over(const char* what, std::int64_t id, const std::string& field, const std::string& value) {
    std::cout << "[fees] " << what << " " << id << " passed over: " << field << " '" << value
              << "' is not a date" << std::endl;
}

}  // namespace

// ---- monthly rent ----

int generate_monthly_fees(SQLite::Database& db) {
    const Date today = Date::today();
    store::WriteScope scope(db, "monthly_fees_run");

    // Months that already hold a rent row of the student, whatever the room. The rows are read bare and
    // sorted out here: this is the one pass over years of fee rows, and it runs at every login, so the
    // columns are read straight from the statement and the keys kept in sorted arrays.
    std::vector<std::int64_t> charge_rows;
    {
        store::RawQuery q(db,
                          "SELECT monthly_fee_id FROM charge_bills WHERE monthly_fee_id IS NOT NULL "
                          "ORDER BY monthly_fee_id");
        sqlite3_stmt* st = q.get();
        while (q.step()) charge_rows.push_back(sqlite3_column_int64(st, 0));
        // Already in order unless an id is stored as text.
        if (!std::is_sorted(charge_rows.begin(), charge_rows.end()))
            std::sort(charge_rows.begin(), charge_rows.end());
    }
    // Fee ids are small numbers, so a bit per id answers for each row at once; ids beyond 16 million fall
    // back to the search.
    std::vector<bool> charge_bit;
    if (!charge_rows.empty() && charge_rows.front() >= 0 && charge_rows.back() < (std::int64_t(1) << 24)) {
        charge_bit.assign(std::size_t(charge_rows.back()) + 1, false);
        for (std::int64_t id : charge_rows) charge_bit[std::size_t(id)] = true;
    }
    auto is_charge_row = [&](std::int64_t fee_id) {
        if (!charge_bit.empty())
            return fee_id >= 0 && fee_id < std::int64_t(charge_bit.size()) && charge_bit[std::size_t(fee_id)];
        return std::binary_search(charge_rows.begin(), charge_rows.end(), fee_id);
    };
    std::vector<std::int64_t> stored;
    {
        store::RawQuery q(db,
                          "SELECT f.student_id, f.year, f.month, f.type, f.fee_id FROM monthly_fees f "
                          "WHERE f.student_id IN (SELECT student_id FROM allocation "
                          "  WHERE allocation_status = 'Active' AND payment_cycle = 'Monthly')");
        sqlite3_stmt* st = q.get();
        while (q.step()) {
            if (is_rent_adjustment(store::raw_text(st, 3))) continue;
            if (is_charge_row(sqlite3_column_int64(st, 4))) continue;
            if (auto key =
                    month_key(sqlite3_column_int64(st, 0), store::raw_text(st, 2), sqlite3_column_int(st, 1)))
                stored.push_back(*key);
        }
    }
    std::sort(stored.begin(), stored.end());
    // Months written by this run, so that two stays of one student never bill a month twice.
    std::unordered_set<std::int64_t> written_keys;
    auto not_yet_billed = [&](std::int64_t key) {
        if (std::binary_search(stored.begin(), stored.end(), key)) return false;
        return written_keys.insert(key).second;
    };

    struct Stay {
        std::int64_t allocation_id, student_id, room_id;
        std::string allocation_date;
        double rent;
    };
    std::vector<Stay> stays;
    {
        SQLite::Statement q(
            db,
            "SELECT allocation_id, student_id, room_id, allocation_date, rent_amount FROM allocation "
            "WHERE allocation_status = 'Active' AND payment_cycle = 'Monthly' "
            "ORDER BY allocation_id");
        while (q.executeStep())
            stays.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64(),
                             text_of(q.getColumn(3)).value_or(""), q.getColumn(4).getDouble()});
    }

    SQLite::Statement insert(
        db,
        "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date, "
        "status) VALUES (?, ?, ?, ?, ?, 'Monthly Rent', ?, 'unpaid')");
    int written = 0;
    for (const Stay& s : stays) {
        auto start = Date::parse(s.allocation_date);
        if (!start) {
            pass_over("allocation", s.allocation_id, "allocation date", s.allocation_date);
            continue;
        }
        for (const Date& due : util::monthly_steps(*start, today)) {
            const std::string& month = charges::MONTHS[due.month() - 1];
            if (!not_yet_billed(*month_key(s.student_id, month, due.year()))) continue;
            insert.reset();
            insert.bind(1, s.student_id);
            insert.bind(2, month);
            insert.bind(3, due.year());
            insert.bind(4, s.room_id);
            insert.bind(5, s.rent);
            insert.bind(6, due.str());
            insert.exec();
            ++written;
        }
    }
    scope.release();
    if (written) std::cout << "[fees] " << written << " monthly rent row(s) written" << std::endl;
    return written;
}

void generate_monthly_fees() {
    SQLite::Database db = store::connect_db();
    generate_monthly_fees(db);
}

// ---- daily overstay ----

int generate_daily_fee(SQLite::Database& db) {
    const Date today = Date::today();
    store::WriteScope scope(db, "daily_fee_run");

    struct Stay {
        std::int64_t allocation_id, student_id, room_id;
        std::string allocation_date, expected_checkout, created;
        std::optional<double> daily_price, meal_price;
        std::optional<std::string> last_billed;
    };
    std::vector<Stay> stays;
    {
        // The last billed day of this stay: the latest end among the student's own rent rows dated from the
        // allocation date on, in any room, so that an earlier stay never moves the start. Worked out for all
        // stays in one grouped pass rather than once per stay.
        SQLite::Statement q(
            db, std::string(
                    "SELECT a.allocation_id, a.student_id, a.room_id, a.allocation_date, "
                    "a.expected_checkout_date, a.created_date, rt.daily_price, m.price, billed.end_date "
                    "FROM allocation a "
                    "LEFT JOIN room r ON r.room_id = a.room_id "
                    "LEFT JOIN room_type rt ON rt.room_type_id = r.room_type_id "
                    "LEFT JOIN meal m ON m.meal_id = a.meal_id "
                    "LEFT JOIN (SELECT s.allocation_id AS allocation_id, MAX(f.end_date) AS end_date "
                    "           FROM allocation s JOIN daily_fees f ON f.student_id = s.student_id "
                    "             AND f.start_date >= substr(s.allocation_date, 1, 10) "
                    "           WHERE s.allocation_status = 'Active' AND s.payment_cycle = 'Daily' AND ") +
                    RENT_ROWS_ONLY_DAILY +
                    "           GROUP BY s.allocation_id) billed ON billed.allocation_id = a.allocation_id "
                    "WHERE a.allocation_status = 'Active' AND a.payment_cycle = 'Daily' "
                    "AND a.created_date IS NOT NULL "
                    "ORDER BY a.allocation_id");
        while (q.executeStep()) {
            Stay s{q.getColumn(0).getInt64(),
                   q.getColumn(1).getInt64(),
                   q.getColumn(2).getInt64(),
                   text_of(q.getColumn(3)).value_or(""),
                   text_of(q.getColumn(4)).value_or(""),
                   q.getColumn(5).getString(),
                   std::nullopt,
                   std::nullopt,
                   text_of(q.getColumn(8))};
            if (!q.getColumn(6).isNull()) s.daily_price = q.getColumn(6).getDouble();
            if (!q.getColumn(7).isNull()) s.meal_price = q.getColumn(7).getDouble();
            stays.push_back(std::move(s));
        }
    }

    SQLite::Statement insert(
        db,
        "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, "
        "due_date, status) VALUES (?, ?, ?, ?, ?, 'Overstay Rent & Meal', ?, 'unpaid')");
    SQLite::Statement move_checkout(
        db, "UPDATE allocation SET expected_checkout_date = ? WHERE allocation_id = ?");
    int written = 0;
    for (const Stay& s : stays) {
        auto expected = Date::parse(s.expected_checkout);
        if (!expected) {
            pass_over("allocation", s.allocation_id, "expected check-out date", s.expected_checkout);
            continue;
        }
        if (!(*expected < today)) continue;
        if (!s.daily_price || !s.meal_price) continue;  // room type or meal plan gone
        if (!Date::parse(s.allocation_date)) {
            pass_over("allocation", s.allocation_id, "allocation date", s.allocation_date);
            continue;
        }
        std::optional<Date> start;
        if (s.last_billed) {
            auto last = Date::parse(*s.last_billed);
            if (!last) {
                pass_over("allocation", s.allocation_id, "fee end date", *s.last_billed);
                continue;
            }
            start = last->add_days(1);
        } else {
            start = Date::parse(s.created);
            if (!start) {
                pass_over("allocation", s.allocation_id, "creation time", s.created);
                continue;
            }
        }
        const long days = start->days_until(today) + 1;
        if (days <= 0) continue;

        insert.reset();
        insert.bind(1, s.student_id);
        insert.bind(2, start->str());
        insert.bind(3, today.str());
        insert.bind(4, s.room_id);
        insert.bind(5, (*s.daily_price + *s.meal_price) * double(days));
        insert.bind(6, today.str());
        insert.exec();
        move_checkout.reset();
        move_checkout.bind(1, today.str());
        move_checkout.bind(2, s.allocation_id);
        move_checkout.exec();
        ++written;
    }
    scope.release();
    if (written) std::cout << "[fees] " << written << " overstay row(s) written" << std::endl;
    return written;
}

void run_session_start_fees() {
    const std::pair<const char*, void (*)()> runs[] = {
        {"[fees] monthly fee generation failed: ", &generate_monthly_fees},
        {"[fees] daily fee generation failed: ", &generate_daily_fee},
        {"[auto charges] startup failed: ", &generate_auto_charge_bills},
    };
    for (auto [prefix, run] : runs) {
        try {
            run();
        } catch (const std::exception& e) {
            std::cout << prefix << e.what() << std::endl;
        } catch (...) {
            std::cout << prefix << "unknown error" << std::endl;
        }
    }
}

void generate_daily_fee() {
    SQLite::Database db = store::connect_db();
    generate_daily_fee(db);
}

// ---- automatic charge bills ----

int generate_auto_charge_bills(SQLite::Database& db) {
    try {
        if (!store::column_exists(db, "charge_types", "auto_generate"))
            db.exec("ALTER TABLE charge_types ADD COLUMN auto_generate INTEGER DEFAULT 0");
    } catch (const SQLite::Exception&) {
        // An older file that cannot take the column simply has no automatic types; the query below says so.
    }

    const char* const AUTO_ASSIGNMENTS =
        "FROM student_charges sc "
        "JOIN allocation a ON a.allocation_id = sc.allocation_id "
        "JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
        "WHERE sc.is_active = 1 AND a.allocation_status = 'Active' AND ct.is_active = 1 "
        "AND ct.billing_type = 'fixed' AND COALESCE(ct.auto_generate, 0) = 1";

    struct Assignment {
        std::int64_t id;
        std::string start, end;
    };
    std::vector<Assignment> assignments;
    std::vector<std::int64_t> billed;  // sorted once read
    {
        SQLite::Statement q(db, std::string("SELECT sc.student_charge_id, sc.start_date, sc.end_date ") +
                                    AUTO_ASSIGNMENTS + " ORDER BY sc.student_charge_id");
        while (q.executeStep())
            assignments.push_back({q.getColumn(0).getInt64(), text_of(q.getColumn(1)).value_or(""),
                                   text_of(q.getColumn(2)).value_or("")});
        // Months already billed are known up front, so a run over years of history asks only for the new
        // ones.
        const std::string bills_sql = std::string(
                                          "SELECT b.student_charge_id, b.month, b.year FROM charge_bills b "
                                          "WHERE b.student_charge_id IN (SELECT sc.student_charge_id ") +
                                      AUTO_ASSIGNMENTS + ")";
        store::RawQuery b(db, bills_sql);
        sqlite3_stmt* st = b.get();
        while (b.step())
            if (auto key =
                    month_key(sqlite3_column_int64(st, 0), store::raw_text(st, 1), sqlite3_column_int(st, 2)))
                billed.push_back(*key);
        std::sort(billed.begin(), billed.end());
    }

    const Date this_month = Date::today().first_of_month();
    // Each bill is a savepoint of its own, so a failing month leaves nothing of itself and the walk goes on;
    // the run's bills are committed together, which keeps a month's first login quick on a large hostel.
    store::WriteScope run(db, "auto_charge_run");
    charges::SingleBillWriter writer(db);
    int made = 0;
    try {
        for (const Assignment& a : assignments) {
            auto start = Date::parse(a.start.substr(0, 10));
            if (!start) {
                pass_over("charge assignment", a.id, "start date", a.start);
                continue;
            }
            const std::optional<Date> end = Date::parse(a.end.substr(0, 10));
            for (Date month = start->first_of_month(); month <= this_month; month = month.add_months(1)) {
                if (end && month > *end) break;
                const std::string& name = charges::MONTHS[month.month() - 1];
                if (std::binary_search(billed.begin(), billed.end(), *month_key(a.id, name, month.year())))
                    continue;
                charges::BillResult r = writer.generate(a.id, name, month.year(), 0);
                if (r.success) {
                    ++made;
                } else if (r.message != charges::BILL_EXISTS) {
                    std::cout << "[auto charges] bill of assignment " << a.id << " for " << name << " "
                              << month.year() << " failed: " << r.message << std::endl;
                }
            }
        }
    } catch (...) {
        run.release();  // the bills made so far stand
        throw;
    }
    run.release();
    if (made) std::cout << "[auto charges] " << made << " bill(s) generated" << std::endl;
    return made;
}

void generate_auto_charge_bills() {
    SQLite::Database db = store::connect_db();
    // Each bill is a savepoint inside the run's: SQLite keeps the pages each one first changes in a
    // journal of its own, which in memory costs far less than in a temporary file (about 40% of the run).
    db.exec("PRAGMA temp_store = MEMORY");
    generate_auto_charge_bills(db);
}

}  // namespace bunkhold::fees
