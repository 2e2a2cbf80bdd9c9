#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/report_data.h"
#include "support/temp_home.h"
#include "util/clock.h"

// A small hostel with a pinned clock (2026-03-20 10:00 local) on which every report is computed. The rows
// are listed in report_fixture.cpp with the figures the reports should draw from them.
namespace bunkhold::test {

inline constexpr const char* REPORT_TODAY = "2026-03-20 10:00:00";
inline constexpr const char* MARCH_START = "2026-03-01";
inline constexpr const char* MARCH_END = "2026-03-31";

class ReportTest : public AppTest {
protected:
    void SetUp() override;

    reports::ReportData run(const std::string& type, const std::string& level = "Summary",
                            const std::string& start = MARCH_START, const std::string& end = MARCH_END);
    // Runs a statement on the hostel's database.
    void exec(const std::string& sql);

    util::ScopedFixedClock clock{REPORT_TODAY};
};

// The record as text: the headings, the rows and the summary, one CSV record a line.
std::string report_text(const reports::ReportData& data);

// A summary value as text (nullopt when the label is missing).
std::optional<std::string> summary_value(const reports::ReportData& data, const std::string& label);
// A cell as text.
std::string cell_text(const reports::Cell& cell);

// Every report type, in the catalogue's order.
std::vector<std::string> all_report_types();
// A test's name for a report type: its letters and digits, every other character as "_".
std::string type_slug(const std::string& type);

}  // namespace bunkhold::test
