#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>

#include "util/error.h"

namespace bunkhold::store {

// A text column of a result row, NULL read as empty text.
std::string text_or_empty(const SQLite::Column& column);
std::string text_or_empty(SQLite::Statement& row, int index);
// A real column, NULL read as 0.
double real_or_zero(const SQLite::Column& column);

// A stored amount that does not read as a number; its text names the row.
class BadAmount : public Error {
public:
    using Error::Error;
};

// An amount as stored: a finite number, or text that reads as one in plain notation. A file edited by hand
// or made elsewhere can hold anything there; NULL, a blob and any other text give nothing, so that no
// caller pays or counts them as 0.
std::optional<double> stored_amount(const SQLite::Column& column);

// Shown in a list in place of such an amount, which is never shown as 0.
inline constexpr const char* NOT_A_NUMBER_TEXT = "Not a number";

// The amount, or BadAmount naming `row` ("Monthly fee row 12") and quoting what is stored.
double amount_or_refuse(const SQLite::Column& column, const std::string& row);
// For a listed row: the amount into `amount`, or, when it does not read as a number, the refusal naming the
// row into `error` (the list shows it and the row cannot be paid).
void read_amount_into(double& amount, std::string& error, const SQLite::Column& column,
                      const std::string& row);

// What an amount column holds, as text for a message or a cell (NULL as "NULL"), cut to a readable length.
std::string stored_text(const SQLite::Column& column);

}  // namespace bunkhold::store
