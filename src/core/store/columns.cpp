#include "store/columns.h"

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

}  // namespace bunkhold::store
