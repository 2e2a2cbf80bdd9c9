#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace bunkhold::util {

// One CSV field, quoted when it holds a separator, a quote or a line break.
std::string csv_field(const std::string& value);
// The same field added to the end of `out`, for writers that build a large file in pieces.
void append_csv_field(std::string& out, std::string_view value);
void write_csv_row(std::ostream& out, const std::vector<std::string>& fields);

// A cell of a file the user opens in a spreadsheet, quoted as a field and kept text: one that begins with
// "=", "+", "-", "@", a tab or a carriage return and is not a plain number ("-100.00", "+52.7%", "1,250")
// gets a leading apostrophe, so that a name or a note typed into the program is never run as a formula.
// Other cells, the program's money texts ("Rs -100.00") among them, are written as they are. A cell stores
// its characters without the direction marks that only steer how a screen draws it (see
// without_direction_marks): the money text "\u200E\u2067؋\u2069 1.00" is written "؋ 1.00".
void append_csv_cell(std::string& out, std::string_view value);
void write_csv_cells(std::ostream& out, const std::vector<std::string>& cells);

}  // namespace bunkhold::util
