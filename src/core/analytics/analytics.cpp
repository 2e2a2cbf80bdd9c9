/*
 * Computes the figures, chart data and table rows of the reports by reading the database and never
 * writing to it. Small helpers run a query and turn a missing or NULL result into a default, and
 * the public functions build their structs from them. Failures are handled in three ways: some
 * functions guard each figure on its own, the financial and payment figures put the error text in
 * their result, and the rest let the exception reach the caller. Revenue by month takes two steps,
 * first summing by the stored month text and then reading those texts as months, so
 * payment_figures can pass on its sums without a second read of the table.
 */
#include "analytics/analytics.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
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

// Binds the arguments from left to right to placeholders 1, 2 and so on, so their order must
// follow the SQL. The statement outlives the call, which works with temporary strings because bind
// copies text.
template <class... Args>
SQLite::Statement query(SQLite::Database& db, const std::string& sql, const Args&... args) {
    SQLite::Statement q(db, sql);
    int i = 0;
    (q.bind(++i, args), ...);
    return q;
}

// The `count` rows of an ordered listing from the `offset`-th on.
SQLite::Statement stretch_of(SQLite::Database& db, const std::string& sql, std::size_t offset,
                             std::size_t count) {
    // The two numbers are bound as placeholders 1 and 2, so `sql` must hold none of its own, and
    // it must end where a LIMIT can follow.
    return query(db, sql + " LIMIT ? OFFSET ?", static_cast<std::int64_t>(count),
                 static_cast<std::int64_t>(offset));
}

// SUM over no rows gives one NULL row and not an empty result, so both cases are turned into 0.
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

// A column's text, or `fallback` where it is empty.
std::string text_or(const SQLite::Column& c, const char* fallback) {
    std::string t = text_of(c);
    return t.empty() ? std::string(fallback) : t;
}

// A whole of 0, such as a house without beds, gives 0 instead of a division by zero.
double percent(double part, double whole) {
    return whole > 0 ? part / whole * 100.0 : 0.0;
}

// One figure of the tabs that read each figure by itself: a failure gives the default and a console line.
template <class T, class F>
void figure(T& out, const char* step, F&& read) {
    try {
        // Assigned only when `read` returns, so after a throw `out` keeps the value it came in
        // with.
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
    // The view points into SQLite's own memory and is good only until the statement steps, resets
    // or ends; copy the text to keep it. An empty blob comes back as a null pointer, hence the "".
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, column));
    return {bytes ? bytes : "", std::size_t(sqlite3_column_bytes(st, column))};
}

// Hashes texts and looks them up by a view, without making a string.
struct TextHash {
    using is_transparent = void;
    // Must hash a view exactly as the stored key is hashed, or lookups would miss. Together with
    // std::equal_to<> it lets find take a string_view directly.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Sums the paid payments' takings by their bill month's text, in the order they are read.
class TakingsByText {
public:
    // Keeps a reference, so the list must outlive this object and must not be changed by others
    // while rows are added.
    explicit TakingsByText(BillMonthTakings& takings) : takings_(takings) {}
    void add(std::string_view text, double amount) {
        auto it = index_.find(text);
        if (it == index_.end()) {
            // A text seen for the first time gets its string made here, once as the key and once
            // in the list. Rows of "March 2026" with 100, "march 2026" with 50 and "March 2026"
            // with 30 leave two entries, 130 and 50.
            it = index_.emplace(std::string(text), takings_.size()).first;
            takings_.emplace_back(std::string(text), 0.0);
        }
        takings_[it->second].second += amount;
    }

private:
    BillMonthTakings& takings_;
    // Holds positions in takings_ and not pointers, because the vector moves its elements as it
    // grows.
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> index_;
};

// "march 2026" as (2026, 3); nullopt for anything else.
std::optional<std::pair<int, unsigned>> read_bill_month(const std::string& text) {
    const std::string t = util::trim(text);
    // Splits at the last blank, so "March  2026" gives "March" after the trim and "2026". A text
    // without a blank inside is not a month.
    const auto blank = t.find_last_of(" \t");
    if (blank == std::string::npos) return std::nullopt;
    const std::string name = util::trim(t.substr(0, blank));
    const std::string year = t.substr(blank + 1);
    // Exactly four digits are asked for, so "March 26" is not read as a year.
    if (year.size() != 4 || year.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    for (unsigned m = 0; m < charges::MONTHS.size(); ++m)
        if (util::iequals(name, charges::MONTHS[m]))
            return std::pair{int(util::parse_int(year).value_or(0)), m + 1};
    return std::nullopt;
}

}  // namespace

// Each card is read under its own guard, so one failing query leaves its default and the other
// cards still fill.
DashboardCards dashboard_cards(SQLite::Database& db) {
    DashboardCards c;
    figure(c.total_revenue, "Total revenue", [&] {
        return real_of(db, "SELECT SUM(amount) FROM monthly_fees WHERE status = 'paid' COLLATE NOCASE");
    });
    figure(c.occupancy_rate, "Occupancy rate", [&] {
        // A bed with a NULL status adds nothing to the SUM but is still counted, so it lowers the
        // rate. COALESCE covers an empty table, where SUM is NULL.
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
    // Payments with no stored amount are left out, so they make no entry. A NULL bill month
    // arrives as an empty text and is dropped later, when the months are read.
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
    // Spellings of the same month come together here: 130 under "March 2026" and 50 under "march
    // 2026" give 180 for (2026, 3). Texts that are not a month are skipped and appear in no bar.
    for (const auto& [stored, amount] : takings)
        if (auto month = read_bill_month(stored)) taken[*month] += amount;
    std::vector<MonthRevenue> bars;
    if (to < from) return bars;
    // Starts on the first of the month and moves by whole months, so months touched only in part
    // are included: 20 January to 5 March gives three bars. A month without takings still gets a
    // bar, with 0.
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
    // Leaves a tenth of space above the highest bar and never goes below 100, so the axis has a
    // height without revenue: 1000 gives 1100, while 50 gives 55 and thus 100.
    return std::max(highest * 1.1, 100.0);
}

BedShares bed_shares(SQLite::Database& db) {
    auto q = query(db, "SELECT COUNT(*), COALESCE(SUM(status = 'Occupied'), 0) FROM bed");
    q.executeStep();
    const long long occupied = q.getColumn(1).getInt64();
    // The second share is whatever is not 'Occupied', whatever its status, so the two always add
    // up to the number of beds.
    return {occupied, q.getColumn(0).getInt64() - occupied};
}

// Returns no slices without beds, which also keeps the division below from having a zero divisor.
// With 3 of 4 beds occupied the slices are 75 and 25 percent.
std::vector<BedSlice> bed_slices(const BedShares& beds) {
    if (beds.total() == 0) return {};
    const double total = double(beds.total());
    return {{"Occupied", true, beds.occupied, double(beds.occupied) / total * 100.0},
            {"Available", false, beds.other, double(beds.other) / total * 100.0}};
}

// The fields are filled step by step inside the try. After a failure those set earlier keep their
// values, the rest keep their defaults, and `error` tells the caller that the set is incomplete.
FinancialFigures financial_figures(SQLite::Database& db, const util::Date& today) {
    FinancialFigures f;
    try {
        // The sums of the fee rows in one pass over them, in stored order, the paid ones also by room for
        // the breakdown.
        const util::Date last = today.add_months(-1), before_last = today.add_months(-2);
        // The two month tests are computed by SQLite for each row and come back as 1, 0 or NULL.
        // With today in March they mark February and January; the current month has no part in the
        // growth figure.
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
            // Everything above this line counts unpaid rows too, everything below only paid ones.
            // A NULL status reads as 0 and is treated as not paid.
            if (sqlite3_column_int(st, 1) != 1) continue;
            revenue += amount;
            if (sqlite3_column_int(st, 2) == 1) previous += amount;
            if (sqlite3_column_int(st, 3) == 1) before += amount;
            // Paid rows without an integer room id stay in the revenue but get no room, so the
            // shares of the breakdown can add up to less than 100.
            if (sqlite3_column_type(st, 4) == SQLITE_INTEGER)
                paid_by_room[sqlite3_column_int64(st, 4)] += amount;
        }
        f.total_revenue = revenue;
        const double expenses = real_of(db, "SELECT SUM(price) FROM expenses");
        f.total_expenses = expenses;
        f.net_profit = revenue - expenses;
        // Growth from 200 to 250 is 25 percent. With nothing taken two months ago there is no base
        // to divide by, and 0 is reported.
        f.revenue_growth = before != 0 ? (previous - before) / before * 100.0 : 0.0;
        // Counts each month that has a fee row, paid or not, so a month in which nobody paid
        // lowers the average.
        const long long months =
            count_of(db, "SELECT COUNT(*) FROM (SELECT DISTINCT month, year FROM monthly_fees)");
        f.avg_monthly_revenue = months > 0 ? revenue / double(months) : 0.0;
        f.collection_rate = billed != 0 ? revenue / billed * 100.0 : 0.0;
        // The rooms' sums by their room type's name.
        std::map<std::string, double> by_type;
        // The inner join drops rooms whose type is missing, and with them their share. Types with
        // the same name are added together, since the map is keyed by name.
        auto rooms = query(db,
                           "SELECT r.room_id, rt.room_type FROM room r "
                           "JOIN room_type rt ON rt.room_type_id = r.room_type_id");
        while (rooms.executeStep())
            if (const auto it = paid_by_room.find(rooms.getColumn(0).getInt64()); it != paid_by_room.end())
                by_type[text_of(rooms.getColumn(1))] += it->second;
        // Filled in the map's order, by name. The stable sort by amount keeps that order among
        // equal amounts.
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
    // Worked out after both counts; if one of their reads failed, its default goes into the rate.
    // Rooms are judged by their 'Active' allocations, beds by their own status, so the two rates
    // can tell different stories.
    o.room_rate = percent(double(o.occupied_rooms), double(o.total_rooms));
    figure(o.total_beds, "Total beds", [&] { return count_of(db, "SELECT COUNT(*) FROM bed"); });
    figure(o.occupied_beds, "Occupied beds",
           [&] { return count_of(db, "SELECT COUNT(*) FROM bed WHERE status = 'Occupied'"); });
    o.bed_rate = percent(double(o.occupied_beds), double(o.total_beds));
    return o;
}

// The left join keeps rooms without beds: COUNT(b.bed_id) is then 0 and the rate stays empty,
// which tells "no beds" from "0 percent". Room numbers sort as text, so "10" comes before "2".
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

// The total counts students of every status, so it can be more than active and inactive together.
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
    // Comparing only the first ten characters keeps students created during the last day of the
    // month, whose stored time would otherwise sort after the bare end date.
    t.new_this_month =
        count_of(db, "SELECT COUNT(*) FROM student WHERE substr(created_date, 1, 10) BETWEEN ? AND ?",
                 today.first_of_month().str(), today.last_of_month().str());
    // The CASE has no ELSE, so stays without a checkout give NULL, which AVG ignores. Of four
    // stays, two checked out after 10 and 20 days: the average is 15 and the completion rate 50.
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

// A student with two 'Active' stays appears on two rows. The ids at the end of the ORDER BY settle
// equal names, so consecutive stretches neither repeat nor skip a row while the data stays the
// same.
std::vector<StudentDetail> student_details(SQLite::Database& db, std::size_t offset, std::size_t count) {
    // Walks idx_student_name, the stays of each student in their own index's order: a stretch reads its
    // rows and no more.
    auto q = stretch_of(
        db,
        "SELECT s.student_id, s.full_name, s.college, r.room_number, s.status, a.allocation_id, "
        "substr(a.allocation_date, 1, 10) FROM student s "
        "LEFT JOIN allocation a ON a.student_id = s.student_id AND a.allocation_status = 'Active' "
        "LEFT JOIN room r ON r.room_id = a.room_id ORDER BY s.full_name, s.student_id, a.allocation_id",
        offset, count);
    std::vector<StudentDetail> rows;
    while (q.executeStep()) {
        StudentDetail d;
        d.student_id = text_of(q.getColumn(0));
        d.full_name = text_of(q.getColumn(1));
        d.college = text_of(q.getColumn(2));
        if (util::trim(d.college).empty()) d.college = "Not specified";
        d.room = text_or(q.getColumn(3), "Not assigned");
        d.status = text_of(q.getColumn(4));
        // The allocation id tells whether the join found a stay at all; a stay found with an empty
        // date shows the same text.
        d.allocation_date =
            q.getColumn(5).isNull() ? std::string("Not allocated") : text_or(q.getColumn(6), "Not allocated");
        rows.push_back(std::move(d));
    }
    return rows;
}

std::vector<PaymentHistoryRow> payment_history(SQLite::Database& db, std::size_t offset, std::size_t count) {
    // The left joins keep payments whose allocation or student is missing, and these show
    // "Unknown" as the student. payment_id settles payments created at the same moment, so the
    // order stays fixed from one stretch to the next.
    auto q = stretch_of(db,
                        std::string("SELECT p.invoice_number, s.full_name, substr(p.created_date, 1, 10), ") +
                            TAKEN +
                            ", p.payment_method, p.status, p.payment_type FROM payment p "
                            "LEFT JOIN allocation a ON a.allocation_id = p.allocation_id "
                            "LEFT JOIN student s ON s.student_id = a.student_id "
                            "ORDER BY p.created_date DESC, p.payment_id DESC",
                        offset, count);
    std::vector<PaymentHistoryRow> rows;
    while (q.executeStep()) {
        PaymentHistoryRow r;
        r.invoice_number = text_or(q.getColumn(0), "N/A");
        r.student = q.getColumn(1).isNull() ? "Unknown" : q.getColumn(1).getString();
        r.date = text_or(q.getColumn(2), "Unknown");
        r.amount = q.getColumn(3).isNull() ? 0.0 : q.getColumn(3).getDouble();
        r.method = text_of(q.getColumn(4));
        r.status = text_of(q.getColumn(5));
        r.type = text_of(q.getColumn(6));
        rows.push_back(std::move(r));
    }
    return rows;
}

// Walks the payments once and collects the sums, the method counts and the takings by month
// together. As in financial_figures, a failure is reported in `error` along with whatever was set
// before it.
PaymentFigures payment_figures(SQLite::Database& db) {
    PaymentFigures f;
    try {
        // One read of the table in stored order, the order the database sums in.
        long long paid = 0;      // payments "paid" in any case
        double paid_amount = 0;  // what they took in
        double all_amount = 0;   // what every payment took in
        BillMonthTakings takings;
        TakingsByText by_text(takings);
        std::unordered_map<std::string, long long, TextHash, std::equal_to<>> methods;
        store::RawQuery q(db, std::string("SELECT ") + TAKEN +
                                  ", p.status = 'paid' COLLATE NOCASE, p.payment_method, p.bill_month "
                                  "FROM payment p");
        sqlite3_stmt* const st = q.get();
        while (q.step()) {
            // Tells a payment without any stored amount from one of 0: the first adds no takings
            // entry, though it still counts as a payment and for its method.
            const bool taken = sqlite3_column_type(st, 0) != SQLITE_NULL;
            const double amount = taken ? sqlite3_column_double(st, 0) : 0.0;
            const bool is_paid = sqlite3_column_int(st, 1) == 1;
            if (taken) all_amount += amount;
            if (taken && is_paid) {
                paid_amount += amount;
                by_text.add(bytes_of(st, 3), amount);
            }
            // Counts paid payments even when they have no amount, so they lower the average below:
            // 300 over three paid payments, one without an amount, gives 100.
            if (is_paid) ++paid;
            // A NULL method becomes the empty text and is counted like any other method. The view
            // is used before the next step, which would invalidate it.
            const std::string_view method = bytes_of(st, 2);
            if (const auto it = methods.find(method); it != methods.end())
                ++it->second;
            else
                methods.emplace(std::string(method), 1);
        }
        // The method the most payments carry; of those used equally often, the first by its text.
        const std::pair<const std::string, long long>* top = nullptr;
        // The map has no fixed order, so ties are settled by the text: "Card" and "Cash" with 4
        // each give "Card" on every run.
        for (const auto& m : methods)
            if (!top || m.second > top->second || (m.second == top->second && m.first < top->first)) top = &m;
        f.total_payments = paid;
        f.total_amount = paid_amount;
        f.pending_payments = pending_fee_rows(db);
        // With no amounts at all the divisor becomes 1, so the rate comes out as 0 and not as an
        // undefined 0 / 0.
        const double all = all_amount == 0 ? 1.0 : all_amount;
        f.collection_rate = paid_amount / all * 100.0;
        f.avg_payment = paid > 0 ? paid_amount / double(paid) : 0.0;
        f.most_used_method = top ? top->first : std::string("N/A");
        // Moved only after the last add, because by_text still refers to this list. The caller can
        // hand it to the revenue_by_month that takes takings.
        f.takings = std::move(takings);
    } catch (const std::exception& e) {
        f.error = e.what();
        std::cout << "Error updating payment metrics: " << e.what() << std::endl;
    }
    return f;
}

}  // namespace bunkhold::analytics
