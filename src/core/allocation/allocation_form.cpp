#include "allocation/allocation_form.h"

#include <algorithm>

#include "activity/student_history.h"
#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "store/write_scope.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::allocation {

using store::text_or_empty;

namespace {

std::vector<StudentChoice> read_students(SQLite::Statement& q) {
    std::vector<StudentChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), text_or_empty(q, 2)});
    return out;
}

constexpr const char* STUDENT_COLUMNS = "SELECT student_id, full_name, roll_number FROM student ";

}  // namespace

// ---- pick lists ----

std::string student_entry(const StudentChoice& s) {
    return s.full_name + " (ID: " + std::to_string(s.student_id) + ", Roll: " + s.roll_number + ")";
}

std::vector<StudentChoice> load_inactive_students(SQLite::Database& db) {
    SQLite::Statement q(db, std::string(STUDENT_COLUMNS) + "WHERE status = 'Inactive' ORDER BY student_id");
    return read_students(q);
}

std::vector<StudentChoice> search_inactive_students(SQLite::Database& db, const std::string& term) {
    SQLite::Statement q(db, std::string(STUDENT_COLUMNS) +
                                "WHERE status = 'Inactive' AND (instr(lower(full_name), ?1) > 0 "
                                "OR instr(lower(COALESCE(roll_number, '')), ?1) > 0) ORDER BY student_id");
    q.bind(1, util::to_lower(term));
    return read_students(q);
}

std::optional<StudentChoice> load_student_choice(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(db, std::string(STUDENT_COLUMNS) + "WHERE student_id = ?");
    q.bind(1, student_id);
    auto rows = read_students(q);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::optional<StudentDetails> load_student_details(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(
        db,
        "SELECT student_id, full_name, college, roll_number, phone, email, status FROM student "
        "WHERE student_id = ?");
    q.bind(1, student_id);
    if (!q.executeStep()) return std::nullopt;
    return StudentDetails{q.getColumn(0).getInt64(), text_or_empty(q, 1), text_or_empty(q, 2),
                          text_or_empty(q, 3),       text_or_empty(q, 4), text_or_empty(q, 5),
                          text_or_empty(q, 6)};
}

std::string meal_entry(const MealChoice& m, const std::string& symbol) {
    return m.meal_type + " - " + symbol + " " + util::real_text(m.price);
}

std::vector<MealChoice> load_meal_choices(SQLite::Database& db) {
    SQLite::Statement q(db, "SELECT meal_id, meal_type, price FROM meal ORDER BY meal_id");
    std::vector<MealChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), q.getColumn(2).getDouble()});
    return out;
}

std::string room_type_entry(const RoomTypeChoice& t, const std::string& symbol) {
    return t.name + " - " + symbol + " " + util::real_text(t.monthly_price) + "/month";
}

std::vector<RoomTypeChoice> load_room_type_choices(SQLite::Database& db) {
    SQLite::Statement q(
        db,
        "SELECT room_type_id, room_type, daily_price, monthly_price, description FROM room_type "
        "ORDER BY room_type_id");
    std::vector<RoomTypeChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), q.getColumn(2).getDouble(),
                       q.getColumn(3).getDouble(), text_or_empty(q, 4)});
    return out;
}

std::string room_entry(const RoomChoice& r) {
    return "Room " + r.room_number + " - " + std::to_string(r.open_beds) + " beds (free or booked)";
}

std::vector<RoomChoice> load_open_rooms(SQLite::Database& db, std::int64_t room_type_id,
                                        std::optional<std::int64_t> also_room_id) {
    SQLite::Statement q(
        db,
        "SELECT r.room_id, r.room_number, "
        "       COUNT(b.bed_id), r.number_of_beds "
        "FROM room r LEFT JOIN bed b ON b.room_id = r.room_id AND b.status IN ('Available', 'Booked') "
        "WHERE r.room_type_id = ?1 "
        "GROUP BY r.room_id HAVING COUNT(b.bed_id) > 0 OR r.room_id = ?2 "
        "ORDER BY r.room_id");
    q.bind(1, room_type_id);
    if (also_room_id) q.bind(2, *also_room_id);
    std::vector<RoomChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), q.getColumn(2).getInt64(),
                       q.getColumn(3).getInt64()});
    return out;
}

std::vector<BedRow> load_open_beds(SQLite::Database& db, std::int64_t room_id,
                                   std::optional<std::int64_t> also_bed_id) {
    SQLite::Statement q(db,
                        "SELECT bed_id, bed_number, COALESCE(status, '') FROM bed "
                        "WHERE room_id = ?1 AND (status IN ('Available', 'Booked') OR bed_id = ?2) "
                        "ORDER BY bed_number, bed_id");
    q.bind(1, room_id);
    if (also_bed_id) q.bind(2, *also_bed_id);
    std::vector<BedRow> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), text_or_empty(q, 2)});
    return out;
}

std::optional<BedLocation> locate_bed(SQLite::Database& db, std::int64_t bed_id) {
    SQLite::Statement q(db,
                        "SELECT b.bed_id, r.room_id, r.room_number, r.room_type_id FROM bed b "
                        "JOIN room r ON r.room_id = b.room_id WHERE b.bed_id = ?");
    q.bind(1, bed_id);
    if (!q.executeStep()) return std::nullopt;
    return BedLocation{q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), text_or_empty(q, 2),
                       q.getColumn(3).getInt64()};
}

// ---- totals ----

std::optional<double> compute_total(const TotalsInput& in) {
    auto rent = util::parse_amount(in.rent);
    auto deposit = util::parse_amount(in.deposit);
    if (!rent || !deposit) return std::nullopt;
    if (in.rent_type == CYCLE_DAILY) {
        auto days = util::parse_int(util::trim(in.stay_days));
        if (!days) return std::nullopt;
        return *rent + *deposit + in.meal_price * double(std::max<long long>(*days, 1)) - in.advance;
    }
    return *rent + *deposit + in.meal_price - in.advance;
}

double read_amount(const std::string& value, const std::string& field) {
    auto v = util::parse_amount(value);
    if (!v) throw Error(field + " must be a number, not '" + value + "'.");
    return *v;
}

// ---- saving ----

CommittedAllocation commit_new_allocation(SQLite::Database& db, const NewAllocation& in) {
    double meal_price = 0;
    {
        SQLite::Statement meal(db, "SELECT price FROM meal WHERE meal_id = ?");
        meal.bind(1, in.meal_id);
        if (!meal.executeStep()) throw SaveRefused(SaveRefused::Kind::InvalidMeal, INVALID_MEAL_TEXT);
        meal_price = meal.getColumn(0).getDouble();
    }
    const auto from = util::Date::parse(in.allocation_date);
    const auto until = util::Date::parse(in.expected_checkout);
    if (!from) throw Error("Allocation date is not a date: '" + in.allocation_date + "'.");
    if (!until) throw Error("Expected checkout is not a date: '" + in.expected_checkout + "'.");
    if (*until < *from) throw SaveRefused(SaveRefused::Kind::CheckoutBeforeAllocation, CHECKOUT_BEFORE_TEXT);

    const double rent = read_amount(in.rent, "Rent Amount");
    const double deposit = read_amount(in.deposit, "Security Deposit");
    auto total = compute_total({in.rent_type, in.rent, in.deposit, in.stay_days, in.advance, meal_price});
    if (!total) throw Error("Stay Days must be a whole number, not '" + in.stay_days + "'.");

    CommittedAllocation out;
    out.student_id = in.student_id;
    out.room_id = in.room_id;
    out.bed_id = in.bed_id;
    out.rent_amount = rent + meal_price;
    out.first_fee_amount = *total;
    out.allocation_date = from->str();

    store::WriteScope scope(db, "new_allocation");

    // The tile was drawn a while ago: take the bed only if nothing has claimed it since.
    auto taken = [] { return SaveRefused(SaveRefused::Kind::BedTaken, BED_TAKEN_TEXT); };
    {
        SQLite::Statement bed(db,
                              "SELECT bed_number, COALESCE(status, ''), room_id FROM bed WHERE bed_id = ?");
        bed.bind(1, in.bed_id);
        if (!bed.executeStep()) throw taken();
        BedRow row{in.bed_id, bed.getColumn(0).getInt64(), bed.getColumn(1).getString()};
        const bool in_room = bed.getColumn(2).getInt64() == in.room_id;
        bed.reset();
        if (!in_room || row.status != in.bed_status_seen ||
            (row.status != "Available" && row.status != "Booked"))
            throw taken();
        auto meta = classify_beds(db, {row}, TileOptions{std::nullopt, std::nullopt, out.allocation_date});
        if (!meta.at(in.bed_id).clickable) throw taken();
    }

    out.allocation_id =
        insert_active_allocation(db, {in.student_id, in.room_id, in.bed_id, in.meal_id, out.allocation_date,
                                      until->str(), out.rent_amount, deposit, in.advance, in.rent_type});
    if (!occupy_bed(db, in.bed_id, in.bed_status_seen)) throw taken();
    activate_student(db, in.student_id);

    scope.release();
    return out;
}

std::int64_t insert_active_allocation(SQLite::Database& db, const ActiveStay& stay) {
    SQLite::Statement insert(db,
                             "INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, "
                             "expected_checkout_date, checkout_date, allocation_status, rent_amount, "
                             "security_deposit, advance_paid, payment_cycle, created_date) "
                             "VALUES (?, ?, ?, ?, ?, ?, NULL, 'Active', ?, ?, ?, ?, ?)");
    insert.bind(1, stay.student_id);
    insert.bind(2, stay.room_id);
    insert.bind(3, stay.bed_id);
    insert.bind(4, stay.meal_id);
    insert.bind(5, stay.allocation_date);
    insert.bind(6, stay.expected_checkout);
    insert.bind(7, stay.rent_amount);
    insert.bind(8, stay.security_deposit);
    insert.bind(9, stay.advance_paid);
    insert.bind(10, stay.payment_cycle);
    insert.bind(11, util::now_local());
    insert.exec();
    return store::last_id(db);
}

bool occupy_bed(SQLite::Database& db, std::int64_t bed_id, const std::string& expected_status) {
    SQLite::Statement bed(db, "UPDATE bed SET status = 'Occupied' WHERE bed_id = ? AND status = ?");
    bed.bind(1, bed_id);
    bed.bind(2, expected_status);
    return bed.exec() == 1;
}

void activate_student(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement student(db, "UPDATE student SET status = 'Active' WHERE student_id = ?");
    student.bind(1, student_id);
    if (student.exec() != 1) throw Error("The student no longer exists.");
}

// ---- follow-up steps ----

void record_allocation_created(SQLite::Database& db, const CommittedAllocation& a,
                               const std::string& username) {
    std::string room = std::to_string(a.room_id);
    std::string bed = std::to_string(a.bed_id);
    try {
        SQLite::Statement q(db,
                            "SELECT (SELECT room_number FROM room WHERE room_id = ?1), "
                            "       (SELECT bed_number FROM bed WHERE bed_id = ?2)");
        q.bind(1, a.room_id);
        q.bind(2, a.bed_id);
        if (q.executeStep()) {
            if (!q.getColumn(0).isNull()) room = q.getColumn(0).getString();
            if (!q.getColumn(1).isNull()) bed = q.getColumn(1).getString();
        }
    } catch (const SQLite::Exception&) {
        // The ids stand in.
    }
    activity::log_student_event(
        a.student_id, activity::EVENT_ALLOCATION_CREATED,
        "Allocated Room " + room + " / Bed " + bed + " with Rent " + util::real_text(a.rent_amount),
        username);
}

FirstFee create_first_fee(std::int64_t allocation_id, double amount) {
    SQLite::Database db = store::connect_direct();
    SQLite::Statement a(db,
                        "SELECT student_id, room_id, allocation_date, expected_checkout_date, payment_cycle "
                        "FROM allocation WHERE allocation_id = ?");
    a.bind(1, allocation_id);
    FirstFee fee;
    if (!a.executeStep()) return fee;
    const std::int64_t student_id = a.getColumn(0).getInt64();
    const std::int64_t room_id = a.getColumn(1).getInt64();
    const std::string from = a.getColumn(2).getString();
    const std::string until = a.getColumn(3).getString();
    const std::string cycle = text_or_empty(a, 4);
    a.reset();

    fee.amount = amount;
    fee.monthly = cycle != CYCLE_DAILY;
    if (fee.monthly) {
        const util::Date d = util::Date::from_string(from);
        fee.month = charges::MONTHS[d.month() - 1];
        fee.year = d.year();
        SQLite::Statement q(
            db,
            "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)");
        q.bind(1, student_id);
        q.bind(2, fee.month);
        q.bind(3, fee.year);
        q.bind(4, room_id);
        q.bind(5, amount);
        q.bind(6, FIRST_FEE_TYPE);
        q.bind(7, from);
        q.exec();
    } else {
        SQLite::Statement q(
            db,
            "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, "
            "due_date) VALUES (?, ?, ?, ?, ?, ?, ?)");
        q.bind(1, student_id);
        q.bind(2, from);
        q.bind(3, until);
        q.bind(4, room_id);
        q.bind(5, amount);
        q.bind(6, FIRST_FEE_TYPE);
        q.bind(7, from);
        q.exec();
    }
    fee.fee_id = store::last_id(db);
    fee.written = true;
    return fee;
}

}  // namespace bunkhold::allocation
