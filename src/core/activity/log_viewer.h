#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bunkhold::activity {

inline constexpr const char* ALL_USERS = "All Users";
inline constexpr const char* ALL_ACTIONS = "All Actions";

enum class TimeRange { AllTime, Today, Last7Days, Last30Days, CustomRange };

// The time ranges as the pick list offers them, in order.
inline constexpr const char* TIME_RANGE_LABELS[] = {"All Time", "Today", "Last 7 Days", "Last 30 Days",
                                                    "Custom Range"};

struct LogFilter {
    std::string user = ALL_USERS;      // ALL_USERS or empty: every user
    std::string action = ALL_ACTIONS;  // ALL_ACTIONS or empty: every action
    TimeRange range = TimeRange::AllTime;
    std::string from;  // YYYY-MM-DD, for CustomRange
    std::string to;    // YYYY-MM-DD, for CustomRange; the whole day counts
};

struct LogRow {
    long long log_id = 0;
    std::string user;
    std::string action;
    std::string details;
    std::string timestamp;
};

// The entries that pass every filter, highest id first. The filtering is done by the database.
std::vector<LogRow> query_logs(const LogFilter& filter);

struct LogFilterOptions {
    std::vector<std::string> users;    // distinct non-null users, by character code
    std::vector<std::string> actions;  // distinct non-null actions, by character code
};
LogFilterOptions log_filter_options();

// The rows as CSV (UTF-8, no byte-order mark, CRLF line ends) under the five headings.
std::string logs_csv(const std::vector<LogRow>& rows);

}  // namespace bunkhold::activity
