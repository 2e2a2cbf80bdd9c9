#pragma once

#include <stdexcept>
#include <string>

namespace bunkhold {

// A failure whose text is worded for the user (core code never shows it; the page does).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A value typed in a form that is refused before anything is written; the form shows it as a warning.
class InputError : public Error {
public:
    using Error::Error;
};

}  // namespace bunkhold
