// Every report type written as a PDF from a hostel of long names, e-mails, charges and invoice numbers, and
// read back as a reader sees it: each word inside its own cell of the grid, each cell's text whole and in
// order.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/reports/report_fixture.h"
#include "documents/report_file.h"
#include "support/pdf_table.h"
#include "support/seed_rows.h"
#include "util/paths.h"

namespace bunkhold::test {
namespace {

// Long values in every kind of text the reports print: names of more than 30 characters, words longer than a
// line, long e-mails, charges, invoice numbers and guests, and a name outside the standard fonts' characters.
const char* const LONG_VALUES = R"SQL(
UPDATE student SET full_name = 'Muhammad Abdullah Khan Niazi Durrani',
    email = 'muhammad.abdullah.khan.niazi.durrani@students.example-university.edu.pk',
    college = 'National University of Sciences and Technology (NUST)', phone = '+92-300-1111111 ext. 4567'
    WHERE student_id = 1;
UPDATE student SET full_name = 'Bilal Khan Yousafzai Qureshi Abbasi', father_name = 'Khan Yousafzai Senior'
    WHERE student_id = 2;
UPDATE student SET full_name = 'Łukasz Пётр Ωμέγα Kowalski-Wiśniewski', email = 'sara.ahmed.siddiqui@x.pk'
    WHERE student_id = 3;
UPDATE student SET full_name = 'Zarafshanmehrunnisaabbasi Noor' WHERE student_id = 4;
UPDATE student SET college = 'FAST National University of Computer and Emerging Sciences' WHERE student_id = 5;
UPDATE room_type SET room_type = 'Deluxe Double with Balcony and View' WHERE room_type_id = 2;
UPDATE meal SET meal_type = 'Premium Full Board with Evening Snacks' WHERE meal_id = 2;
UPDATE payment SET invoice_number = 'INV-2026-03-000' || payment_id || '-SUPPLEMENTARY',
    payment_type = payment_type || ' for the Late Check-out Period';
UPDATE expenses SET expense_description = 'Replacement of the ceiling fan regulator in room 201 and wiring',
    expense_type = expense_type || ' (Emergency Call-out)';
UPDATE charge_types SET name = 'Electricity (metered, per unit) Surcharge', unit_label = 'kilowatt-hour'
    WHERE charge_type_id = 2;
UPDATE charge_types SET name = 'Wi-Fi Unlimited High-Speed Broadband' WHERE charge_type_id = 1;
UPDATE quick_booking SET guest_name = 'Usman Tariq Mehmood Chaudhry Malik',
    guest_phone = '+92-311-5555555 ext. 1234' WHERE quick_booking_id = 1;
UPDATE quick_booking SET guest_name = 'Kamran Akmal Siddiqui Rajput Bhatti' WHERE quick_booking_id = 3;
)SQL";

// A cell's words in reading order, lines from the top and words from the left, joined.
std::string read_cell(std::vector<PdfWord> words) {
    std::sort(words.begin(), words.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.top + a.bottom < b.top + b.bottom; });
    std::string out;
    for (std::size_t i = 0; i < words.size();) {
        std::size_t end = i + 1;
        const double middle = (words[i].top + words[i].bottom) / 2;
        while (end < words.size() && (words[end].top + words[end].bottom) / 2 - middle < 3) ++end;
        std::sort(words.begin() + std::ptrdiff_t(i), words.begin() + std::ptrdiff_t(end),
                  [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
        for (; i < end; ++i) out += words[i].text;
    }
    // Text drawn from outlines reads back as one word of its characters, blanks included.
    return joined(out);
}

// The index of the band [edges[k], edges[k + 1]] that holds `at`, or -1.
int band_of(const std::vector<double>& edges, double at) {
    for (std::size_t k = 0; k + 1 < edges.size(); ++k)
        if (at >= edges[k] && at <= edges[k + 1]) return int(k);
    return -1;
}

// Checks every page's table against the record: a grid of one column per header across the table's 512
// points, every word of it inside one cell (1 pt tolerance), the header row on every page, and every row's
// cells reading back whole and in order.
void expect_whole_cells(const std::vector<PdfPageLayout>& pages, const reports::ReportData& data,
                        const std::string& what) {
    ASSERT_FALSE(pages.empty()) << what;
    const std::size_t columns = data.headers.size();
    std::size_t row = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const PdfPageLayout& page = pages[p];
        const std::string where = what + ", page " + std::to_string(p + 1);
        if (data.rows.empty()) {
            EXPECT_TRUE(page.columns.empty() && page.rows.empty()) << where;
            continue;
        }
        ASSERT_EQ(page.columns.size(), columns + 1) << where;
        ASSERT_GE(page.rows.size(), 2u) << where;
        EXPECT_NEAR(page.columns.front(), 50, 1) << where;
        EXPECT_NEAR(page.columns.back(), 562, 1) << where;
        const double top = page.rows.front(), bottom = page.rows.back();
        std::vector<std::vector<std::vector<PdfWord>>> cells(page.rows.size() - 1,
                                                             std::vector<std::vector<PdfWord>>(columns));
        for (const PdfWord& word : page.words) {
            const double mx = (word.left + word.right) / 2, my = (word.top + word.bottom) / 2;
            const int r = band_of(page.rows, my), c = band_of(page.columns, mx);
            if (r < 0 || c < 0) {
                // Outside the table: nothing of it may reach into the table.
                EXPECT_TRUE(word.right < page.columns.front() - 1 || word.left > page.columns.back() + 1 ||
                            word.bottom < top - 1 || word.top > bottom + 1)
                    << where << ": \"" << word.text << "\" runs into the table at " << word.left << ","
                    << word.top;
                continue;
            }
            EXPECT_GE(word.left, page.columns[std::size_t(c)] - 1) << where << ": \"" << word.text << "\"";
            EXPECT_LE(word.right, page.columns[std::size_t(c) + 1] + 1)
                << where << ": \"" << word.text << "\"";
            EXPECT_GE(word.top, page.rows[std::size_t(r)] - 1) << where << ": \"" << word.text << "\"";
            EXPECT_LE(word.bottom, page.rows[std::size_t(r) + 1] + 1) << where << ": \"" << word.text << "\"";
            cells[std::size_t(r)][std::size_t(c)].push_back(word);
        }
        for (std::size_t c = 0; c < columns; ++c)
            EXPECT_EQ(read_cell(cells[0][c]), joined(data.headers[c])) << where << ", header " << c;
        for (std::size_t r = 1; r < cells.size(); ++r, ++row) {
            ASSERT_LT(row, data.rows.size()) << where;
            for (std::size_t c = 0; c < columns; ++c) {
                const std::string expected =
                    c < data.rows[row].size() ? joined(documents::cell_text(data.rows[row][c])) : "";
                EXPECT_EQ(read_cell(cells[r][c]), expected) << where << ", row " << row << ", column " << c;
            }
        }
    }
    EXPECT_EQ(row, data.rows.size()) << what;
}

// Two grids' lines at the same places, as far as the picture tells (its pixels are half a point).
void expect_same_lines(const std::vector<double>& a, const std::vector<double>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 0.75) << what << ", line " << i;
}

class ReportPdfTable : public ReportTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        exec(LONG_VALUES);
        seed_log("administrator.on.the.night.desk", "Generate Report",
                 "Revenue Summary Report for the whole of March with every payment listed",
                 "2026-03-16 12:00:00");
        std::filesystem::create_directories(util::reports_dir());
    }
};

TEST_P(ReportPdfTable, EveryCellReadsWholeInsideItsColumn) {
    for (const char* level : {"Summary", "Detailed", "Executive"}) {
        const reports::ReportData data = run(GetParam(), level);
        if (data.empty()) continue;
        // Qt's PDF engine draws the report on the same grid, whether chosen or taken for a hostel name
        // outside the standard fonts.
        std::vector<std::vector<PdfPageLayout>> drawn;
        const std::pair<std::string, documents::PdfEngine> ways[] = {
            {"Maple House", documents::PdfEngine::Preferred},
            {"Maple House", documents::PdfEngine::Qt},
            {"Maple House בית", documents::PdfEngine::Preferred}};
        for (const auto& [hostel, engine] : ways) {
            const documents::ReportFileInfo info{GetParam(), 7,      MARCH_START, MARCH_END,
                                                 level,      hostel, "admin",     "2026-03-20 10:00"};
            const std::filesystem::path path = util::reports_dir() / "table.pdf";
            documents::write_report_pdf(path, info, data, engine);
            drawn.push_back(read_pdf_tables(path.string()));
            expect_whole_cells(drawn.back(), data, std::string(level) + " for " + hostel);
        }
        for (std::size_t way = 1; way < drawn.size(); ++way) {
            ASSERT_EQ(drawn[0].size(), drawn[way].size()) << level << ", way " << way;
            for (std::size_t p = 0; p < drawn[0].size(); ++p) {
                expect_same_lines(drawn[0][p].columns, drawn[way][p].columns,
                                  level + std::string(", columns"));
                expect_same_lines(drawn[0][p].rows, drawn[way][p].rows, level + std::string(", rows"));
            }
        }
    }
}

TEST_F(ReportTest, ColumnsTooNarrowForTheirWordsCutThemAndTallHeadersKeepThePagesAboveTheFooter) {
    // Sixteen columns whose header words alone are wider than the table, words longer than any cell, and a
    // header row of several lines over rows enough for several pages.
    reports::ReportData data;
    for (int c = 0; c < 16; ++c)
        data.headers.push_back("Registration Acknowledgement " + std::to_string(c) + " Check-out");
    for (int r = 0; r < 120; ++r) {
        reports::Row row;
        for (int c = 0; c < 16; ++c)
            row.push_back(c % 3 == 0
                              ? reports::Cell(std::string("WWWWWWWWWWWWWWWWWWWWWWWWW") + std::to_string(r))
                          : c % 3 == 1 ? reports::Cell(1234567.25 + r)
                                       : reports::Cell(std::string("Abdullah Khan Niazi-Durrani")));
        data.rows.push_back(row);
    }
    std::filesystem::create_directories(util::reports_dir());
    for (const std::string hostel : {"Maple House", "Maple House בית"}) {
        const documents::ReportFileInfo info{
            "Student Directory Report", 7, MARCH_START, MARCH_END, "Detailed", hostel, "admin",
            "2026-03-20 10:00"};
        const std::filesystem::path path = util::reports_dir() / "narrow.pdf";
        documents::write_report_pdf(path, info, data);
        const std::vector<PdfPageLayout> pages = read_pdf_tables(path.string());
        expect_whole_cells(pages, data, hostel);
        EXPECT_GE(pages.size(), 3u) << hostel;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            ASSERT_GE(pages[p].rows.size(), 3u) << hostel << ", page " << p + 1;
            // The header row holds more than one line, and the table ends above "Page k of N".
            EXPECT_GT(pages[p].rows[1] - pages[p].rows[0], 20) << hostel << ", page " << p + 1;
            EXPECT_LE(pages[p].rows.back(), 792 - 60 + 15 + 1) << hostel << ", page " << p + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ReportPdfTable, ::testing::ValuesIn(all_report_types()),
                         [](const auto& info) { return type_slug(info.param); });

}  // namespace
}  // namespace bunkhold::test
