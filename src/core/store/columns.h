#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace bunkhold::store {

// A text column of a result row, NULL read as empty text.
std::string text_or_empty(const SQLite::Column& column);
std::string text_or_empty(SQLite::Statement& row, int index);
// A real column, NULL read as 0.
double real_or_zero(const SQLite::Column& column);

}  // namespace bunkhold::store
