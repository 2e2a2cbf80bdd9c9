// Every report type over March 2026 at each detail level, compared with its reference under golden/.
// BUNKHOLD_UPDATE_GOLDEN=1 rewrites the references; read each one through before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "report_fixture.h"

namespace bunkhold::test {
namespace {

// Builds both the reference's file name and the gtest parameter name, which must not hold blanks
// or punctuation. Two types that differ only in such characters would get the same name and share
// one reference. The cast matters because std::isalnum is undefined for a negative char.
std::string slug(const std::string& type) {
    std::string out;
    for (char c : type) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

std::vector<std::string> all_types() {
    std::vector<std::string> out;
    for (const auto& category : reports::report_catalogue())
        for (const auto& type : category.types) out.push_back(type);
    return out;
}

class ReportGolden : public ReportTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ReportGolden, MatchesItsReference) {
    std::string text;
    // All three levels go into one text, each under its own "== level" line, so a change at one
    // level fails the type's single test.
    for (const char* level : {"Summary", "Detailed", "Executive"})
        text += std::string("== ") + level + "\n" + report_text(run(GetParam(), level));

    const std::filesystem::path file =
        std::filesystem::path(BUNKHOLD_REPORT_GOLDEN_DIR) / (slug(GetParam()) + ".csv");
    if (std::getenv("BUNKHOLD_UPDATE_GOLDEN")) {
        // Binary mode here and in the read below keeps line ends byte for byte, so the comparison
        // is exact.
        std::ofstream(file, std::ios::binary) << text;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "no reference " << file;
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str()) << file;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ReportGolden, ::testing::ValuesIn(all_types()),
                         [](const auto& info) { return slug(info.param); });

TEST(ReportCatalogue, HoldsFiftyThreeUniqueTypes) {
    auto types = all_types();
    EXPECT_EQ(types.size(), 53u);
    // adjacent_find sees only neighbours, so equal names must first be sorted together.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(std::adjacent_find(types.begin(), types.end()), types.end());
}

}  // namespace
}  // namespace bunkhold::test
