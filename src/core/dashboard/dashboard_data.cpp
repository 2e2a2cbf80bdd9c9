/*
 * Turns the hostel database into the figures, lists and alerts of a dashboard. The compute_
 * functions run the SQL on a connection they are given and let most errors out. The get_ functions
 * wrap them, opening a connection when the caller has none and turning a failure into a printed
 * line and a fallback value. Alerts build on metrics: compute_metrics has to run first, and its
 * result is passed to compute_alerts, whose lists filter_alerts_for_role can then cut down. Dates
 * are handled as year-month-day text throughout, so plain text comparison puts them in time order.
 */
#include "dashboard/dashboard_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>

#include "session/currency.h"
#include "store/db.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::dashboard {

namespace {

// Indexed by month number less one, so January is entry 0.
const char* const MONTH_ABBREVIATIONS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The amount a payment took in: after discount, else the amount itself.
const char* const PAYMENT_TAKEN = "COALESCE(NULLIF(amount_with_discount, ''), total_amount)";

// Kept as text because they are bound to SQL and compared with stored dates as strings. With today
// at 2024-03-30, month is 2024-03, plus3 is 2024-04-02 and minus7 is 2024-03-23.
struct Days {
    std::string today, month, plus3, plus7, minus7;
};

// A stored date or timestamp matched by its day or its month (the text bound to parameter `p`): the
// database's date function decides, behind a comparison of the text's start that an index serves and that
// every text in year-month-day form with that day or month passes.
std::string on_day(const std::string& column, int p) {
    // A numbered parameter may appear several times and still needs one bind. The upper bound
    // works because '~' sorts after a space, 'T' and the digits: for 2024-03-05, the text
    // "2024-03-05 23:59:59" is below "2024-03-05~", while "2024-03-06" is above it.
    const std::string v = "?" + std::to_string(p);
    return "(" + column + " >= " + v + " AND " + column + " < " + v + " || '~' AND date(" + column +
           ") = " + v + ")";
}
std::string in_month(const std::string& column, int p) {
    // Same bounds as on_day with a seven-character key: "2024-03-31 10:00" lies below "2024-03~"
    // because '-' sorts before '~', and "2024-04-01" lies above it.
    const std::string v = "?" + std::to_string(p);
    return "(" + column + " >= " + v + " AND " + column + " < " + v + " || '~' AND strftime('%Y-%m', " +
           column + ") = " + v + ")";
}

// Takes the date once and derives all five texts from it, so one result cannot mix two days when
// midnight passes during the call.
Days reference_days() {
    const util::Date t = util::Date::today();
    const std::string today = t.str();
    return {today, today.substr(0, 7), t.add_days(3).str(), t.add_days(7).str(), t.add_days(-7).str()};
}

// SUM over no rows gives NULL in SQL, not 0, so an empty table has to be turned into zero here.
long long whole_of(const SQLite::Column& c) {
    return c.isNull() ? 0 : c.getInt64();
}
double real_of(const SQLite::Column& c) {
    return c.isNull() ? 0.0 : c.getDouble();
}
std::string text_of(const SQLite::Column& c) {
    return c.isNull() ? std::string() : c.getString();
}

// A zero whole returns the default Rate, which stays apart from a real 0 percent. Otherwise the
// percentage is rounded once, here: 37 of 48 is 77.083, stored as 77.1.
Rate rate_of(double part, double whole) {
    if (whole == 0) return {};
    return {round_one_decimal(part / whole * 100.0), true};
}

// A Python-style quoted string, as the log texts show list entries.
std::string quoted(const std::string& s) {
    // Single quotes are the normal choice; double quotes are used only when the text holds a
    // single quote and no double one. So it's becomes "it's" without escaping, while a text with
    // both kinds keeps single quotes outside and escapes the single ones inside.
    const bool has_single = s.find('\'') != std::string::npos;
    const bool has_double = s.find('"') != std::string::npos;
    const char q = has_single && !has_double ? '"' : '\'';
    std::string out(1, q);
    for (char c : s) {
        if (c == '\\' || c == q) out += '\\';
        // A line break is written as a backslash and n, so that it does not split the log line;
        // the continue keeps the raw character from being added as well.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += q;
    return out;
}

// Each entry goes through quoted, so a comma inside an entry cannot be taken for a separator. An
// empty list gives "[]".
std::string list_text(const std::vector<std::string>& lines) {
    std::vector<std::string> parts;
    parts.reserve(lines.size());
    for (const auto& l : lines) parts.push_back(quoted(l));
    return "[" + util::join(parts, ", ") + "]";
}

std::string money(double amount) {
    return util::money(session::get_currency(), amount);
}

// Runs one read on the caller's connection, or on one of its own when given none; a failure is printed
// with its tag and gives the fallback.
template <class T>
T read_or(SQLite::Database* db, const char* name, T fallback,
          const std::function<T(SQLite::Database&)>& read) {
    // Opening the connection is inside the try too, so a database that cannot be opened also ends
    // in the fallback. The result is returned by value before the function's own connection
    // closes, so T must not hold anything that refers to the connection.
    try {
        if (db) return read(*db);
        SQLite::Database own = store::connect_db();
        return read(own);
    } catch (const std::exception& e) {
        std::cout << "[dashboard " << name << " ERROR] " << e.what() << std::endl;
    } catch (...) {
        std::cout << "[dashboard " << name << " ERROR] unknown error" << std::endl;
    }
    return fallback;
}

}  // namespace

// Cuts the stamp out by fixed positions, so it depends on the exact layout of now_local:
// "2024-03-05 14:07:09" gives "05 Mar 2024  14:07", without the seconds.
std::string build_stamp() {
    const std::string t = util::now_local();  // YYYY-MM-DD HH:MM:SS
    const int month = (t[5] - '0') * 10 + (t[6] - '0');
    return t.substr(8, 2) + " " + MONTH_ABBREVIATIONS[month - 1] + " " + t.substr(0, 4) + "  " +
           t.substr(11, 5);
}

// Splits the beds by status in a fixed order. The first three wedges are present even at zero.
// Shares are rounded one by one, so they need not add up to exactly 100: three equal parts show
// 33.3 each.
std::vector<PieWedge> occupancy_wedges(const Metrics& m) {
    const double whole = double(m.total_beds);
    std::vector<PieWedge> wedges;
    const auto add = [&](util::BedStatus status, long long beds) {
        wedges.push_back({status, util::bed_status_text(status), beds, rate_of(double(beds), whole)});
    };
    add(util::BedStatus::Occupied, m.occupied_beds);
    add(util::BedStatus::Booked, m.booked_beds);
    add(util::BedStatus::Available, m.available_beds);
    // Beds counted in the total but in none of the three named statuses. With 20 beds, 12
    // occupied, 3 booked and 4 available, 1 is left and gets a wedge of 5.0 percent; with none
    // left there is no fourth wedge.
    const long long rest = m.total_beds - m.occupied_beds - m.booked_beds - m.available_beds;
    if (rest > 0) add(util::BedStatus::OutOfOrder, rest);
    return wedges;
}

// Revenue and expense share one axis, so the highest of both sets its range. The search starts at
// 0, which is also what an empty list passes on.
util::AmountAxis revenue_trend_axis(const std::vector<TrendMonth>& months) {
    double highest = 0;
    for (const TrendMonth& t : months) highest = std::max({highest, t.revenue, t.expense});
    return util::whole_number_axis(highest);
}

// An undefined rate reads "0" and a true zero reads "0.0", so the text still tells the two apart.
std::string Rate::text() const {
    return defined ? util::fixed_text(value, 1) : "0";
}

double round_one_decimal(double value) {
    // The shortest correctly rounded text, read back: ties at the exact binary value go to the even digit.
    const std::string text = util::fixed_text(value, 1);
    double out = 0;
    // from_chars ignores the locale, so a decimal comma in the user's settings cannot cut the
    // number short. If nothing could be read, out would keep its 0.
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

// A tie goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
long long round_half_even(double value) {
    return std::llrint(value);
}  // the default mode: ties to even

// Monthly and daily fees are pooled before dividing, not averaged as two rates. Paid 9000 and 500
// against unpaid 2000 and 500 is 9500 of 12000, or 79.2. With no paid or unpaid amounts the rate
// is undefined.
Rate FeeSummary::collection_rate() const {
    return rate_of(monthly_paid + daily_paid, monthly_paid + monthly_unpaid + daily_paid + daily_unpaid);
}

// Writes the metrics as one dictionary-like line for a log. The order of the entries in the array
// is the order in the text, and a new field of Metrics appears only once it is added here.
std::string metrics_text(const Metrics& m) {
    const auto n = [](long long v) { return std::to_string(v); };
    const auto r = [](double v) { return util::real_text(v); };
    const std::pair<const char*, std::string> figures[] = {
        {"total_students", n(m.total_students)},
        {"active_students", n(m.active_students)},
        {"inactive_students", n(m.inactive_students)},
        {"checked_out_students", n(m.checked_out_students)},
        {"total_rooms", n(m.total_rooms)},
        {"total_beds", n(m.total_beds)},
        {"occupied_beds", n(m.occupied_beds)},
        {"booked_beds", n(m.booked_beds)},
        {"available_beds", n(m.available_beds)},
        {"occupancy_rate", m.occupancy_rate.text()},
        {"active_allocations", n(m.active_allocations)},
        {"full_rooms", n(m.full_rooms)},
        {"available_rooms", n(m.available_rooms)},
        {"advance_bookings", n(m.advance_bookings)},
        {"paid_bookings", n(m.paid_bookings)},
        {"advance_collected", r(m.advance_collected)},
        {"pending_payments", n(m.pending_payments)},
        {"unpaid_fee_amount", r(m.unpaid_fee_amount)},
        {"monthly_revenue", r(m.monthly_revenue)},
        {"total_collected", r(m.total_collected)},
        {"monthly_expenses", r(m.monthly_expenses)},
        {"security_fee", r(m.security_fee)},
        {"total_deposits", r(m.total_deposits)},
        {"charges_paid", r(m.charges_paid)},
        {"total_bookings", n(m.total_bookings)},
        {"today_collection", r(m.today_collection)},
        {"today_allocation", n(m.today_allocation)},
        {"today_booking", n(m.today_booking)},
        {"today_checkout", n(m.today_checkout)},
    };
    std::vector<std::string> parts;
    for (const auto& [name, value] : figures) parts.push_back("'" + std::string(name) + "': " + value);
    return "{" + util::join(parts, ", ") + "}";
}

std::string activities_text(const Activities& a) {
    return "{'recent_allocations': " + list_text(a.recent_allocations) +
           ", 'recent_payments': " + list_text(a.recent_payments) +
           ", 'upcoming_checkouts': " + list_text(a.upcoming_checkouts) +
           ", 'recent_bookings': " + list_text(a.recent_bookings) + "}";
}

// Fills Metrics block by block; the braces end each statement before the next one starts. Some
// later blocks add to figures set by earlier ones, so their order matters. The reads are separate
// statements and describe one single moment only if the caller holds a transaction. Apart from the
// charge bills, a failing read throws out of the function.
Metrics compute_metrics(SQLite::Database& db) {
    const Days d = reference_days();
    Metrics m;
    {
        // In SQLite a comparison yields 1 or 0, so SUM over it counts the matching rows, and a
        // NULL status is skipped. Here the status must match in exact case, unlike the booking
        // queries, which lower it first.
        SQLite::Statement q(db,
                            "SELECT COUNT(*), SUM(status = 'Active'), SUM(status = 'Inactive'), "
                            "SUM(status = 'Checked out') FROM student");
        q.executeStep();
        m.total_students = whole_of(q.getColumn(0));
        m.active_students = whole_of(q.getColumn(1));
        m.inactive_students = whole_of(q.getColumn(2));
        m.checked_out_students = whole_of(q.getColumn(3));
    }
    {
        SQLite::Statement q(db, "SELECT COUNT(*) FROM room");
        q.executeStep();
        m.total_rooms = whole_of(q.getColumn(0));
    }
    {
        // A bed with any other status counts only in the total, and that difference is what
        // occupancy_wedges shows as its last wedge.
        SQLite::Statement q(db,
                            "SELECT COUNT(*), SUM(status = 'Occupied'), SUM(status = 'Booked'), "
                            "SUM(status = 'Available') FROM bed");
        q.executeStep();
        m.total_beds = whole_of(q.getColumn(0));
        m.occupied_beds = whole_of(q.getColumn(1));
        m.booked_beds = whole_of(q.getColumn(2));
        m.available_beds = whole_of(q.getColumn(3));
    }
    m.occupancy_rate = rate_of(double(m.occupied_beds), double(m.total_beds));
    {
        // The one bound date serves both ?1 places. Deposits are summed over every allocation,
        // ended ones included, and today's allocations and check-outs are also counted whatever
        // the status.
        SQLite::Statement q(db,
                            "SELECT SUM(allocation_status = 'Active'), COALESCE(SUM(security_deposit), 0), "
                            "SUM(date(allocation_date) = ?1), "
                            "SUM(checkout_date IS NOT NULL AND date(checkout_date) = ?1) FROM allocation");
        q.bind(1, d.today);
        q.executeStep();
        m.active_allocations = whole_of(q.getColumn(0));
        m.security_fee = real_of(q.getColumn(1));
        m.today_allocation = whole_of(q.getColumn(2));
        m.today_checkout = whole_of(q.getColumn(3));
    }
    {
        // Groups the beds by room and keeps the rooms where every bed is occupied, so a single
        // booked or free bed makes a room not full. The join leaves out beds whose room no longer
        // exists, which keeps the count within total_rooms.
        SQLite::Statement q(db,
                            "SELECT COUNT(*) FROM (SELECT b.room_id FROM bed b JOIN room r ON r.room_id = "
                            "b.room_id GROUP BY b.room_id "
                            "HAVING SUM(CASE WHEN b.status = 'Occupied' THEN 1 ELSE 0 END) = COUNT(*))");
        q.executeStep();
        m.full_rooms = whole_of(q.getColumn(0));
    }
    // A room without beds forms no group above and is therefore counted as available: 10 rooms
    // with 3 full give 7, any bedless ones among them.
    m.available_rooms = m.total_rooms - m.full_rooms;
    {
        // The CASE has no ELSE, so rows that are not active give NULL, which SUM skips. The count
        // for today takes every status, so a booking made and cancelled on the same day is still
        // in it.
        SQLite::Statement q(db,
                            "SELECT SUM(lower(status) = 'active'), "
                            "SUM(lower(status) = 'active' AND advance_amount > 0), "
                            "COALESCE(SUM(CASE WHEN lower(status) = 'active' THEN advance_amount END), 0), "
                            "SUM(date(created_date) = ?) FROM quick_booking");
        q.bind(1, d.today);
        q.executeStep();
        m.advance_bookings = whole_of(q.getColumn(0));
        m.paid_bookings = whole_of(q.getColumn(1));
        m.advance_collected = real_of(q.getColumn(2));
        m.today_booking = whole_of(q.getColumn(3));
    }
    m.total_bookings = m.advance_bookings;
    {
        // UNION ALL keeps equal rows. A plain UNION would merge two unpaid fees of 500 into one
        // and lower both the count and the sum.
        SQLite::Statement q(
            db,
            "SELECT COUNT(*), COALESCE(SUM(amount), 0) FROM ("
            "SELECT amount FROM monthly_fees WHERE status = 'unpaid' COLLATE NOCASE UNION ALL "
            "SELECT amount FROM daily_fees WHERE status = 'unpaid' COLLATE NOCASE)");
        q.executeStep();
        m.pending_payments = whole_of(q.getColumn(0));
        m.unpaid_fee_amount = real_of(q.getColumn(1));
    }
    {
        // The month's and the day's takings each read their range of idx_payment_created; only the total
        // reads every payment.
        const auto taken = [&](const std::string& where, const std::string& key) {
            SQLite::Statement q(
                db, "SELECT COALESCE(SUM(" + std::string(PAYMENT_TAKEN) + "), 0) FROM payment" + where);
            // The total has no WHERE and so no parameter; binding one there would throw.
            if (!key.empty()) q.bind(1, key);
            q.executeStep();
            return real_of(q.getColumn(0));
        };
        // These three are assigned here and raised by the charge bills further down, so this block
        // has to stay ahead of that one.
        m.monthly_revenue = taken(" WHERE " + in_month("created_date", 1), d.month);
        m.total_collected = taken("", {});
        m.today_collection = taken(" WHERE " + on_day("created_date", 1), d.today);
    }
    {
        // strftime gives NULL for a text it cannot read as a date, and such an expense then falls
        // outside the month.
        SQLite::Statement q(db,
                            "SELECT COALESCE(SUM(price), 0) FROM expenses "
                            "WHERE strftime('%Y-%m', created_date) = ?");
        q.bind(1, d.month);
        q.executeStep();
        m.monthly_expenses = real_of(q.getColumn(0));
    }
    {
        SQLite::Statement q(db, "SELECT COUNT(*) FROM booking WHERE date(created_date) = ?");
        q.bind(1, d.today);
        q.executeStep();
        // Adds to the number already set from quick_booking, so today_booking covers both tables
        // and this must run after that block.
        m.today_booking += whole_of(q.getColumn(0));
    }
    // Older files may lack the charge tables; the bills then simply add nothing.
    try {
        // charges_paid takes every paid bill, but the takings get only bills without a payment id,
        // since a linked one belongs to a row of the payment table summed above. Paid bills of 300
        // linked and 200 unlinked give charges_paid 500 and raise total_collected by 200.
        SQLite::Statement q(db,
                            "SELECT COALESCE(SUM(amount), 0), "
                            "COALESCE(SUM(CASE WHEN unlinked THEN amount END), 0), "
                            "COALESCE(SUM(CASE WHEN unlinked AND strftime('%Y-%m', created_date) = ? "
                            "THEN amount END), 0), "
                            "COALESCE(SUM(CASE WHEN unlinked AND date(created_date) = ? THEN amount END), 0) "
                            "FROM (SELECT amount, created_date, "
                            "(payment_id IS NULL OR payment_id = 0) AS unlinked "
                            "FROM charge_bills WHERE status = 'paid' COLLATE NOCASE)");
        q.bind(1, d.month);
        q.bind(2, d.today);
        q.executeStep();
        // By now the statement has been prepared and has run, so a missing table has already
        // thrown and the figures above remain as they were, with no half-added amounts.
        m.charges_paid = real_of(q.getColumn(0));
        m.total_collected += real_of(q.getColumn(1));
        m.monthly_revenue += real_of(q.getColumn(2));
        m.today_collection += real_of(q.getColumn(3));
    } catch (const SQLite::Exception& e) {
        std::cout << "[dashboard charge bills] " << e.what() << std::endl;
    }
    m.total_deposits = m.security_fee + m.advance_collected;
    return m;
}

// Sums paid and unpaid amounts for both tables with one shared query. Rows with another status,
// such as cancelled, fall on neither side and so stay out of the collection rate.
FeeSummary compute_fee_summary(SQLite::Database& db) {
    // One pass over each fee table.
    const auto sums = [&](const char* table) {
        // A table name cannot be a bound parameter, so it is joined into the text; the two callers
        // below pass fixed names.
        SQLite::Statement q(db,
                            std::string("SELECT COALESCE(SUM(CASE WHEN status = 'paid' COLLATE NOCASE THEN "
                                        "amount END), 0), COALESCE(SUM(CASE WHEN status = 'unpaid' COLLATE "
                                        "NOCASE THEN amount END), 0) FROM ") +
                                table);
        q.executeStep();
        return std::pair{real_of(q.getColumn(0)), real_of(q.getColumn(1))};
    };
    const auto [monthly_paid, monthly_unpaid] = sums("monthly_fees");
    const auto [daily_paid, daily_unpaid] = sums("daily_fees");
    return {monthly_paid, monthly_unpaid, daily_paid, daily_unpaid};
}

// Active bookings only, whatever the case of the status. Bookings without a type form one group of
// their own, with an empty name.
std::vector<BookingTypeRow> compute_booking_breakdown(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT booking_type, COUNT(*), COALESCE(SUM(advance_paid), 0) FROM booking "
                        "WHERE lower(booking_status) = 'active' GROUP BY booking_type ORDER BY booking_type");
    std::vector<BookingTypeRow> out;
    while (q.executeStep())
        out.push_back({text_of(q.getColumn(0)), whole_of(q.getColumn(1)), real_of(q.getColumn(2))});
    return out;
}

// Returns the same two rows in the same order even for an empty table, where both sums are NULL
// and read as 0.
std::vector<BookingStatusCount> compute_booking_status_counts(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT SUM(lower(booking_status) = 'active'), SUM(lower(booking_status) = "
                        "'cancelled') FROM booking");
    q.executeStep();
    return {{"Active Bookings", whole_of(q.getColumn(0))}, {"Cancelled Bookings", whole_of(q.getColumn(1))}};
}

// The inner join on bed leaves out rooms without beds, while a room without a type stays and shows
// a dash. More occupied beds come first, then the fuller room, then the lower id: 4 of 4 stands
// before 4 of 6, and both before 3 of 3. The factor 1.0 forces a real division, as whole numbers
// would give 0 for every room that is not full.
std::vector<TopRoom> compute_top_rooms(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT r.room_number, COALESCE(rt.room_type, '—'), COUNT(*) AS beds, "
                        "SUM(CASE WHEN b.status = 'Occupied' THEN 1 ELSE 0 END) AS occ "
                        "FROM room r JOIN bed b ON b.room_id = r.room_id "
                        "LEFT JOIN room_type rt ON rt.room_type_id = r.room_type_id "
                        "GROUP BY r.room_id ORDER BY occ DESC, occ * 1.0 / beds DESC, r.room_id LIMIT ?");
    q.bind(1, TOP_ROOMS_SHOWN);
    std::vector<TopRoom> out;
    while (q.executeStep()) {
        TopRoom t{text_of(q.getColumn(0)), text_of(q.getColumn(1)), whole_of(q.getColumn(2)),
                  whole_of(q.getColumn(3)), 0};
        // Rounded to a whole percent with ties to even: 1 of 8 is 12.5 and shows 12, 3 of 8 is
        // 37.5 and shows 38.
        t.pct = t.total ? round_half_even(double(t.occ) / double(t.total) * 100.0) : 0;
        out.push_back(t);
    }
    return out;
}

// Lays out the six months first and then fills them from two grouped queries, so a month without
// payments or expenses still has its entry.
std::vector<TrendMonth> compute_revenue_trend(SQLite::Database& db) {
    const util::Date today = util::Date::today();
    std::vector<TrendMonth> out;
    std::map<std::string, std::size_t> index;  // "YYYY-MM" to its entry
    // Runs from five months back to the current one, so the entries stand oldest first. The key
    // 2024-03 gets the label "Mar 24".
    for (int back = 5; back >= 0; --back) {
        const util::Date d = today.add_months(-back);
        const std::string year = std::to_string(d.year());
        index[d.str().substr(0, 7)] = out.size();
        out.push_back({std::string(MONTH_ABBREVIATIONS[d.month() - 1]) + " " + year.substr(year.size() - 2)});
    }
    // The map is sorted by key, and year-month text sorts by time, so its first and last keys are
    // the earliest and the latest month, also across a new year.
    const std::string first = index.begin()->first, last = index.rbegin()->first;
    // The pointer to member lets the same loop fill either revenue or expense. Both queries must
    // return the month first and the sum second, and take the earliest month as parameter 1 and
    // the latest as 2.
    const auto add = [&](const std::string& sql, double TrendMonth::*field) {
        SQLite::Statement q(db, sql);
        q.bind(1, first);
        q.bind(2, last);
        while (q.executeStep()) {
            // Uses find because indexing the map would insert an unknown month at position 0 and
            // overwrite the oldest entry.
            auto it = index.find(text_of(q.getColumn(0)));
            if (it != index.end()) out[it->second].*field = real_of(q.getColumn(1));
        }
    };
    // The first two conditions narrow the rows by plain text, as in in_month, and strftime then
    // decides the month itself.
    add(std::string("SELECT strftime('%Y-%m', created_date) AS ym, COALESCE(SUM(") + PAYMENT_TAKEN +
            "), 0) FROM payment WHERE created_date >= ?1 AND created_date < ?2 || '~' "
            "AND strftime('%Y-%m', created_date) BETWEEN ?1 AND ?2 GROUP BY ym",
        &TrendMonth::revenue);
    add("SELECT strftime('%Y-%m', created_date) AS ym, COALESCE(SUM(price), 0) FROM expenses "
        "WHERE strftime('%Y-%m', created_date) BETWEEN ? AND ? GROUP BY ym",
        &TrendMonth::expense);
    return out;
}

// Sorts alerts into critical, warnings and info, using both fresh queries and the metrics handed
// in, so those should come from the same refresh. Errors from the reads do not leave the function;
// they become an entry in the info list.
Alerts compute_alerts(SQLite::Database& db, const Metrics& m) {
    const Days d = reference_days();
    Alerts a;
    try {
        // Rules on expected check-outs: overdue (critical), within 3 days (warning), 4 to 7 days (info),
        // from one pass over the active stays due by day +7, earliest first.
        std::vector<Alert> soon, later;
        {
            // A stay without an expected date fails the comparison, since NULL is never <=
            // anything, and so raises no alert.
            SQLite::Statement q(db,
                                "SELECT s.full_name, a.expected_checkout_date FROM allocation a "
                                "JOIN student s ON s.student_id = a.student_id "
                                "WHERE a.allocation_status = 'Active' AND a.expected_checkout_date <= ? "
                                "ORDER BY a.expected_checkout_date, a.allocation_id");
            q.bind(1, d.plus7);
            while (q.executeStep()) {
                const std::string name = text_of(q.getColumn(0)), due = text_of(q.getColumn(1));
                // With today at 2024-03-10, a stay due on the 9th is overdue, the 10th to the 13th
                // goes to soon, and the 14th to the 17th to later. A stay due today is not overdue
                // yet.
                if (due < d.today)
                    a.critical.push_back({"Overdue checkout: " + name, "Was due on " + due});
                else if (due <= d.plus3)
                    soon.push_back({"Checkout in ≤3 days: " + name, "Expected: " + due});
                else
                    later.push_back({"Checkout in 4–7 days: " + name, "Expected: " + due});
            }
        }
        {
            // Adds up unpaid monthly fees per student and keeps the largest sums. The limit
            // applies to the student's total, not to single rows, and a total exactly at the limit
            // raises nothing.
            SQLite::Statement q(
                db,
                "SELECT s.full_name, SUM(f.amount) AS owed FROM monthly_fees f "
                "JOIN student s ON s.student_id = f.student_id "
                "WHERE f.status = 'unpaid' COLLATE NOCASE GROUP BY f.student_id HAVING owed > ? "
                "ORDER BY owed DESC, f.student_id LIMIT ?");
            q.bind(1, HIGH_UNPAID_LIMIT);
            q.bind(2, static_cast<int>(HIGH_UNPAID_SHOWN));
            while (q.executeStep())
                a.critical.push_back({"High unpaid fee: " + text_of(q.getColumn(0)),
                                      money(real_of(q.getColumn(1))) + " outstanding"});
        }
        // The move replaces the whole list, so it must come before anything is pushed into
        // warnings; the same holds for info below.
        a.warnings = std::move(soon);
        if (m.available_beds > HIGH_VACANCY_BEDS)
            a.warnings.push_back({"High vacancy: " + std::to_string(m.available_beds) + " beds available",
                                  "Consider marketing or reducing room rates"});
        if (m.pending_payments > 0)
            a.warnings.push_back({std::to_string(m.pending_payments) + " unpaid fee record(s)",
                                  "Total outstanding: " + money(m.unpaid_fee_amount)});
        {
            // The age test compares text. With minus7 at 2024-03-03, a booking stamped "2024-03-02
            // 18:00" counts, but "2024-03-03 09:00" does not, because the longer text sorts after
            // the bare date. The expiry range includes both today and day +7.
            SQLite::Statement q(db,
                                "SELECT SUM(created_date <= ?1), SUM(expected_checkout BETWEEN ?2 AND ?3) "
                                "FROM booking WHERE lower(booking_status) = 'active'");
            q.bind(1, d.minus7);
            q.bind(2, d.today);
            q.bind(3, d.plus7);
            q.executeStep();
            if (const long long old = whole_of(q.getColumn(0)); old > 0)
                a.warnings.push_back({std::to_string(old) + " booking(s) awaiting allocation >7 days",
                                      "Review Booking Management"});
            if (const long long expiring = whole_of(q.getColumn(1)); expiring > 0)
                a.warnings.push_back({std::to_string(expiring) + " booking(s) expiring within 7 days",
                                      "Convert to allocation or extend booking"});
        }
        a.info = std::move(later);
        const double occ = m.occupancy_rate.value;
        // Tests the rounded rate, so 49.96 has become 50.0 and is not low. From 50 up to but not
        // including 90 no occupancy line is added.
        if (occ < 50)
            a.info.push_back({"Occupancy is low at " + m.occupancy_rate.text() + "%",
                              "Below 50% — consider promotional offers"});
        else if (occ >= 90)
            a.info.push_back(
                {"Near-full occupancy: " + m.occupancy_rate.text() + "%", "Only a few beds remain"});
        if (m.total_bookings > 0)
            a.info.push_back({std::to_string(m.total_bookings) + " active booking(s) pending allocation",
                              "Advance: " + std::to_string(m.advance_bookings) +
                                  "  |  Paid: " + std::to_string(m.paid_bookings)});
    } catch (const std::exception& e) {
        // Entries already placed in the lists stay, and the error text joins them, so a failed
        // read shows up among the alerts.
        std::cout << "[dashboard _get_alerts ERROR] " << e.what() << std::endl;
        a.info.push_back({std::string("Alert fetch error: ") + e.what(), ""});
    }
    return a;
}

// Takes the alerts by value, so the caller's own lists stay complete for another role. Staff lose
// entries from all three lists, Manager only from the critical one, and any other role gets
// everything back.
Alerts filter_alerts_for_role(Alerts alerts, const std::string& role) {
    const auto drop = [](std::vector<Alert>& list, const std::function<bool(const std::string&)>& hit) {
        // The text is lowered before the test, so the words it is compared with must be lower case
        // to match. The remaining entries keep their order.
        std::erase_if(list, [&](const Alert& a) { return hit(util::to_lower(a.text)); });
    };
    if (role == "Staff") {
        const auto financial = [](const std::string& text) {
            for (const char* word : FINANCIAL_KEYWORDS)
                if (text.find(word) != std::string::npos) return true;
            return false;
        };
        drop(alerts.critical, financial);
        drop(alerts.warnings, financial);
        drop(alerts.info, financial);
    } else if (role == "Manager") {
        // Depends on the "High unpaid fee" wording that compute_alerts gives its entries; changing
        // that text there would bring them back for a Manager.
        drop(alerts.critical,
             [](const std::string& text) { return text.find("high unpaid") != std::string::npos; });
    }
    return alerts;
}

// Builds four short lists of ready-made lines, each with its own query and the same length limit.
// The id in each ORDER BY settles rows with equal dates, so the lines do not change places between
// refreshes.
Activities compute_recent_activities(SQLite::Database& db) {
    const Days d = reference_days();
    Activities a;
    const std::string symbol = session::get_currency();
    // Keeps the date part of a timestamp; a shorter or empty text passes through whole.
    const auto first_ten = [](const SQLite::Column& c) { return text_of(c).substr(0, 10); };
    {
        SQLite::Statement q(db,
                            "SELECT s.full_name, r.room_number, a.allocation_date FROM allocation a "
                            "JOIN student s ON s.student_id = a.student_id "
                            "JOIN room r ON r.room_id = a.room_id WHERE a.allocation_status = 'Active' "
                            "ORDER BY a.allocation_date DESC, a.allocation_id DESC LIMIT ?");
        q.bind(1, ACTIVITY_LINES_SHOWN);
        while (q.executeStep())
            a.recent_allocations.push_back(text_of(q.getColumn(0)) + " → Room " + text_of(q.getColumn(1)) +
                                           "  (" + text_of(q.getColumn(2)) + ")");
    }
    {
        // PAYMENT_TAKEN names its columns without a table, so neither allocation nor student may
        // have columns of those names, or SQLite rejects the query as ambiguous. The student is
        // reached through the allocation, so a payment without one is not listed.
        SQLite::Statement q(db, std::string("SELECT s.full_name, ") + PAYMENT_TAKEN +
                                    ", p.status, p.created_date FROM payment p "
                                    "JOIN allocation a ON a.allocation_id = p.allocation_id "
                                    "JOIN student s ON s.student_id = a.student_id "
                                    "ORDER BY p.created_date DESC, p.payment_id DESC LIMIT ?");
        q.bind(1, ACTIVITY_LINES_SHOWN);
        while (q.executeStep())
            a.recent_payments.push_back(text_of(q.getColumn(0)) + "  " +
                                        util::money_whole(symbol, real_of(q.getColumn(1))) + "  [" +
                                        text_of(q.getColumn(2)) + "]  (" + first_ten(q.getColumn(3)) + ")");
    }
    {
        // Both ends of the range count, from today to day +7. Overdue stays are not in this list;
        // compute_alerts reports those.
        SQLite::Statement q(
            db,
            "SELECT s.full_name, a.expected_checkout_date FROM allocation a "
            "JOIN student s ON s.student_id = a.student_id "
            "WHERE a.allocation_status = 'Active' AND a.expected_checkout_date BETWEEN ? AND ? "
            "ORDER BY a.expected_checkout_date, a.allocation_id LIMIT ?");
        q.bind(1, d.today);
        q.bind(2, d.plus7);
        q.bind(3, ACTIVITY_LINES_SHOWN);
        while (q.executeStep())
            a.upcoming_checkouts.push_back(text_of(q.getColumn(0)) + "  —  due " + text_of(q.getColumn(1)));
    }
    {
        SQLite::Statement q(db,
                            "SELECT s.full_name, b.booking_type, b.created_date, b.expected_checkout "
                            "FROM booking b JOIN student s ON s.student_id = b.student_id "
                            "WHERE lower(b.booking_status) = 'active' "
                            "ORDER BY b.created_date DESC, b.booking_id DESC LIMIT ?");
        q.bind(1, ACTIVITY_LINES_SHOWN);
        while (q.executeStep())
            a.recent_bookings.push_back(text_of(q.getColumn(0)) + "  [" + text_of(q.getColumn(1)) + "]  (" +
                                        first_ten(q.getColumn(2)) + ")  → exit " + text_of(q.getColumn(3)));
    }
    return a;
}

// On failure the caller gets a default Metrics, which by itself does not tell a failed read from
// an empty database; the printed line does.
Metrics get_dashboard_metrics(SQLite::Database* db) {
    return read_or<Metrics>(db, "get_dashboard_metrics", {}, compute_metrics);
}

FeeSummary get_fee_summary(SQLite::Database* db) {
    return read_or<FeeSummary>(db, "_get_fee_summary", {}, compute_fee_summary);
}

std::vector<BookingTypeRow> get_booking_breakdown(SQLite::Database* db) {
    return read_or<std::vector<BookingTypeRow>>(db, "_get_booking_breakdown", {}, compute_booking_breakdown);
}

std::vector<BookingStatusCount> get_booking_status_counts(SQLite::Database* db) {
    return read_or<std::vector<BookingStatusCount>>(db, "_get_booking_status_counts", {},
                                                    compute_booking_status_counts);
}

std::vector<TopRoom> get_top_rooms(SQLite::Database* db) {
    return read_or<std::vector<TopRoom>>(db, "_get_top_rooms", {}, compute_top_rooms);
}

// The fallback has six entries labelled with a dash, as many as a successful read gives, so a
// chart can count on six either way.
std::vector<TrendMonth> get_monthly_revenue_trend(SQLite::Database* db) {
    return read_or<std::vector<TrendMonth>>(db, "_get_monthly_revenue_trend",
                                            std::vector<TrendMonth>(6, {"—"}), compute_revenue_trend);
}

// Does not use read_or, because its fallback has to carry the error text. compute_alerts handles
// the failures of its own queries, so this catch is chiefly for a connection that cannot be
// opened.
Alerts get_alerts(const Metrics& m, SQLite::Database* db) {
    try {
        if (db) return compute_alerts(*db, m);
        SQLite::Database own = store::connect_db();
        return compute_alerts(own, m);
    } catch (const std::exception& e) {
        std::cout << "[dashboard _get_alerts ERROR] " << e.what() << std::endl;
        Alerts a;
        a.info.push_back({std::string("Alert fetch error: ") + e.what(), ""});
        return a;
    }
}

// One failing query discards the lines gathered before it, and the caller gets four empty lists.
Activities get_recent_activities(SQLite::Database* db) {
    return read_or<Activities>(db, "get_recent_activities", {}, compute_recent_activities);
}

}  // namespace bunkhold::dashboard
