#pragma once

#include <string>
#include <vector>

namespace bunkhold::settings {

// The compiler that built the program, e.g. "GCC 12.2.0".
std::string compiler_version();

// The six lines of the system information block, each label padded to 19 characters. The first line
// names the toolkit version the program runs on (passed in by the screen that knows it).
std::vector<std::string> system_info_lines(const std::string& toolkit_version);

}  // namespace bunkhold::settings
