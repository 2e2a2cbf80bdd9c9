#pragma once

#include <string>

namespace bunkhold::test {

// Appends one activity-log entry with its own timestamp, written straight to the log file.
void seed_log(const std::string& user, const std::string& action, const std::string& details,
              const std::string& timestamp);

}  // namespace bunkhold::test
