#pragma once

#include <clocale>
#include <string>

namespace bunkhold::test {

// Switches the C library's number formatting to a comma-decimal locale, as Qt does on such a desktop.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        previous_ = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : {"", "de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
                active_ = true;
                return;
            }
        std::setlocale(LC_NUMERIC, previous_.c_str());
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace bunkhold::test
