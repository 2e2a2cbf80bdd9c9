/*
 * Reads result columns whose stored type may differ from the declared one, since SQLite lets a
 * column hold other types. Amounts pass through stored_amount, and the functions above it turn its
 * empty result into an error naming the row.
 */
#include "store/columns.h"

#include <cmath>

#include "util/text.h"

namespace bunkhold::store {

std::string text_or_empty(const SQLite::Column& column) {
    return column.isNull() ? std::string() : column.getString();
}

std::string text_or_empty(SQLite::Statement& row, int index) {
    return text_or_empty(row.getColumn(index));
}

double real_or_zero(const SQLite::Column& column) {
    return column.isNull() ? 0.0 : column.getDouble();
}

std::optional<double> stored_amount(const SQLite::Column& column) {
    if (column.isInteger()) return double(column.getInt64());
    if (column.isFloat()) {
        const double v = column.getDouble();
        // SQLite can store an infinity as a real, and one would spoil every sum it entered.
        if (std::isfinite(v)) return v;
        return std::nullopt;
    }
    if (column.isText()) return util::parse_double(column.getString());
    return std::nullopt;
}

double amount_or_refuse(const SQLite::Column& column, const std::string& row) {
    if (auto v = stored_amount(column)) return *v;
    throw BadAmount(row + " has an amount that is not a number (" + stored_text(column) +
                    "); it cannot be paid or counted until it is corrected.");
}

void read_amount_into(double& amount, std::string& error, const SQLite::Column& column,
                      const std::string& row) {
    // On refusal `amount` keeps its earlier value, and on success `error` is left untouched, so
    // the caller sets both beforehand.
    try {
        amount = amount_or_refuse(column, row);
    } catch (const BadAmount& e) {
        error = e.what();
    }
}

std::string stored_text(const SQLite::Column& column) {
    if (column.isNull()) return "NULL";
    if (column.isBlob()) return "binary data";
    constexpr std::size_t LONGEST = 40;
    std::string text = column.getString();
    if (text.size() > LONGEST) {
        // Cut on a character boundary of the UTF-8 text.
        std::size_t cut = LONGEST;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    // The quotes tell the text 'NULL' from a real NULL, which is returned bare.
    return "'" + text + "'";
}

}  // namespace bunkhold::store
