#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bunkhold::util {

// One CSV field, quoted when it holds a separator, a quote or a line break.
std::string csv_field(const std::string& value);
void write_csv_row(std::ostream& out, const std::vector<std::string>& fields);

}  // namespace bunkhold::util
