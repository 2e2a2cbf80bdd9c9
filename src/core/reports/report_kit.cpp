/*
 * Runs the SQL of the reports and turns the results into cells, headings and summary entries. Some
 * helpers build SQL fragments with named placeholders, and query later fills these from the
 * request, so such fragments must be run through it. Table results then pass through form_cell,
 * which fixes the type of each cell; column_total relies on that type.
 */
#include "reports/report_kit.h"

#include <cmath>
#include <cstdint>

#include "charges/charge_engine.h"
#include "util/money.h"
#include "util/real_text.h"

namespace bunkhold::reports::kit {

// The match is exact; other text counts as Summary.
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

// Returns a percentage, not a fraction: 3 of 8 gives 37.5.
double ratio(double part, double whole) {
    return whole > 0 ? part / whole * 100.0 : 0.0;
}

// A small negative such as -0.04 would otherwise show as -0.0.
std::string one_decimal(double value) {
    std::string text = util::fixed_text(value, 1);
    return text == "-0.0" ? "0.0" : text;
}

// The first ten characters are the date, so a time on the last day still falls inside the period.
std::string in_period(const std::string& column) {
    return "substr(" + column + ", 1, 10) BETWEEN :start AND :end";
}

// The bare comparisons can use an index on the column, which substr prevents. An end of 2024-01-31
// becomes below 2024-02-01, keeping that whole day.
std::string in_period_indexed(const std::string& column) {
    return "(" + column + " >= :start AND " + column + " < date(:end, '+1 day') AND " + in_period(column) +
           ")";
}

// Without an ELSE, a name not in the list gives null.
std::string month_number(const std::string& column) {
    std::string sql = "CASE " + column;
    for (std::size_t i = 0; i < charges::MONTHS.size(); ++i)
        sql += " WHEN '" + charges::MONTHS[i] + "' THEN " + std::to_string(i + 1);
    return sql + " END";
}

// Tests how the value is stored: the text '12' is not a number here.
std::string is_number(const std::string& column) {
    return "typeof(" + column + ") IN ('integer', 'real')";
}

SQLite::Statement query(const Request& rq, const std::string& sql) {
    SQLite::Statement q(rq.db, sql);
    const std::pair<const char*, const std::string*> named[] = {
        {":start", &rq.start}, {":end", &rq.end}, {":today", &rq.today}, {":now", &rq.now}};
    // Binding a name that the SQL lacks would throw, so only those present are bound.
    for (const auto& [name, value] : named)
        if (q.getIndex(name) > 0) q.bind(name, *value);
    return q;
}

// The step result is not checked, so the SQL must always yield a row.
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

// Stored, Plain and Round1 keep a null as an empty cell; Count, Money and Percent read it as 0.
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

void table(const Request& rq, ReportData& data, const std::string& sql,
           std::initializer_list<Column> columns) {
    // Replaces the headings but appends the rows.
    data.headers.clear();
    for (const auto& c : columns) data.headers.emplace_back(c.heading);
    SQLite::Statement q = query(rq, sql);
    while (q.executeStep()) {
        Row row;
        row.reserve(columns.size());
        int i = 0;
        for (const auto& c : columns) row.push_back(form_cell(rq, q.getColumn(i++), c.form));
        data.rows.push_back(std::move(row));
    }
}

InOutByKey in_out_by_key(const Request& rq, const std::string& inflow, const std::string& outflow) {
    InOutByKey sums;
    const auto add = [&](const std::string& sql, double InOut::*side) {
        each_row(rq, sql, [&](SQLite::Statement& q) {
            // Creates the entry before the null test, so a key with only null amounts still
            // appears.
            InOut& sum = sums[q.getColumn(0).getString()];
            if (const SQLite::Column amount = q.getColumn(1); !amount.isNull())
                sum.*side += amount.getDouble();
        });
    };
    add(inflow, &InOut::in);
    add(outflow, &InOut::out);
    return sums;
}

std::int64_t column_total(const ReportData& data, std::size_t column) {
    std::int64_t total = 0;
    // Throws if a cell is not a whole number, including an empty one.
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
