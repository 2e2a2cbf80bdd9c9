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

}  // namespace bunkhold::util
