// Every report type written as CSV in each currency shape: the file stores the symbol and the amount, never
// the marks that make a screen draw a right-to-left symbol before the digits.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "core/reports/report_fixture.h"
#include "documents/report_file.h"
#include "session/currency.h"
#include "support/direction_marks.h"
#include "support/file_size_limit.h"
#include "util/csv.h"
#include "util/money.h"
#include "util/paths.h"

namespace bunkhold::test {
namespace {

// Flattens the catalogue's categories into one list of type names, in catalogue order. GoogleTest
// calls it while it registers the tests, before the SetUp of a fixture has run, so it must need
// nothing but the catalogue.
std::vector<std::string> all_types() {
    std::vector<std::string> out;
    for (const auto& category : reports::report_catalogue())
        for (const auto& type : category.types) out.push_back(type);
    return out;
}

// Arabic-script symbols of one and of several letters, and a Latin one.
const char* const SYMBOLS[] = {"؋", "Rs", "د.إ"};

class ReportCsvFile : public ReportTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // The CSV writer does not create a missing folder, so the folder has to be there before
        // the first write.
        std::filesystem::create_directories(util::reports_dir());
    }
    // Writes the record under one fixed name and reads the whole file back, so each call replaces
    // the file of the call before. The type comes from the test parameter and the level from the
    // caller.
    std::string write(const reports::ReportData& data, const std::string& level) {
        const documents::ReportFileInfo info{GetParam(), 7,       MARCH_START, MARCH_END,
                                             level,      "Maple", "admin",     "2026-03-20 10:00"};
        const std::filesystem::path path = util::reports_dir() / "r.csv";
        documents::write_report_csv(path, info, data);
        return file_bytes(path.string());
    }
};

TEST_P(ReportCsvFile, MoneyIsStoredAsThePlainSymbolAndAmount) {
    for (const char* symbol : SYMBOLS) {
        session::currency_state().currency_symbol = symbol;
        // The start of a money text as the screens draw it: the symbol as money_symbol returns it,
        // then a blank. It is compared with texts of the record, never with the file.
        const std::string drawn = util::money_symbol(symbol) + " ";
        for (const char* level : {"Summary", "Detailed", "Executive"}) {
            const reports::ReportData data = run(GetParam(), level);
            const std::string csv = write(data, level);
            const std::string where = std::string(symbol) + ", " + level;
            // Comparing with an empty list, not testing for emptiness, makes a failure print the
            // marks that were found.
            EXPECT_EQ(direction_marks_in(csv), std::vector<std::string>{}) << where;
            // Every money text of the record, as the screens and the PDF draw it, is in the file as the
            // symbol, a blank and the amount.
            std::vector<std::string> texts;
            for (const auto& row : data.rows)
                for (const auto& cell : row)
                    if (const auto* text = std::get_if<std::string>(&cell)) texts.push_back(*text);
            for (const auto& entry : data.summary)
                if (const auto* text = std::get_if<std::string>(&entry.second)) texts.push_back(*text);
            // Texts that do not start with the drawn symbol are passed over, so a report without
            // money is held to the marks check alone.
            for (const std::string& text : texts)
                if (text.starts_with(drawn)) {
                    // Swaps the drawn symbol for the plain one and keeps the amount. The result
                    // goes through csv_field because a thousands comma makes the field quoted: Rs
                    // 1,000.00 is stored as "Rs 1,000.00" with the quotes.
                    const std::string stored = std::string(symbol) + " " + text.substr(drawn.size());
                    EXPECT_NE(csv.find(util::csv_field(stored)), std::string::npos)
                        << where << ": " << stored;
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ReportCsvFile, ::testing::ValuesIn(all_types()), [](const auto& info) {
    std::string out;
    // GoogleTest allows only letters, digits and underscores in a test name, so Check-in/Check-out
    // Report becomes Check_in_Check_out_Report. The cast is needed because isalnum is undefined
    // for a negative char.
    for (char c : info.param) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
});

TEST_F(ReportTest, ACsvCellReadsAsTheAmountASearchLooksFor) {
    std::filesystem::create_directories(util::reports_dir());
    const std::string type = "Additional Charges Billing Report";
    const documents::ReportFileInfo info{type,       1,       MARCH_START, MARCH_END,
                                         "Detailed", "Maple", "admin",     "2026-03-20 10:00"};
    const std::filesystem::path path = util::reports_dir() / "c.csv";
    for (const char* symbol : SYMBOLS) {
        session::currency_state().currency_symbol = symbol;
        documents::write_report_csv(path, info, run(type, "Detailed"));
        // The comma and opening quote in front pin the symbol to the very start of a field, so a
        // mark stored before it would break the match.
        EXPECT_NE(file_bytes(path.string()).find(",\"" + std::string(symbol) + " 1,000.00\""),
                  std::string::npos)
            << symbol;
    }
}

}  // namespace
}  // namespace bunkhold::test
