#include "analytics/analytics.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <unordered_map>
#include <utility>

#include "charges/charge_engine.h"
#include "util/text.h"

namespace bunkhold::analytics {

namespace {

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

// Every payment as the history lists it, newest first by created_date, the latest payment first among
// equal dates. The table is read once in stored order, without joins, into compact rows that are put in
// order here: tens of thousands of payments sort much faster so than in the database's sorter, and the
// students' names come from one read of the allocations.
void read_history(SQLite::Database& db, const PaymentHistoryVisitor& each_row) {
    std::unordered_map<long long, std::size_t> name_of;  // allocation id -> index in names
    std::vector<std::string> names;
    auto allocations = query(db,
                             "SELECT a.allocation_id, s.full_name FROM allocation a "
                             "JOIN student s ON s.student_id = a.student_id WHERE s.full_name IS NOT NULL");
    while (allocations.executeStep()) {
        name_of.emplace(allocations.getColumn(0).getInt64(), names.size());
        names.push_back(allocations.getColumn(1).getString());
    }

    // Texts of the rows, one after another in one buffer.
    struct Slice {
        std::size_t at = 0, size = 0;
    };
    std::string texts;
    const auto keep = [&texts](const SQLite::Column& c) {
        const auto* bytes = static_cast<const char*>(c.getBlob());
        Slice s{texts.size(), std::size_t(c.getBytes())};
        texts.append(bytes ? bytes : "", s.size);
        return s;
    };
    const auto view = [&texts](const Slice& s) { return std::string_view(texts).substr(s.at, s.size); };
    struct Row {
        long long payment_id = 0;
        // created_date in the database's order of values: NULL, then numbers, then texts, then blobs.
        int created_rank = 0;
        double created_number = 0;
        Slice created, invoice, date, method, status, type;
        std::size_t name = 0;  // in names; names.size() for none
        double amount = 0;
    };
    std::vector<Row> rows;
    auto q = query(db, std::string("SELECT p.payment_id, p.created_date, p.invoice_number, p.allocation_id, "
                                   "substr(p.created_date, 1, 10), ") +
                           TAKEN + ", p.payment_method, p.status, p.payment_type FROM payment p");
    while (q.executeStep()) {
        Row r;
        r.payment_id = q.getColumn(0).getInt64();
        const SQLite::Column created = q.getColumn(1);
        if (created.isInteger() || created.isFloat()) {
            r.created_rank = 1;
            r.created_number = created.getDouble();
        } else if (!created.isNull()) {
            r.created_rank = created.isText() ? 2 : 3;
            r.created = keep(created);
        }
        r.invoice = keep(q.getColumn(2));
        const SQLite::Column allocation = q.getColumn(3);
        const auto named = allocation.isInteger() ? name_of.find(allocation.getInt64()) : name_of.end();
        r.name = named == name_of.end() ? names.size() : named->second;
        r.date = keep(q.getColumn(4));
        r.amount = q.getColumn(5).isNull() ? 0.0 : q.getColumn(5).getDouble();
        r.method = keep(q.getColumn(6));
        r.status = keep(q.getColumn(7));
        r.type = keep(q.getColumn(8));
        rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end(), [&view](const Row& a, const Row& b) {
        if (a.created_rank != b.created_rank) return a.created_rank > b.created_rank;
        if (a.created_number != b.created_number) return a.created_number > b.created_number;
        if (const int c = view(a.created).compare(view(b.created)); c != 0) return c > 0;
        return a.payment_id > b.payment_id;
    });
    for (const Row& r : rows) {
        PaymentHistoryView v;
        v.invoice_number = view(r.invoice);
        if (v.invoice_number.empty()) v.invoice_number = "N/A";
        v.student = r.name < names.size() ? std::string_view(names[r.name]) : std::string_view("Unknown");
        v.date = view(r.date);
        if (v.date.empty()) v.date = "Unknown";
        v.amount = r.amount;
        v.method = view(r.method);
        v.status = view(r.status);
        v.type = view(r.type);
        each_row(v);
    }
}

}  // namespace

DashboardCards dashboard_cards(SQLite::Database& db) {
    DashboardCards c;
    figure(c.total_revenue, "Total revenue",
           [&] { return real_of(db, "SELECT SUM(amount) FROM monthly_fees WHERE lower(status) = 'paid'"); });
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
    // Summed per stored text first, so only the distinct bill months are read here; read_bill_month
    // ignores case and blanks around, so the text is grouped as stored.
    std::map<std::pair<int, unsigned>, double> taken;
    auto q = query(db, std::string("SELECT p.bill_month, SUM(") + TAKEN +
                           ") FROM payment p WHERE lower(p.status) = 'paid' GROUP BY 1");
    while (q.executeStep())
        if (auto month = read_bill_month(text_of(q.getColumn(0))))
            taken[*month] += q.getColumn(1).isNull() ? 0.0 : q.getColumn(1).getDouble();
    std::vector<MonthRevenue> bars;
    if (to < from) return bars;
    for (util::Date m = from.first_of_month(); m <= to; m = m.add_months(1)) {
        const auto it = taken.find({m.year(), m.month()});
        bars.push_back({charges::MONTHS[m.month() - 1] + " " + std::to_string(m.year()),
                        it == taken.end() ? 0.0 : it->second});
    }
    return bars;
}

BedShares bed_shares(SQLite::Database& db) {
    auto q = query(db, "SELECT COUNT(*), COALESCE(SUM(status = 'Occupied'), 0) FROM bed");
    q.executeStep();
    const long long occupied = q.getColumn(1).getInt64();
    return {occupied, q.getColumn(0).getInt64() - occupied};
}

FinancialFigures financial_figures(SQLite::Database& db, const util::Date& today) {
    FinancialFigures f;
    try {
        // The sums of the fee rows in one pass over them.
        const util::Date last = today.add_months(-1), before_last = today.add_months(-2);
        auto fees = query(db,
                          "SELECT SUM(CASE WHEN status = 'paid' THEN amount END), "
                          "SUM(CASE WHEN status = 'paid' AND month = ? AND year = ? THEN amount END), "
                          "SUM(CASE WHEN status = 'paid' AND month = ? AND year = ? THEN amount END), "
                          "SUM(amount) FROM monthly_fees",
                          charges::MONTHS[last.month() - 1], last.year(),
                          charges::MONTHS[before_last.month() - 1], before_last.year());
        fees.executeStep();
        const auto real_at = [&](int i) {
            return fees.getColumn(i).isNull() ? 0.0 : fees.getColumn(i).getDouble();
        };
        const double revenue = real_at(0);
        const double previous = real_at(1);
        const double before = real_at(2);
        const double billed = real_at(3);
        f.total_revenue = revenue;
        const double expenses = real_of(db, "SELECT SUM(price) FROM expenses");
        f.total_expenses = expenses;
        f.net_profit = revenue - expenses;
        f.revenue_growth = before != 0 ? (previous - before) / before * 100.0 : 0.0;
        const long long months =
            count_of(db, "SELECT COUNT(*) FROM (SELECT DISTINCT month, year FROM monthly_fees)");
        f.avg_monthly_revenue = months > 0 ? revenue / double(months) : 0.0;
        f.collection_rate = billed != 0 ? revenue / billed * 100.0 : 0.0;
        std::vector<RevenueShare> shares;
        auto q = query(
            db,
            "SELECT rt.room_type, SUM(mf.amount) FROM monthly_fees mf "
            "JOIN room r ON r.room_id = mf.room_id JOIN room_type rt ON rt.room_type_id = r.room_type_id "
            "WHERE mf.status = 'paid' GROUP BY rt.room_type ORDER BY 2 DESC, 1");
        while (q.executeStep()) {
            const double amount = q.getColumn(1).getDouble();
            shares.push_back(
                {text_of(q.getColumn(0)), amount, revenue != 0 ? amount / revenue * 100.0 : 0.0});
        }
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

PaymentFigures payment_figures(SQLite::Database& db, const PaymentHistoryVisitor& each_row) {
    PaymentFigures f;
    try {
        auto sums = query(db, std::string("SELECT COALESCE(SUM(lower(p.status) = 'paid'), 0), "
                                          "COALESCE(SUM(CASE WHEN lower(p.status) = 'paid' THEN ") +
                                  TAKEN + " END), 0), SUM(" + TAKEN + ") FROM payment p");
        sums.executeStep();
        const long long count = sums.getColumn(0).getInt64();
        const double amount = sums.getColumn(1).getDouble();
        f.total_payments = count;
        f.total_amount = amount;
        f.pending_payments = pending_fee_rows(db);
        double all = sums.getColumn(2).isNull() ? 0.0 : sums.getColumn(2).getDouble();
        if (all == 0) all = 1;
        f.collection_rate = amount / all * 100.0;
        f.avg_payment = count > 0 ? amount / double(count) : 0.0;
        auto method = query(db,
                            "SELECT payment_method FROM payment GROUP BY payment_method "
                            "ORDER BY COUNT(*) DESC, payment_method LIMIT 1");
        f.most_used_method = method.executeStep() ? text_of(method.getColumn(0)) : std::string("N/A");
        std::vector<PaymentHistoryRow> history;
        read_history(db, [&](const PaymentHistoryView& r) {
            if (each_row)
                each_row(r);
            else
                history.push_back({std::string(r.invoice_number), std::string(r.student), std::string(r.date),
                                   r.amount, std::string(r.method), std::string(r.status),
                                   std::string(r.type)});
        });
        f.history = std::move(history);
    } catch (const std::exception& e) {
        f.error = e.what();
        std::cout << "Error updating payment metrics: " << e.what() << std::endl;
    }
    return f;
}

}  // namespace bunkhold::analytics
