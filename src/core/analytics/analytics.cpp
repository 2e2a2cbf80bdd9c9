#include "analytics/analytics.h"

#include <sqlite3.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "charges/charge_engine.h"
#include "store/raw_query.h"
#include "util/text.h"

namespace bunkhold::analytics {

namespace {

// The queries below compare "paid" in any letter case with the NOCASE collation, which folds ASCII letters
// as lower() does but makes no copy of each text.
//
// The amount a payment took in: after discount, before it where no discounted amount is stored.
constexpr const char* TAKEN = "COALESCE(NULLIF(p.amount_with_discount, ''), p.total_amount)";

template <class... Args>
SQLite::Statement query(SQLite::Database& db, const std::string& sql, const Args&... args) {
    SQLite::Statement q(db, sql);
    int i = 0;
    (q.bind(++i, args), ...);
    return q;
}

template <class... Args>
double real_of(SQLite::Database& db, const std::string& sql, const Args&... args) {
    auto q = query(db, sql, args...);
    return q.executeStep() && !q.getColumn(0).isNull() ? q.getColumn(0).getDouble() : 0.0;
}

template <class... Args>
long long count_of(SQLite::Database& db, const std::string& sql, const Args&... args) {
    auto q = query(db, sql, args...);
    return q.executeStep() && !q.getColumn(0).isNull() ? q.getColumn(0).getInt64() : 0;
}

std::string text_of(const SQLite::Column& c) {
    return c.isNull() ? std::string() : c.getString();
}

double percent(double part, double whole) {
    return whole > 0 ? part / whole * 100.0 : 0.0;
}

// One figure of the tabs that read each figure by itself: a failure gives the default and a console line.
template <class T, class F>
void figure(T& out, const char* step, F&& read) {
    try {
        out = read();
    } catch (const std::exception& e) {
        std::cout << "[Reports] " << step << ": " << e.what() << std::endl;
    }
}

long long pending_fee_rows(SQLite::Database& db) {
    return count_of(db,
                    "SELECT (SELECT COUNT(*) FROM monthly_fees WHERE status = 'unpaid') + "
                    "(SELECT COUNT(*) FROM daily_fees WHERE status = 'unpaid')");
}

// A column's bytes as stored (a text's or a blob's; a number's as text; none for NULL).
std::string_view bytes_of(sqlite3_stmt* st, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, column));
    return {bytes ? bytes : "", std::size_t(sqlite3_column_bytes(st, column))};
}

// Hashes texts and looks them up by a view, without making a string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Sums the paid payments' takings by their bill month's text, in the order they are read.
class TakingsByText {
public:
    explicit TakingsByText(BillMonthTakings& takings) : takings_(takings) {}
    void add(std::string_view text, double amount) {
        auto it = index_.find(text);
        if (it == index_.end()) {
            it = index_.emplace(std::string(text), takings_.size()).first;
            takings_.emplace_back(std::string(text), 0.0);
        }
        takings_[it->second].second += amount;
    }

private:
    BillMonthTakings& takings_;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> index_;
};

// "march 2026" as (2026, 3); nullopt for anything else.
std::optional<std::pair<int, unsigned>> read_bill_month(const std::string& text) {
    const std::string t = util::trim(text);
    const auto blank = t.find_last_of(" \t");
    if (blank == std::string::npos) return std::nullopt;
    const std::string name = util::trim(t.substr(0, blank));
    const std::string year = t.substr(blank + 1);
    if (year.size() != 4 || year.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    for (unsigned m = 0; m < charges::MONTHS.size(); ++m)
        if (util::iequals(name, charges::MONTHS[m]))
            return std::pair{int(util::parse_int(year).value_or(0)), m + 1};
    return std::nullopt;
}

}  // namespace

DashboardCards dashboard_cards(SQLite::Database& db) {
    DashboardCards c;
    figure(c.total_revenue, "Total revenue", [&] {
        return real_of(db, "SELECT SUM(amount) FROM monthly_fees WHERE status = 'paid' COLLATE NOCASE");
    });
    figure(c.occupancy_rate, "Occupancy rate", [&] {
        auto q = query(db, "SELECT COUNT(*), COALESCE(SUM(status = 'Occupied'), 0) FROM bed");
        q.executeStep();
        return percent(double(q.getColumn(1).getInt64()), double(q.getColumn(0).getInt64()));
    });
    figure(c.active_students, "Active students",
           [&] { return count_of(db, "SELECT COUNT(*) FROM student WHERE status = 'Active'"); });
    figure(c.pending_payments, "Pending payments", [&] { return pending_fee_rows(db); });
    return c;
}

std::vector<MonthRevenue> revenue_by_month(SQLite::Database& db, const util::Date& from,
                                           const util::Date& to) {
    BillMonthTakings takings;
    store::RawQuery q(db, std::string("SELECT p.bill_month, ") + TAKEN +
                              " FROM payment p WHERE p.status = 'paid' COLLATE NOCASE AND " + TAKEN +
                              " IS NOT NULL");
    TakingsByText by_text(takings);
    while (q.step()) by_text.add(bytes_of(q.get(), 0), sqlite3_column_double(q.get(), 1));
    return revenue_by_month(takings, from, to);
}

std::vector<MonthRevenue> revenue_by_month(const BillMonthTakings& takings, const util::Date& from,
                                           const util::Date& to) {
    // Summed per stored text first, so only the distinct bill months are read here; read_bill_month
    // ignores case and blanks around, so the text is grouped as stored.
    std::map<std::pair<int, unsigned>, double> taken;
    for (const auto& [stored, amount] : takings)
        if (auto month = read_bill_month(stored)) taken[*month] += amount;
    std::vector<MonthRevenue> bars;
    if (to < from) return bars;
    for (util::Date m = from.first_of_month(); m <= to; m = m.add_months(1)) {
        const auto it = taken.find({m.year(), m.month()});
        bars.push_back({charges::MONTHS[m.month() - 1] + " " + std::to_string(m.year()),
                        it == taken.end() ? 0.0 : it->second});
    }
    return bars;
}

double revenue_axis_top(const std::vector<MonthRevenue>& months) {
    double highest = 0;
    for (const MonthRevenue& m : months) highest = std::max(highest, m.amount);
    return std::max(highest * 1.1, 100.0);
}

BedShares bed_shares(SQLite::Database& db) {
    auto q = query(db, "SELECT COUNT(*), COALESCE(SUM(status = 'Occupied'), 0) FROM bed");
    q.executeStep();
    const long long occupied = q.getColumn(1).getInt64();
    return {occupied, q.getColumn(0).getInt64() - occupied};
}

std::vector<BedSlice> bed_slices(const BedShares& beds) {
    if (beds.total() == 0) return {};
    const double total = double(beds.total());
    return {{"Occupied", true, beds.occupied, double(beds.occupied) / total * 100.0},
            {"Available", false, beds.other, double(beds.other) / total * 100.0}};
}

FinancialFigures financial_figures(SQLite::Database& db, const util::Date& today) {
    FinancialFigures f;
    try {
        // The sums of the fee rows in one pass over them, in stored order, the paid ones also by room for
        // the breakdown.
        const util::Date last = today.add_months(-1), before_last = today.add_months(-2);
        store::RawQuery fees(
            db,
            "SELECT amount, status = 'paid', month = ? AND year = ?, month = ? AND year = ?, "
            "room_id FROM monthly_fees WHERE amount IS NOT NULL",
            charges::MONTHS[last.month() - 1], last.year(), charges::MONTHS[before_last.month() - 1],
            before_last.year());
        double revenue = 0, previous = 0, before = 0, billed = 0;
        std::unordered_map<long long, double> paid_by_room;
        sqlite3_stmt* const st = fees.get();
        while (fees.step()) {
            const double amount = sqlite3_column_double(st, 0);
            billed += amount;
            if (sqlite3_column_int(st, 1) != 1) continue;
            revenue += amount;
            if (sqlite3_column_int(st, 2) == 1) previous += amount;
            if (sqlite3_column_int(st, 3) == 1) before += amount;
            if (sqlite3_column_type(st, 4) == SQLITE_INTEGER)
                paid_by_room[sqlite3_column_int64(st, 4)] += amount;
        }
        f.total_revenue = revenue;
        const double expenses = real_of(db, "SELECT SUM(price) FROM expenses");
        f.total_expenses = expenses;
        f.net_profit = revenue - expenses;
        f.revenue_growth = before != 0 ? (previous - before) / before * 100.0 : 0.0;
        const long long months =
            count_of(db, "SELECT COUNT(*) FROM (SELECT DISTINCT month, year FROM monthly_fees)");
        f.avg_monthly_revenue = months > 0 ? revenue / double(months) : 0.0;
        f.collection_rate = billed != 0 ? revenue / billed * 100.0 : 0.0;
        // The rooms' sums by their room type's name.
        std::map<std::string, double> by_type;
        auto rooms = query(db,
                           "SELECT r.room_id, rt.room_type FROM room r "
                           "JOIN room_type rt ON rt.room_type_id = r.room_type_id");
        while (rooms.executeStep())
            if (const auto it = paid_by_room.find(rooms.getColumn(0).getInt64()); it != paid_by_room.end())
                by_type[text_of(rooms.getColumn(1))] += it->second;
        std::vector<RevenueShare> shares;
        for (const auto& [type, amount] : by_type)
            shares.push_back({type, amount, revenue != 0 ? amount / revenue * 100.0 : 0.0});
        // Largest first, then by name.
        std::stable_sort(shares.begin(), shares.end(),
                         [](const RevenueShare& a, const RevenueShare& b) { return a.amount > b.amount; });
        f.breakdown = std::move(shares);
    } catch (const std::exception& e) {
        f.error = e.what();
        std::cout << "Error updating financial metrics: " << e.what() << std::endl;
    }
    return f;
}

OccupancyFigures occupancy_figures(SQLite::Database& db) {
    OccupancyFigures o;
    figure(o.total_rooms, "Total rooms", [&] { return count_of(db, "SELECT COUNT(*) FROM room"); });
    figure(o.occupied_rooms, "Occupied rooms", [&] {
        return count_of(db,
                        "SELECT COUNT(DISTINCT room_id) FROM allocation WHERE allocation_status = 'Active'");
    });
    o.room_rate = percent(double(o.occupied_rooms), double(o.total_rooms));
    figure(o.total_beds, "Total beds", [&] { return count_of(db, "SELECT COUNT(*) FROM bed"); });
    figure(o.occupied_beds, "Occupied beds",
           [&] { return count_of(db, "SELECT COUNT(*) FROM bed WHERE status = 'Occupied'"); });
    o.bed_rate = percent(double(o.occupied_beds), double(o.total_beds));
    return o;
}

std::vector<RoomOccupancy> room_occupancy(SQLite::Database& db) {
    auto q =
        query(db,
              "SELECT r.room_number, rt.room_type, COUNT(b.bed_id), COALESCE(SUM(b.status = 'Occupied'), 0) "
              "FROM room r JOIN room_type rt ON rt.room_type_id = r.room_type_id "
              "LEFT JOIN bed b ON b.room_id = r.room_id "
              "GROUP BY r.room_id ORDER BY CAST(r.room_number AS TEXT), r.room_id");
    std::vector<RoomOccupancy> rows;
    while (q.executeStep()) {
        RoomOccupancy r{text_of(q.getColumn(0)), text_of(q.getColumn(1)), q.getColumn(2).getInt64(),
                        q.getColumn(3).getInt64(), std::nullopt};
        if (r.total_beds > 0) r.rate = double(r.occupied_beds) * 100.0 / double(r.total_beds);
        rows.push_back(std::move(r));
    }
    return rows;
}

StudentCounts student_counts(SQLite::Database& db) {
    StudentCounts c;
    figure(c.total, "Total students", [&] { return count_of(db, "SELECT COUNT(*) FROM student"); });
    figure(c.active, "Active students",
           [&] { return count_of(db, "SELECT COUNT(*) FROM student WHERE status = 'Active'"); });
    figure(c.inactive, "Inactive students",
           [&] { return count_of(db, "SELECT COUNT(*) FROM student WHERE status = 'Inactive'"); });
    return c;
}

StudentTermFigures student_term_figures(SQLite::Database& db, const util::Date& today) {
    StudentTermFigures t;
    t.new_this_month =
        count_of(db, "SELECT COUNT(*) FROM student WHERE substr(created_date, 1, 10) BETWEEN ? AND ?",
                 today.first_of_month().str(), today.last_of_month().str());
    auto q = query(db,
                   "SELECT COUNT(*), "
                   "COALESCE(SUM(checkout_date IS NOT NULL AND checkout_date <> ''), 0), "
                   "AVG(CASE WHEN checkout_date IS NOT NULL AND checkout_date <> '' "
                   "THEN julianday(checkout_date) - julianday(allocation_date) END) FROM allocation");
    q.executeStep();
    const long long all = q.getColumn(0).getInt64();
    const long long checked_out = q.getColumn(1).getInt64();
    if (checked_out > 0 && !q.getColumn(2).isNull()) t.avg_stay_days = q.getColumn(2).getDouble();
    if (all > 0) t.completion_rate = double(checked_out) / double(all) * 100.0;
    return t;
}

std::vector<StudentDetail> student_details(SQLite::Database& db) {
    auto q = query(
        db,
        "SELECT s.student_id, s.full_name, s.college, r.room_number, s.status, a.allocation_id, "
        "substr(a.allocation_date, 1, 10) FROM student s "
        "LEFT JOIN allocation a ON a.student_id = s.student_id AND a.allocation_status = 'Active' "
        "LEFT JOIN room r ON r.room_id = a.room_id ORDER BY s.full_name, s.student_id, a.allocation_id");
    std::vector<StudentDetail> rows;
    while (q.executeStep()) {
        StudentDetail d;
        d.student_id = text_of(q.getColumn(0));
        d.full_name = text_of(q.getColumn(1));
        d.college = text_of(q.getColumn(2));
        if (util::trim(d.college).empty()) d.college = "Not specified";
        d.room = text_of(q.getColumn(3));
        if (d.room.empty()) d.room = "Not assigned";
        d.status = text_of(q.getColumn(4));
        d.allocation_date = q.getColumn(5).isNull() ? std::string() : text_of(q.getColumn(6));
        if (d.allocation_date.empty()) d.allocation_date = "Not allocated";
        rows.push_back(std::move(d));
    }
    return rows;
}

// The payment tab's figures that come from the payments themselves, and the history.
struct PaymentReader {
    long long paid = 0;      // payments "paid" in any case
    double paid_amount = 0;  // what they took in
    double all_amount = 0;   // what every payment took in
    std::string most_used_method = "N/A";
    PaymentHistory history;
    BillMonthTakings takings;

    // The table is read once in stored order (the order the database sums in), without joins, and the rows
    // are put in the order of "ORDER BY created_date DESC, payment_id DESC" here, the students' names from
    // one read of the allocations: that plain query over idx_payment_created, joined to the stay and
    // student, made the page recomputed 143 to 197 ms against 131 (target 150) on the large hostel.
    explicit PaymentReader(SQLite::Database& db);

private:
    PaymentHistory::Slice keep(sqlite3_stmt* st, int column);
};

PaymentReader::PaymentReader(SQLite::Database& db) {
    std::unordered_map<long long, std::uint32_t> name_of;  // allocation id -> index in the names
    auto allocations = query(db,
                             "SELECT a.allocation_id, s.full_name FROM allocation a "
                             "JOIN student s ON s.student_id = a.student_id WHERE s.full_name IS NOT NULL");
    while (allocations.executeStep()) {
        name_of.emplace(allocations.getColumn(0).getInt64(), std::uint32_t(history.students_.size()));
        history.students_.push_back(allocations.getColumn(1).getString());
    }
    const auto none = std::uint32_t(history.students_.size());

    // The distinct created_date values, which many payments share. Each row sorts by its value's place among
    // them, in the database's order of values: NULL, then numbers, then texts, then blobs, each text by its
    // bytes.
    struct Created {
        int rank = 0;
        double number = 0;
        std::string bytes;
    };
    std::vector<Created> created = {Created{}};  // NULL first
    std::unordered_map<double, std::uint32_t> number_ids;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> text_ids[2];  // texts, blobs
    const auto created_id = [&](sqlite3_stmt* st, int column) -> std::uint32_t {
        const int type = sqlite3_column_type(st, column);
        if (type == SQLITE_NULL) return 0;
        const auto next = std::uint32_t(created.size());
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            const double number = sqlite3_column_double(st, column);
            const auto [it, added] = number_ids.emplace(number, next);
            if (added) created.push_back({1, number, {}});
            return it->second;
        }
        const std::string_view value = bytes_of(st, column);
        auto& ids = text_ids[type == SQLITE_TEXT ? 0 : 1];
        if (const auto it = ids.find(value); it != ids.end()) return it->second;
        ids.emplace(std::string(value), next);
        created.push_back({type == SQLITE_TEXT ? 2 : 3, 0, std::string(value)});
        return next;
    };
    struct Key {
        std::uint32_t created = 0;  // in created, then its place among them
        std::uint32_t row = 0;
        long long payment_id = 0;
    };
    std::vector<Key> keys;
    std::vector<PaymentHistory::Row> rows;
    store::RawQuery q(
        db,
        std::string("SELECT p.payment_id, p.created_date, p.invoice_number, p.allocation_id, "
                    "substr(p.created_date, 1, 10), ") +
            TAKEN +
            ", p.payment_method, p.status, p.payment_type, p.status = 'paid' COLLATE NOCASE, p.bill_month "
            "FROM payment p");
    TakingsByText by_text(takings);
    sqlite3_stmt* const st = q.get();
    while (q.step()) {
        keys.push_back({created_id(st, 1), std::uint32_t(rows.size()), sqlite3_column_int64(st, 0)});
        PaymentHistory::Row r;
        r.invoice = keep(st, 2);
        const auto named = sqlite3_column_type(st, 3) == SQLITE_INTEGER
                               ? name_of.find(sqlite3_column_int64(st, 3))
                               : name_of.end();
        r.student = named == name_of.end() ? none : named->second;
        r.date = keep(st, 4);
        const bool taken = sqlite3_column_type(st, 5) != SQLITE_NULL;
        r.amount = taken ? sqlite3_column_double(st, 5) : 0.0;
        r.method = keep(st, 6);
        r.status = keep(st, 7);
        r.type = keep(st, 8);
        const bool is_paid = sqlite3_column_int(st, 9) == 1;
        if (taken) all_amount += r.amount;
        if (taken && is_paid) {
            paid_amount += r.amount;
            by_text.add(bytes_of(st, 10), r.amount);
        }
        if (is_paid) ++paid;
        rows.push_back(r);
    }
    // The method the most payments carry; of those used equally often, the first by its text.
    std::unordered_map<std::string_view, long long> methods;
    for (const auto& r : rows) ++methods[history.text(r.method)];
    const std::pair<const std::string_view, long long>* top = nullptr;
    for (const auto& m : methods)
        if (!top || m.second > top->second || (m.second == top->second && m.first < top->first)) top = &m;
    if (top) most_used_method = std::string(top->first);

    std::vector<std::uint32_t> by_value(created.size());
    for (std::uint32_t i = 0; i < by_value.size(); ++i) by_value[i] = i;
    std::sort(by_value.begin(), by_value.end(), [&created](std::uint32_t x, std::uint32_t y) {
        const Created &a = created[x], &b = created[y];
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.number != b.number) return a.number < b.number;
        return a.bytes < b.bytes;
    });
    std::vector<std::uint32_t> place(created.size());
    for (std::uint32_t i = 0; i < by_value.size(); ++i) place[by_value[i]] = i;
    for (Key& k : keys) k.created = place[k.created];
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.created != b.created ? a.created > b.created : a.payment_id > b.payment_id;
    });
    history.rows_.reserve(rows.size());
    for (const Key& k : keys) history.rows_.push_back(rows[k.row]);
}

PaymentHistory::Slice PaymentReader::keep(sqlite3_stmt* st, int column) {
    const std::string_view bytes = bytes_of(st, column);
    if (history.texts_.size() + bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("The payment history is too large to show.");
    PaymentHistory::Slice s{std::uint32_t(history.texts_.size()), std::uint32_t(bytes.size())};
    history.texts_.append(bytes);
    return s;
}

PaymentHistoryView PaymentHistory::operator[](std::size_t i) const {
    const Row& r = rows_[i];
    PaymentHistoryView v;
    v.invoice_number = text(r.invoice);
    if (v.invoice_number.empty()) v.invoice_number = "N/A";
    v.student = r.student < students_.size() ? std::string_view(students_[r.student]) : "Unknown";
    v.date = text(r.date);
    if (v.date.empty()) v.date = "Unknown";
    v.amount = r.amount;
    v.method = text(r.method);
    v.status = text(r.status);
    v.type = text(r.type);
    return v;
}

PaymentFigures payment_figures(SQLite::Database& db) {
    PaymentFigures f;
    try {
        PaymentReader read(db);
        f.total_payments = read.paid;
        f.total_amount = read.paid_amount;
        f.pending_payments = pending_fee_rows(db);
        const double all = read.all_amount == 0 ? 1.0 : read.all_amount;
        f.collection_rate = read.paid_amount / all * 100.0;
        f.avg_payment = read.paid > 0 ? read.paid_amount / double(read.paid) : 0.0;
        f.most_used_method = read.most_used_method;
        f.history = std::move(read.history);
        f.takings = std::move(read.takings);
    } catch (const std::exception& e) {
        f.error = e.what();
        std::cout << "Error updating payment metrics: " << e.what() << std::endl;
    }
    return f;
}

}  // namespace bunkhold::analytics
