#include "reports/report_kit.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string_view>

#include "charges/charge_engine.h"
#include "util/money.h"
#include "util/real_text.h"

namespace bunkhold::reports::kit {

Level parse_level(const std::string& detail_level) {
    if (detail_level == "Executive") return Level::Executive;
    if (detail_level == "Detailed") return Level::Detailed;
    return Level::Summary;
}

std::string Request::money(double amount) const {
    return util::money(symbol, amount);
}

std::string percent(double value) {
    return one_decimal(value) + "%";
}

double ratio(double part, double whole) {
    return whole > 0 ? part / whole * 100.0 : 0.0;
}

std::string one_decimal(double value) {
    std::string text = util::fixed_text(value, 1);
    return text == "-0.0" ? "0.0" : text;
}

std::string in_period(const std::string& column) {
    return "substr(" + column + ", 1, 10) BETWEEN :start AND :end";
}

std::string in_period_indexed(const std::string& column) {
    return "(" + column + " >= :start AND " + column + " < date(:end, '+1 day') AND " + in_period(column) +
           ")";
}

std::string month_number(const std::string& column) {
    std::string sql = "CASE " + column;
    for (std::size_t i = 0; i < charges::MONTHS.size(); ++i)
        sql += " WHEN '" + charges::MONTHS[i] + "' THEN " + std::to_string(i + 1);
    return sql + " END";
}

std::string is_number(const std::string& column) {
    return "typeof(" + column + ") IN ('integer', 'real')";
}

SQLite::Statement query(const Request& rq, const std::string& sql) {
    SQLite::Statement q(rq.db, sql);
    const std::pair<const char*, const std::string*> named[] = {
        {":start", &rq.start}, {":end", &rq.end}, {":today", &rq.today}, {":now", &rq.now}};
    for (const auto& [name, value] : named)
        if (q.getIndex(name) > 0) q.bind(name, *value);
    return q;
}

SQLite::Statement single_row(const Request& rq, const std::string& sql) {
    SQLite::Statement q = query(rq, sql);
    q.executeStep();
    return q;
}

Cell stored(const SQLite::Column& c) {
    if (c.isNull()) return std::monostate{};
    if (c.isInteger()) return std::int64_t(c.getInt64());
    if (c.isFloat()) return c.getDouble();
    return c.getString();
}

Cell plain(const SQLite::Column& c) {
    if (c.isNull()) return std::monostate{};
    return c.getDouble();
}

std::string text_or_empty(const SQLite::Column& c) {
    return c.isNull() ? std::string() : c.getString();
}

Cell form_cell(const Request& rq, const SQLite::Column& c, Form form) {
    switch (form) {
        case Form::Stored:
            return stored(c);
        case Form::Text:
            return text_or_empty(c);
        case Form::Plain:
            return plain(c);
        case Form::Round1:
            if (c.isNull()) return std::monostate{};
            return std::round(c.getDouble() * 10.0) / 10.0;
        case Form::Count:
            return std::int64_t(c.getInt64());
        case Form::Money:
            return rq.money(c.getDouble());
        case Form::Percent:
            return percent(c.getDouble());
    }
    return std::monostate{};
}

namespace {
// Sets the headings and appends one row per result row, column i of the query in form i; `each` sees the
// statement at every row.
template <class F>
void read_table(const Request& rq, ReportData& data, const std::string& sql,
                std::initializer_list<Column> columns, F&& each) {
    data.headers.clear();
    for (const auto& c : columns) data.headers.emplace_back(c.heading);
    SQLite::Statement q = query(rq, sql);
    while (q.executeStep()) {
        Row row;
        row.reserve(columns.size());
        int i = 0;
        for (const auto& c : columns) row.push_back(form_cell(rq, q.getColumn(i++), c.form));
        data.rows.push_back(std::move(row));
        each(q);
    }
}
}  // namespace

void table(const Request& rq, ReportData& data, const std::string& sql,
           std::initializer_list<Column> columns) {
    read_table(rq, data, sql, columns, [](const SQLite::Statement&) {});
}

void table_newest_first(const Request& rq, ReportData& data, const std::string& sql,
                        std::initializer_list<Column> columns, std::size_t date_column) {
    const std::size_t first = data.rows.size();
    // The storage class of each row's date, ranked as SQLite orders them; the value itself is the row's cell.
    std::vector<std::uint8_t> rank;
    const auto number = [](const Cell& c) {
        if (const auto* i = std::get_if<std::int64_t>(&c)) return double(*i);
        if (const auto* d = std::get_if<double>(&c)) return *d;
        return 0.0;
    };
    const auto text = [](const Cell& c) -> std::string_view {
        if (const auto* s = std::get_if<std::string>(&c)) return *s;
        return {};
    };
    // Whether the row at a (counted from `first`) has a later date than the row at b.
    const auto later = [&](std::size_t a, std::size_t b) {
        if (rank[a] != rank[b]) return rank[a] > rank[b];
        const Cell& x = data.rows[first + a][date_column];
        const Cell& y = data.rows[first + b][date_column];
        if (rank[a] == 1) return number(x) > number(y);
        return text(x) > text(y);  // byte by byte, as SQLite compares text and blobs
    };
    // Whether the rows so far are newest first, told as each row arrives while its date is still at hand.
    bool ordered = true;
    read_table(rq, data, sql, columns, [&](const SQLite::Statement& q) {
        switch (q.getColumn(int(date_column)).getType()) {
            case SQLITE_NULL:
                rank.push_back(0);
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                rank.push_back(1);
                break;
            case SQLITE_TEXT:
                rank.push_back(2);
                break;
            default:
                rank.push_back(3);
                break;
        }
        const std::size_t i = rank.size() - 1;
        if (ordered && i > 0) ordered = !later(i, i - 1);
    });
    const std::size_t n = rank.size();
    if (ordered) return;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), later);
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (std::size_t i : order) sorted.push_back(std::move(data.rows[first + i]));
    std::move(sorted.begin(), sorted.end(), data.rows.begin() + std::ptrdiff_t(first));
}

std::int64_t column_total(const ReportData& data, std::size_t column) {
    std::int64_t total = 0;
    for (const auto& row : data.rows) total += std::get<std::int64_t>(row[column]);
    return total;
}

void metric_table(ReportData& data, const Entries& rows) {
    data.headers = {"Metric", "Value"};
    for (const auto& [label, value] : rows) data.rows.push_back({label, to_cell(value)});
}

void add_summary(ReportData& data, const Entries& entries) {
    for (const auto& [label, value] : entries) data.summary.emplace_back(label, value);
}

}  // namespace bunkhold::reports::kit
