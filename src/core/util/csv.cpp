#include "util/csv.h"

#include <cctype>

#include "util/text.h"

namespace bunkhold::util {

namespace {

bool digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A sign, digits (grouped by commas or not), a fraction, an exponent and a percent sign, each but the digits
// optional: what a spreadsheet reads as a number and never as a formula.
bool plain_number(std::string_view v) {
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < v.size() && (digit(v[i]) || (v[i] == ',' && digits > 0))) digits += digit(v[i++]);
    if (i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && digit(v[i])) ++digits, ++i;
    }
    if (digits == 0 || v[i - 1] == ',') return false;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        const std::size_t from = i;
        while (i < v.size() && digit(v[i])) ++i;
        if (i == from) return false;
    }
    if (i < v.size() && v[i] == '%') ++i;
    return i == v.size();
}

// A lone "-" is the reports' placeholder for an empty value; no spreadsheet runs it.
bool reads_as_formula(std::string_view value) {
    return !value.empty() && value != "-" &&
           std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos && !plain_number(value);
}

// The field quoted when it must be, with the apostrophe (inside the quotes) when asked.
void append_field(std::string& out, std::string_view value, bool apostrophe) {
    const bool quoted = value.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted) out += '"';
    if (apostrophe) out += '\'';
    if (!quoted) {
        out += value;
        return;
    }
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

void append_csv_cell(std::string& out, std::string_view value) {
    // The marks go before the guard judges the cell, so that it judges what the spreadsheet reads.
    const std::string stored = without_direction_marks(value);
    append_field(out, stored, reads_as_formula(stored));
}

void write_csv_cells(std::ostream& out, const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) line += ',';
        append_csv_cell(line, cells[i]);
    }
    line += "\r\n";
    out << line;
}

void append_csv_field(std::string& out, std::string_view value) {
    append_field(out, value, false);
}

std::string csv_field(const std::string& value) {
    std::string out;
    append_csv_field(out, value);
    return out;
}

void write_csv_row(std::ostream& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out << ',';
        out << csv_field(fields[i]);
    }
    out << "\r\n";
}

}  // namespace bunkhold::util
