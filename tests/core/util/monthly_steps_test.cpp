/*
 * Checks the dates reached by stepping a month at a time from a first date up to and including a
 * last one. Both ends and the results are handled as text, so a failed case prints readable dates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/date.h"

using bunkhold::util::Date;

namespace {

std::vector<std::string> steps(const std::string& first, const std::string& last) {
    std::vector<std::string> out;
    for (const Date& d : bunkhold::util::monthly_steps(Date::from_string(first), Date::from_string(last)))
        out.push_back(d.str());
    return out;
}

TEST(MonthlySteps, CutBackDaysStayCutBack) {
    struct Case {
        const char* first;
        const char* last;
        std::vector<std::string> expected;
    };
    // Each step counts from the one before, not from the first date: January 31 gives February 28,
    // and that gives March 28, not March 31. A first date after the last gives an empty list.
    const Case cases[] = {
        {"2025-01-31", "2025-04-30", {"2025-01-31", "2025-02-28", "2025-03-28", "2025-04-28"}},
        {"2024-01-31", "2024-03-31", {"2024-01-31", "2024-02-29", "2024-03-29"}},  // leap year
        {"2025-01-15",
         "2025-03-15",
         {"2025-01-15", "2025-02-15", "2025-03-15"}},  // last step equal to the end
        {"2025-01-15", "2025-03-14", {"2025-01-15", "2025-02-15"}},
        {"2024-11-30", "2025-02-01", {"2024-11-30", "2024-12-30", "2025-01-30"}},  // over the year's end
        {"2025-03-05", "2025-03-05", {"2025-03-05"}},
        {"2025-03-06", "2025-03-05", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(steps(c.first, c.last), c.expected) << c.first << " .. " << c.last;
}

}  // namespace
