#pragma once

#include <stdexcept>
#include <string>

namespace bunkhold {

// A failure whose text is worded for the user (core code never shows it; the page does).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace bunkhold
