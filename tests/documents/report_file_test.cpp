/*
 * Checks how a finished report becomes a file: its name and path, the text of single values, the
 * exact bytes of the CSV and the pages of the PDF. The tests that write build a small ReportData
 * by hand, write it with the fixture's info into the reports folder of a temporary home, and read
 * the file back as bytes, or as PDF text, word positions and pixel counts. The fixture sets a
 * German default locale, so a figure that followed the desktop would show up as a wrong decimal
 * sign. The PDF layout tests take the engine as a parameter and hold both engines to the same
 * expectations.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "documents/report_file.h"
#include "support/file_size_limit.h"
#include "support/pdf_table.h"
#include "support/temp_home.h"
#include "util/error.h"
#include "util/paths.h"

using namespace bunkhold;
using documents::ReportFileInfo;
using reports::Cell;
using reports::ReportData;
namespace fs = std::filesystem;

namespace {

// Each page's text; poppler ends a page's text with a form feed of its own.
std::vector<std::string> pages_of(const std::string& text) {
    // A page without text is dropped, not kept as an empty entry, so the callers that index by
    // page first compare the size of the list with the page count of the PDF.
    std::vector<std::string> pages;
    std::string page;
    for (char c : text) {
        if (c != '\f')
            page += c;
        else if (!page.empty())
            pages.push_back(std::exchange(page, {}));
    }
    if (!page.empty()) pages.push_back(page);
    return pages;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ReportFileTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fs::create_directories(util::reports_dir());
        // The figures must not follow the desktop's decimal comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        // The default locale belongs to the whole process, so it is set back or the German one
        // would reach the tests that run after this one.
        QLocale::setDefault(QLocale::c());
        AppTest::TearDown();
    }
    fs::path file(const std::string& name) const { return util::reports_dir() / name; }

    // Filled by position: type, id, start, end, detail level, hostel name, user and time of
    // writing. Tests may change fields, because GoogleTest builds a new fixture for each test.
    ReportFileInfo info{
        "Payment Collection Report", 5, "2026-03-01", "2026-03-31", "Detailed", "Maple House", "sam",
        "2026-03-05 10:00"};
};

// The PDF tests run through both engines: the program's own writer, which draws every report whose texts
// allow it, and Qt's, which draws the others.
class ReportPdfTest : public ReportFileTest, public ::testing::WithParamInterface<documents::PdfEngine> {
protected:
    // Passes the engine under test explicitly; write_report_pdf can also be called without one, as
    // the failed-write test does.
    void write_pdf(const fs::path& path, const ReportData& data) {
        documents::write_report_pdf(path, info, data, GetParam());
    }
};

// Each blank, slash and backslash turns into one underscore, hyphens stay and the format becomes a
// lower-case extension. So " / " gives three underscores, and in the last case the dots vanish
// while the two separators leave "__x".
TEST(ReportFileName, FollowsTheTypeIdAndPeriod) {
    const struct {
        const char* rtype;
        std::int64_t id;
        const char* format;
        const char* name;
    } cases[] = {
        {"Revenue Summary Report", 12, "PDF", "Revenue_Summary_Report_12_2026-03-01_to_2026-03-31.pdf"},
        {"Inactive / Departed Students Report", 7, "CSV",
         "Inactive___Departed_Students_Report_7_2026-03-01_to_2026-03-31.csv"},
        {"Check-in/Check-out Report", 3, "PDF", "Check-in_Check-out_Report_3_2026-03-01_to_2026-03-31.pdf"},
        {"../..\\x", 1, "PDF", "__x_1_2026-03-01_to_2026-03-31.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documents::report_file_name(c.rtype, c.id, "2026-03-01", "2026-03-31", c.format), c.name);
}

TEST_F(ReportFileTest, AReportsFileIsFoundOnlyInsideTheReportsFolder) {
    const fs::path folder = util::reports_dir();
    const auto ok = documents::report_file_path(folder, "Check-in/Check-out Report", 3, "2026-03-01",
                                                "2026-03-31", "CSV");
    // An assertion that stops the test, since the lines below dereference the result.
    ASSERT_TRUE(ok);
    // The type holds a slash, yet the file lies directly in the folder, because the slash is
    // replaced before the path is built.
    EXPECT_EQ(ok->parent_path(), folder);
    EXPECT_EQ(ok->filename(), "Check-in_Check-out_Report_3_2026-03-01_to_2026-03-31.csv");
    // Stored details that are not the catalogue's or not dates name no file at all.
    const struct {
        // Each row spoils one field and leaves the others valid, so a refusal can be traced to
        // that field. The last start, 2026-3-1, shows that a date must also have its zeros.
        const char* rtype;
        const char* start;
        const char* end;
    } refused[] = {{"../../../etc/passwd", "2026-03-01", "2026-03-31"},
                   {"Some Other Report", "2026-03-01", "2026-03-31"},
                   {"Revenue Summary Report", "../../x", "2026-03-31"},
                   {"Revenue Summary Report", "2026-03-01", "2026-03-31/../../y"},
                   {"Revenue Summary Report", "2026-3-1", "2026-03-31"}};
    for (const auto& r : refused)
        EXPECT_FALSE(documents::report_file_path(folder, r.rtype, 1, r.start, r.end, "PDF"))
            << r.rtype << r.start;
    // A file name that a link in the folder turns elsewhere is refused too.
    const fs::path outside = home->path() / "elsewhere.pdf";
    // The link bears exactly the name that report 9 would get. Its target is never created, so the
    // refusal has to hold for a link that leads to nothing as well.
    fs::create_symlink(outside, folder / "Revenue_Summary_Report_9_2026-03-01_to_2026-03-31.pdf");
    EXPECT_FALSE(
        documents::report_file_path(folder, "Revenue Summary Report", 9, "2026-03-01", "2026-03-31", "PDF"));
}

TEST(ReportValueText, EveryValuePrintsOneWay) {
    // A whole double keeps one decimal, so 12.0 can be told from the integer 12. 0.1 has no exact
    // binary form and must still print short, and 1234567.125 must come out without grouping,
    // exponent or lost digits, where a stream's default six digits would give 1.23457e+06.
    const std::vector<std::pair<Cell, std::string>> cells = {
        {Cell{}, ""},
        {Cell{std::string("Rs 1,250.00")}, "Rs 1,250.00"},
        {Cell{std::int64_t{42}}, "42"},
        {Cell{12.0}, "12.0"},
        {Cell{7.25}, "7.25"},
        {Cell{0.1}, "0.1"},
        {Cell{-300.5}, "-300.5"},
        {Cell{1234567.125}, "1234567.125"},
    };
    for (const auto& [cell, text] : cells) EXPECT_EQ(documents::cell_text(cell), text);
    EXPECT_EQ(documents::summary_text(std::int64_t{3}), "3");
    EXPECT_EQ(documents::summary_text(std::string("66.7%")), "66.7%");

    // An unknown size and a size of zero read the same. Units step by 1024 with one decimal: 2355
    // / 1024 is 2.2998, shown as 2.3 KB. GB is the largest unit, so 2048 GB is not turned into a
    // larger one. The LL keeps the products from overflowing a 32-bit int.
    const std::vector<std::pair<std::optional<std::int64_t>, std::string>> sizes = {
        {std::nullopt, "N/A"},
        {0, "N/A"},
        {812, "812.0 B"},
        {2355, "2.3 KB"},
        {1048576, "1.0 MB"},
        {3LL * 1024 * 1024 * 1024, "3.0 GB"},
        {2048LL * 1024 * 1024 * 1024, "2048.0 GB"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(documents::report_size_text(bytes), text);
}

TEST_F(ReportFileTest, CsvIsBomlessUtf8WithCrLfAndQuoting) {
    ReportData data;
    // The rows hold a case for each quoting reason: a quote, a comma and a line break. The last
    // column is empty throughout, to show that an empty cell still keeps its place.
    data.headers = {"Student", "Amount", "Units", "Note", "Empty"};
    data.rows = {{std::string("Zoë \"Z\" Khan"), 12.0, std::int64_t{3}, std::string("a, b"), Cell{}},
                 {std::string("Ali"), 7.25, std::int64_t{0}, std::string("two\nlines"), Cell{}}};
    data.summary = {{"Payments", std::int64_t{2}}, {"Total Collected", std::string("Rs 19.25")}};
    const fs::path path = file("r.csv");
    documents::write_report_csv(path, info, data);
    // The whole file is compared from its first byte, so a byte order mark would fail here.
    // Records end in CR LF, while the line break inside a quoted cell stays a bare LF. Quotes
    // within a field are doubled, and the empty last cell leaves a comma at the end of its row.
    EXPECT_EQ(test::file_bytes(path.string()),
              "Payment Collection Report\r\n"
              "Report ID: 5\r\n"
              "Period: 2026-03-01 to 2026-03-31\r\n"
              "Detail Level: Detailed\r\n"
              "Generated: 2026-03-05 10:00\r\n"
              "Generated By: sam\r\n"
              "\r\n"
              "SUMMARY\r\n"
              "Payments,2\r\n"
              "Total Collected,Rs 19.25\r\n"
              "\r\n"
              "DATA\r\n"
              "Student,Amount,Units,Note,Empty\r\n"
              "\"Zo\xC3\xAB \"\"Z\"\" Khan\",12.0,3,\"a, b\",\r\n"
              "Ali,7.25,0,\"two\nlines\",\r\n");
    // Compared for equality, not tested bit by bit: the owner may read and write, and any further
    // permission for group or others fails.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);

    // A summary alone has no data part; rows alone have no summary part.
    ReportData summary_only;
    // The blank line that closes the summary is written even when no data part follows it.
    summary_only.summary = {{"Records", std::int64_t{0}}};
    documents::write_report_csv(file("s.csv"), info, summary_only);
    const std::string s = test::file_bytes(file("s.csv").string());
    EXPECT_TRUE(s.ends_with("Generated By: sam\r\n\r\nSUMMARY\r\nRecords,0\r\n\r\n"));
    ReportData rows_only;
    rows_only.headers = {"A"};
    rows_only.rows = {{std::string("x")}};
    documents::write_report_csv(file("d.csv"), info, rows_only);
    EXPECT_TRUE(
        test::file_bytes(file("d.csv").string()).ends_with("Generated By: sam\r\n\r\nDATA\r\nA\r\nx\r\n"));
}

TEST_F(ReportFileTest, CsvCellsThatASpreadsheetWouldRunAreWrittenAsText) {
    struct Case {
        Cell cell;
        std::string written;
    };
    // A text starting with =, +, -, @, a tab or a carriage return gets an apostrophe in front
    // unless it reads as a number or is a lone hyphen. The apostrophe goes in before the CSV
    // quoting, so it stands inside the quotes in the first case. A phone number such as +92
    // 300-1111111 is not a number and is marked, while -1,250.50 is one and is only quoted for its
    // comma.
    const Case cases[] = {
        {std::string("=HYPERLINK(\"http://evil.example\",\"click\")"),
         "\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"click\"\")\""},
        {std::string("+cmd|' /C calc'!A0"), "'+cmd|' /C calc'!A0"},
        {std::string("-2+3+cmd|' /C calc'!A0"), "'-2+3+cmd|' /C calc'!A0"},
        {std::string("@SUM(A1:A9)"), "'@SUM(A1:A9)"},
        {std::string("\t=1+1"), "'\t=1+1"},
        {std::string("\r=1+1"), "\"'\r=1+1\""},
        {std::string("+92 300-1111111"), "'+92 300-1111111"},
        // Numbers and the program's own texts stay as they are.
        {std::string("-100.00"), "-100.00"},
        {std::string("+52.7%"), "+52.7%"},
        {std::string("-1,250.50"), "\"-1,250.50\""},
        {std::string("-1e+20"), "-1e+20"},
        {std::string("-"), "-"},
        {-7.5, "-7.5"},
        {std::int64_t{-3}, "-3"},
        {std::string("Rs -100.00"), "Rs -100.00"},
        {std::string("a=b"), "a=b"},
        {std::string("2026-03-10"), "2026-03-10"},
        {Cell{}, ""},
    };
    ReportData data;
    data.headers = {"Cell"};
    // One row for each case in the order of the table, which lets the expected text be built below
    // by the same walk.
    for (const Case& c : cases) data.rows.push_back({c.cell});
    // Summary labels follow the same rule as cells, so both the label and the value must gain the
    // apostrophe.
    data.summary = {{"=1+1", std::string("@x")}};
    documents::write_report_csv(file("r.csv"), info, data);
    std::string expected = "SUMMARY\r\n'=1+1,'@x\r\n\r\nDATA\r\nCell\r\n";
    for (const Case& c : cases) expected += c.written + "\r\n";
    const std::string bytes = test::file_bytes(file("r.csv").string());
    EXPECT_TRUE(bytes.ends_with(expected)) << bytes;
}

TEST_F(ReportFileTest, AFailedWriteLeavesNoFileAndTheOldOneWhole) {
    ReportData data;
    data.summary = {{"Records", std::int64_t{1}}};
    // A missing folder is an error for both writers, and the check after them shows that neither
    // creates it on the way.
    EXPECT_THROW(documents::write_report_csv(home->path() / "missing" / "r.csv", info, data), Error);
    EXPECT_THROW(documents::write_report_pdf(home->path() / "missing" / "r.pdf", info, data), Error);
    EXPECT_FALSE(fs::exists(home->path() / "missing"));

    // A disk that fills up part-way keeps the earlier file as it was.
    const fs::path path = file("big.csv");
    { std::ofstream(path) << "old"; }
    data.headers = {"Text"};
    // Each row takes 102 bytes with its CR LF, so 2000 rows come to about 204,000 bytes, well past
    // the limit of 50,000. The write therefore fails after a good part of the data has been
    // produced.
    for (int i = 0; i < 2000; ++i) data.rows.push_back({std::string(100, 'x')});
    const auto outcome =
        test::run_with_file_size_limit(50'000, [&] { documents::write_report_csv(path, info, data); });
    EXPECT_TRUE(outcome.threw);
    EXPECT_NE(outcome.message.find("Not enough disk space"), std::string::npos) << outcome.message;
    // For the old text to survive, the writer may not truncate or overwrite the target before the
    // new content is complete.
    EXPECT_EQ(test::file_bytes(path.string()), "old");
}

TEST_P(ReportPdfTest, PdfRepeatsTheBandAndTableHeaderOnEveryLetterPage) {
    ReportData data;
    data.headers = {"Student", "Amount", "Method", "Invoice"};
    // The amounts run from 8.25 for student 1 to 137.25 for student 130. They add up to 130 * 7.25
    // + 8515 = 9457.50, the total given in the summary. The invoices INV-1001 to INV-1130 all have
    // four digits, so none is the beginning of another.
    for (int i = 1; i <= 130; ++i)
        data.rows.push_back({std::string("Student ") + std::to_string(i), 7.25 + i, std::string("Cash"),
                             std::string("INV-") + std::to_string(1000 + i)});
    data.summary = {{"Payments", std::int64_t{130}}, {"Total Collected", std::string("Rs 9,457.50")}};
    const fs::path path = file("p.pdf");
    write_pdf(path, data);

    const auto pdf = test::read_pdf(path.string());
    ASSERT_GE(pdf.pages, 3);
    // Millimetres are turned into points, 72 to each 25.4 mm. US Letter is 612 by 792 points.
    EXPECT_NEAR(pdf.width_mm * 72 / 25.4, 612, 0.5);
    EXPECT_NEAR(pdf.height_mm * 72 / 25.4, 792, 0.5);
    const auto pages = pages_of(pdf.text);
    // Must hold before the loop below indexes the page texts by page number.
    ASSERT_EQ(int(pages.size()), pdf.pages);
    EXPECT_EQ(pdf.pages, 4);
    const std::string total = std::to_string(pdf.pages);
    // The heading, the column names and the page number are looked for on each page by itself, so
    // a page that lost its band or table header is named in the failure. The pixel bound is nine
    // tenths of 612 by 80, that is 44,064, which leaves room for the text drawn over the band.
    for (int k = 0; k < pdf.pages; ++k) {
        const std::string& page = pages[std::size_t(k)];
        for (const std::string& part :
             {std::string("Payment Collection Report"), std::string("Hostel Name: Maple House"),
              std::string("Report ID: 5"), std::string("Period: 2026-03-01 to 2026-03-31"),
              std::string("Detail: Detailed"), std::string("Generated: 2026-03-05 10:00"),
              std::string("By: sam"), std::string("Student"), std::string("Amount"), std::string("Invoice"),
              "Page " + std::to_string(k + 1) + " of " + total})
            EXPECT_TRUE(has(page, part)) << "page " << k + 1 << ": " << part;
        // The dark band across the top of every page.
        EXPECT_GT(test::count_pixels(path.string(), k, 0x2C, 0x3E, 0x50, 3), 612 * 80 * 9 / 10) << k;
    }
    EXPECT_TRUE(has(pages[0], "Summary"));
    EXPECT_TRUE(has(pages[0], "Total Collected:"));
    EXPECT_TRUE(has(pages[0], "Rs 9,457.50"));
    EXPECT_TRUE(has(pages[0], "Detailed Data"));
    // Only the band and the table header repeat; the summary belongs to the first page.
    EXPECT_FALSE(has(pages[1], "Total Collected:"));
    // The blank at the end keeps "Student 10" and the like from passing for student 1.
    EXPECT_TRUE(has(pages[0], "Student 1 "));
    EXPECT_TRUE(has(pages[0], "8.25"));
    EXPECT_TRUE(has(pages.back(), "Student 130"));
    EXPECT_TRUE(has(pages.back(), "137.25"));
    // Every row is printed once, in order.
    std::size_t at = 0;
    // Each search starts at the previous hit, so an invoice is found only if it comes after the
    // one before it. A row that is missing or out of order ends the test with its number.
    for (int i = 1; i <= 130; ++i) {
        at = pdf.text.find("INV-" + std::to_string(1000 + i), at);
        ASSERT_NE(at, std::string::npos) << i;
    }
    EXPECT_TRUE(has(pdf.text, "support@quenmark.example"));
}

TEST_P(ReportPdfTest, PdfWithASummaryAloneIsOnePageWithoutFooter) {
    ReportData data;
    // Without headers and rows there is no table, and with it go the Detailed Data heading and the
    // page number.
    data.summary = {{"Records", std::int64_t{0}}, {"Total Deposits", std::string("Rs 0.00")}};
    const fs::path path = file("s.pdf");
    write_pdf(path, data);
    const auto pdf = test::read_pdf(path.string());
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_TRUE(has(pdf.text, "Records:"));
    EXPECT_TRUE(has(pdf.text, "Rs 0.00"));
    EXPECT_FALSE(has(pdf.text, "Detailed Data"));
    EXPECT_FALSE(has(pdf.text, "Page 1 of 1"));
}

TEST_P(ReportPdfTest, PdfRowsThatDoNotFitBeginTheNextPage) {
    // A long summary leaves less room than the first row needs: the first page shows the header row alone.
    ReportData data;
    data.headers = {"Notes", "Metric"};
    // Thirty summary entries use up most of the first page, so that the table starts near its
    // bottom.
    for (int i = 0; i < 30; ++i) data.summary.push_back({"Entry " + std::to_string(i), std::int64_t{i}});
    std::string tall;
    // Forty words in one cell wrap onto many lines and make a row too tall for what is left of the
    // first page. The last of them, word39, is looked for on the same page as FIRSTROW to show
    // that the row was not cut in two.
    for (int i = 0; i < 40; ++i) tall += "word" + std::to_string(i) + " ";
    data.rows = {{tall, std::string("FIRSTROW")}, {std::string("short"), std::string("SECONDROW")}};
    // The level decides the heading above the summary: Executive Overview here, plain Summary for
    // a detailed report.
    info.detail_level = "Executive";
    const fs::path path = file("t.pdf");
    write_pdf(path, data);
    const auto pdf = test::read_pdf(path.string());
    // One page for the summary and the lone header row, one for the tall row, and one for the
    // short row that no longer fits below it.
    ASSERT_EQ(pdf.pages, 3);
    const auto pages = pages_of(pdf.text);
    EXPECT_TRUE(has(pages[0], "Executive Overview"));
    EXPECT_TRUE(has(pages[0], "Notes"));
    EXPECT_FALSE(has(pages[0], "FIRSTROW"));
    EXPECT_TRUE(has(pages[1], "FIRSTROW"));
    EXPECT_TRUE(has(pages[1], "word39"));
    EXPECT_TRUE(has(pages[2], "SECONDROW"));
    EXPECT_TRUE(has(pages[0], "Page 1 of 3"));
    EXPECT_TRUE(has(pages[2], "Page 3 of 3"));
}

TEST_P(ReportPdfTest, PdfPrintsEveryTextWhateverItsCharacters) {
    // Latin-1 and the other characters of the standard fonts, the PDF's own escapes, and characters they
    // lack, drawn from Qt's fonts: each is read back as written.
    const std::vector<std::string> texts = {"José Müller Ørsted", "€ 12.50 – “paid” Œ", "(a) \\ b) (",
                                            "₹ 1,200.00",         "Łukasz Пётр Ωμέγα",  "└ Food"};
    for (const std::string& text : texts) {
        ReportData data;
        // Parentheses enclose strings in PDF syntax, so a header that contains them has to be
        // escaped as well as the cells.
        data.headers = {"Name (full)", "Note"};
        data.rows = {{text, std::string("x")}};
        data.summary = {{"Total", text}};
        const fs::path path = file("c.pdf");
        write_pdf(path, data);
        const auto pdf = test::read_pdf(path.string());
        ASSERT_EQ(pdf.pages, 1) << text;
        // In the summary and in the table.
        std::size_t seen = 0;
        // Counts the hits, moving on one byte after each. Exactly two are expected, one from the
        // summary and one from the table, so a text lost in either place or drawn twice is
        // noticed.
        for (auto at = pdf.text.find(text); at != std::string::npos; at = pdf.text.find(text, at + 1)) ++seen;
        EXPECT_EQ(seen, 2u) << text << "\n" << pdf.text;
        EXPECT_TRUE(has(pdf.text, "Name (full)")) << text;
    }
}

TEST_P(ReportPdfTest, PdfPagesAreTheSameWhicheverFontsPrintIt) {
    // A hostel name outside the standard fonts takes Qt's fonts for the whole report; the pages stay the
    // same.
    ReportData data;
    data.headers = {"Student", "Notes"};
    // Every third note is long enough to wrap, which makes the row heights uneven. The page breaks
    // then depend on how wide the text is measured, and a difference between the fonts would move
    // them.
    for (int i = 1; i <= 90; ++i)
        data.rows.push_back(
            {"Student " + std::to_string(i),
             std::string(i % 3 == 0 ? "a note long enough to wrap onto more lines" : "short")});
    std::vector<std::vector<std::string>> texts;
    // The first name is the plain one and serves as the reference; the second adds a letter with a
    // macron and the third a Hebrew word. Only the part common to all three is looked for in the
    // band.
    for (const std::string hostel : {"Maple House", "Maple House Kōhai", "Maple House בית"}) {
        info.hostel_name = hostel;
        const fs::path path = file("f.pdf");
        write_pdf(path, data);
        const auto pdf = test::read_pdf(path.string());
        const auto pages = pages_of(pdf.text);
        ASSERT_EQ(int(pages.size()), pdf.pages) << hostel;
        for (int k = 0; k < pdf.pages; ++k) {
            const std::string& page = pages[std::size_t(k)];
            EXPECT_TRUE(has(page, "Hostel Name: Maple House")) << hostel << " page " << k + 1;
            EXPECT_TRUE(has(page, "Page " + std::to_string(k + 1) + " of " + std::to_string(pdf.pages)))
                << hostel << " page " << k + 1;
            EXPECT_GT(test::count_pixels(path.string(), k, 0x2C, 0x3E, 0x50, 3), 612 * 80 * 9 / 10) << k;
        }
        // Each page's rows, by the first and last student on it.
        std::vector<std::string> firsts;
        for (const std::string& page : pages) {
            // The search begins at the Notes column header, which skips the word Student in the
            // header row. The 8 below is the length of "Student ", so the cut ends after the
            // number. On a page without a student substr would throw and fail the test.
            const auto at = page.find("Student ", page.find("Notes"));
            firsts.push_back(page.substr(at, page.find_first_of(" \n", at + 8) - at));
        }
        texts.push_back(firsts);
    }
    // At least three pages mean at least two page breaks to compare. On a single page the
    // comparisons below would hold whatever the fonts did.
    EXPECT_GE(texts[0].size(), 3u);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(texts[0], texts[2]);
}

// A hostel name too wide for the band's line is drawn smaller, down to 10 pt, and then on as many lines as it
// needs: the band grows by them and the page below moves down with it, every word inside the page and no
// line over the next.
TEST_P(ReportPdfTest, ALongHostelNameWrapsAndTheBandMakesRoomForIt) {
    ReportData data;
    data.headers = {"Student", "Amount"};
    data.rows = {{std::string("Sara"), 1.5}};
    data.summary = {{"Payments", std::int64_t{1}}};
    // 64 characters, which still fit on one line once drawn smaller. Three of them joined by
    // blanks make 194 characters and have to wrap.
    const std::string sixty_four = "Al Noor International Student Residence and Scholars Guest House";
    // Maple House has to stay first, because its positions are the measure for the names after it.
    // The last name is one long word without a blank, so it can only wrap by being broken inside
    // the word.
    const struct {
        std::string name;
        bool grows;
    } cases[] = {
        {"Maple House", false},
        {sixty_four, false},
        {sixty_four + " " + sixty_four + " " + sixty_four, true},
        {"Zimmerschlüsselübergabeprotokoll" + std::string("Zimmerschlüsselübergabeprotokoll") +
             "Zimmerschlüsselübergabeprotokoll" + "Zimmerschlüsselübergabeprotokoll",
         true},
    };
    // Finds the top edge of the first word that is exactly the text, or gives -1 when the page has
    // none, a value no real position takes.
    const auto top_of = [](const std::vector<test::PdfWord>& words, const std::string& text) {
        for (const auto& w : words)
            if (w.text == text) return w.top;
        return -1.0;
    };
    double report_top = 0, summary_top = 0, section_top = 0;
    for (const auto& c : cases) {
        info.hostel_name = c.name;
        const fs::path path = file("band.pdf");
        write_pdf(path, data);
        EXPECT_EQ(test::misplaced_words(path.string()), std::vector<std::string>{}) << c.name;
        const auto pdf = test::read_pdf(path.string());
        // Both sides pass through joined, so a name spread over several lines can still be
        // compared with the name as one text.
        EXPECT_TRUE(has(test::joined(pdf.text), test::joined("Hostel Name: " + c.name))) << c.name;
        const auto& words = pdf.first_page_words;
        const double report = top_of(words, "ID:"), summary = top_of(words, "Summary"),
                     section = top_of(words, "Detailed");
        // A word that was not found has the position -1, and the comparisons below would then mean
        // nothing.
        ASSERT_GT(report, 0) << c.name;
        for (const auto& w : words) {  // the name's lines end above the period line
            if (w.top < report - 1) {
                EXPECT_LE(w.bottom, report + 1) << c.name << ": " << w.text;
            }
        }
        // Records the positions under a name that needs no extra room, then goes on, as there is
        // nothing yet to compare them with.
        if (c.name == "Maple House") {
            report_top = report, summary_top = summary, section_top = section;
            continue;
        }
        if (c.grows) {
            // More than 5 points is clearly beyond the half point of tolerance used for names that
            // leave the band as it was.
            EXPECT_GT(report, report_top + 5) << c.name;
        } else {
            EXPECT_NEAR(report, report_top, 0.5) << c.name;
        }
        // The distance from the report line to the summary stays the same, so the content below
        // moves down as a whole by what the band has grown, and is neither squeezed nor stretched.
        EXPECT_NEAR(summary - report, summary_top - report_top, 0.5) << c.name;
        EXPECT_NEAR(section - report, section_top - report_top, 0.5) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ReportPdfTest,
                         ::testing::Values(documents::PdfEngine::Preferred, documents::PdfEngine::Qt),
                         [](const auto& info) {
                             // Names the engine in each test's name, so a failure shows at once
                             // which of the two drew the page.
                             return info.param == documents::PdfEngine::Qt ? "Qt" : "Preferred";
                         });

}  // namespace
