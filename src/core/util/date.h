#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bunkhold::util {

// A calendar date as the database stores it: text YYYY-MM-DD.
class Date {
public:
    Date() = default;
    Date(int year, unsigned month, unsigned day);
    explicit Date(std::chrono::year_month_day ymd) : ymd_(ymd) {}

    // Accepts YYYY-MM-DD (a time after it is ignored); nullopt when it is not a real date.
    static std::optional<Date> parse(const std::string& text);
    // As parse, but throws std::invalid_argument.
    static Date from_string(const std::string& text);
    static Date today();

    int year() const { return int(ymd_.year()); }
    unsigned month() const { return unsigned(ymd_.month()); }
    unsigned day() const { return unsigned(ymd_.day()); }
    std::chrono::year_month_day ymd() const { return ymd_; }

    std::string str() const;

    Date add_days(long days) const;
    // Whole calendar months; the day is cut back to the target month's last day.
    Date add_months(int months) const;
    // Days from this date to other (positive when other is later).
    long days_until(const Date& other) const;
    Date first_of_month() const;
    Date last_of_month() const;

    static unsigned last_day(int year, unsigned month);

    auto operator<=>(const Date& o) const { return std::chrono::sys_days(ymd_) <=> std::chrono::sys_days(o.ymd_); }
    bool operator==(const Date& o) const { return ymd_ == o.ymd_; }

private:
    std::chrono::year_month_day ymd_{std::chrono::year(1970), std::chrono::January, std::chrono::day(1)};
};

// The one wording for a typed text that is no date; every form and every core function that takes a typed
// date refuses with it.
std::string not_a_date_text(const std::string& text);
// A typed date as exactly YYYY-MM-DD, a real day of the calendar from earliest_typed_date() to
// latest_typed_date(); otherwise throws InputError worded by not_a_date_text, so that nothing is computed or
// written from it. The date fields hold the same range, so a plain text box and a date field agree.
Date typed_date(const std::string& text);
bool is_typed_date(const std::string& text);
// 1752-09-14, the first day of the calendar in use where the date pickers start, and 9999-12-31.
Date earliest_typed_date();
Date latest_typed_date();

// Monthly due dates from `first` through `last` (both included): each step is one calendar month after the
// previous step, so a day once cut back stays there (31 Jan, 28 Feb, 28 Mar, ...). Empty when first > last.
std::vector<Date> monthly_steps(const Date& first, const Date& last);

}  // namespace bunkhold::util
