/*
 * Writes student profile PDFs into a temporary home and reads them back as text, page sizes and
 * pixel counts. The fixture fixes one target path, write() replaces the file there and returns
 * what the reader finds, and expect_common() checks that result together with the pixels of the
 * file itself, so it has to run before the next write. Tests start from a fresh sara() and change
 * only the fields they are about. The QR text is checked straight from profile_qr_text(), without
 * a PDF.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "documents/student_profile_pdf.h"
#include "support/direction_marks.h"
#include "support/file_size_limit.h"
#include "support/pdf_reader.h"
#include "support/student_seed.h"
#include "support/temp_home.h"

using namespace bunkhold;
using namespace bunkhold::test;
namespace fs = std::filesystem;

namespace {

// Single blanks throughout, so it is found only in text that has been through flat(): the page
// wraps these sentences over several lines.
const char* const NOTICE =
    "This document contains personal information of the student and is confidential. It is intended only "
    "for the hostel's administration and must not be shared without permission.";

students::StudentProfile sara() {
    students::StudentProfile p;
    auto& s = p.student;
    s.student_id = 7;
    s.full_name = "Sara Khan";
    s.father_name = "Imran Khan";
    // Zero covers two outcomes: the active profile prints "Age -", the checked-out one "Age 0".
    s.age = "0";
    s.email = "sara@example.org";
    s.status = "Active";
    s.emergency_name = "Amina";
    s.emergency_relation = "Mother";
    s.emergency_number = "0300-1";
    // These values and the allocation's below go in by position, so a reordered field in either
    // struct would move texts to the wrong label without a compile error.
    p.hostel = {"Green Hostel", "042-111", "12 Mall Road",      "Lahore",
                "Gulberg",      "54000",   "desk@green.example"};
    p.allocation = students::ProfileAllocation{"2026-01-05", "2026-06-30", "",      "101",    "2",
                                               "Standard",   "12000.0",    "500.0", "Monthly"};
    return p;
}

// The text with every run of blanks and line ends as one blank, so that wrapped sentences read whole, and
// without the watermark's letters, which poppler reads one by one among the lines they cross.
std::string flat(const std::string& text) {
    // Blanks are collapsed first because the next pattern expects exactly one on each side of a
    // letter.
    const std::string one_line = std::regex_replace(text, std::regex("\\s+"), " ");
    // The lookahead leaves the closing blank in place to open the next match: "a C O b" loses "
    // C", then " O", and gives "a b". A real one-letter word from this set goes too, so expected
    // texts must not contain one, such as a lone "A".
    return std::regex_replace(one_line, std::regex(" [CONFIDETAL](?= )"), "");
}

class StudentProfileTest : public AppTest {
protected:
    // Leaving `co` out writes the profile of a student still in residence; passing it adds the
    // checkout sections.
    PdfInfo write(const students::StudentProfile& p,
                  const std::optional<documents::CheckedOutSections>& co = {}) {
        documents::write_student_profile_pdf(QString::fromStdString(target.string()), p, "clerk", co);
        return read_pdf(target.string());
    }
    // Holds for active and checked-out profiles alike, so texts that differ between them, such as
    // the checkout date, stay in the tests.
    void expect_common(const PdfInfo& pdf) {
        EXPECT_NEAR(pdf.width_mm, 210, 1);
        EXPECT_NEAR(pdf.height_mm, 297, 1);
        const std::string text = flat(pdf.text);
        for (const char* part :
             {"Green Hostel", "Name: SARA KHAN", "Student ID: 7", "STUDENT INFORMATION", "HOSTEL ALLOCATION",
              "EMERGENCY CONTACT", "Amina (Mother) — 0300-1", "CONFIDENTIALITY NOTICE:", NOTICE,
              "Bunkhold Hostel Management System (BHMS)", "+1 555 0100", "email: support@quenmark.example",
              "by clerk | Document ID: STUD-0007 | Page 1", "12000.0", "Disclaimer:"})
            EXPECT_NE(text.find(part), std::string::npos) << part;
        // Pages count from 0 here, while the printed footer starts at "Page 1".
        for (int page = 0; page < pdf.pages; ++page)  // the watermark, light grey, on every page
            EXPECT_GT(count_pixels(target.string(), page, 217, 217, 217, 4), 1000) << page;
    }
    void SetUp() override {
        // The base set-up comes first because target is built from home.
        AppTest::SetUp();
        target = home->path() / "profile.pdf";
    }
    fs::path target;
};

TEST_F(StudentProfileTest, AnActiveStudentsProfileReadsBackOnOneA4Page) {
    const PdfInfo pdf = write(sara());
    ASSERT_EQ(pdf.pages, 1);
    expect_common(pdf);
    const std::string text = flat(pdf.text);
    // The field names stay on one line, whatever the value beside them.
    for (const char* part :
         {"Expected Checkout 2026-06-30", "Payment Cycle Monthly", "Father Name Imran Khan"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_NE(text.find("Age -"), std::string::npos);  // 0 prints "-"
    EXPECT_EQ(text.find("CHECKOUT REMARKS"), std::string::npos);

    // The checks stop at "DATE: " and resume at the last line, so the result does not depend on
    // the day of the run.
    const QString qr = documents::profile_qr_text(sara(), "clerk");
    EXPECT_TRUE(qr.startsWith("STUDENT_ID: 7\nHOSTEL_NAME: Green Hostel\n"));
    EXPECT_TRUE(qr.contains("\nDOCUMENT_ID: STUD-0007\nCREATED_BY: clerk\nDATE: "));
    EXPECT_TRUE(qr.endsWith("\npowered by https://quenmark.example"));
}

TEST_F(StudentProfileTest, ACheckedOutStudentsProfileAddsRemarksAndHistoryOverPages) {
    auto p = sara();
    p.student.status = "Checked out";
    p.allocation->checkout_date = "2026-03-01";
    // The remark holds <, > and & to show that they print as typed and are not taken as markup.
    documents::CheckedOutSections co{"Keys <returned> & room clean", "2026-03-01", "Monthly", {}};
    co.history.label = "Monthly Fee History";
    co.history.records = {{"March", "200.0", "unpaid", checkout::FeeClass::Pending},
                          {"January", "500.0", "paid", checkout::FeeClass::Paid}};
    // The totals are set by hand, not summed from the records: "Total Pending: 200.00" comes from
    // the 200 below, and the 80 records added later leave both as they are.
    co.history.paid = 500;
    co.history.pending = 200;
    PdfInfo pdf = write(p, co);
    ASSERT_EQ(pdf.pages, 1);
    expect_common(pdf);
    std::string text = flat(pdf.text);
    for (const char* part : {"Checkout Date 2026-03-01", "CHECKOUT REMARKS", "Keys <returned> & room clean",
                             "MONTHLY FEE HISTORY (Rent Type: Monthly)", "Total Pending: 200.00", "Age 0"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // The actual checkout date takes the place of the expected one, though the allocation still
    // holds both.
    EXPECT_EQ(text.find("Expected Checkout"), std::string::npos);

    // A long history runs over pages, each with its footer and page number.
    for (int i = 0; i < 80; ++i)
        co.history.records.push_back({"Month " + std::to_string(i), "1.0", "paid", checkout::FeeClass::Paid});
    pdf = write(p, co);
    ASSERT_GE(pdf.pages, 2);
    EXPECT_NEAR(pdf.height_mm, 297, 1);
    text = flat(pdf.text);
    EXPECT_NE(text.find("Document ID: STUD-0007 | Page 2"), std::string::npos);
    EXPECT_NE(text.find(NOTICE), std::string::npos);
}

TEST_F(StudentProfileTest, AFailedWriteLeavesTheEarlierFileWhole) {
    make_file(target, "earlier");
    auto p = sara();
    // A disk that fills up part-way.
    const auto outcome = run_with_file_size_limit(2000, [&] {
        documents::write_student_profile_pdf(QString::fromStdString(target.string()), p, "clerk");
    });
    // The write has to report the failure as well as leave the seven bytes of "earlier" untouched.
    EXPECT_TRUE(outcome.threw);
    EXPECT_EQ(read_file_bytes(target), "earlier");

    const fs::path missing = home->path() / "no_such_folder" / "profile.pdf";
    EXPECT_THROW(
        documents::write_student_profile_pdf(QString::fromStdString(missing.string()), sara(), "clerk"),
        std::runtime_error);
    // The writer must fail on a missing folder, not create it.
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    // The dot at the end of the searched name matters: target itself, "profile.pdf", is still in
    // the folder and would match without it.
    for (const auto& entry : fs::directory_iterator(home->path()))  // no temporary file is left behind
        EXPECT_EQ(entry.path().filename().string().find("profile.pdf."), std::string::npos) << entry.path();
}

TEST_F(StudentProfileTest, OnlyAReadablePhotoInsideTheProgramsFolderIsShown) {
    // A pure red image, counted on the page by its pixels.
    const auto red_png = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        QImage img(90, 110, QImage::Format_RGB32);
        img.fill(QColor(255, 0, 0));
        EXPECT_TRUE(img.save(QString::fromStdString(path.string()), "PNG"));
        return path;
    };
    const fs::path inside = red_png(home->path() / "Documents/Bunkhold/Students/Sara/photo.png");
    const fs::path outside = red_png(home->path() / "Pictures/photo.png");
    // The link's own path lies inside the permitted folder, so only following it to its target
    // tells that the photo is outside.
    fs::create_symlink(outside, home->path() / "Documents/Bunkhold/Students/Sara/link.png");
    make_file(home->path() / "Documents/Bunkhold/Students/Sara/broken.jpg", "not an image");
    struct Case {
        std::string stored;
        bool shown;
    };
    // Relative paths start at the home folder, and an absolute one is accepted if it ends up
    // inside. The fifth case begins with the permitted folder, but its two ".." steps lead back to
    // home and on to Pictures/photo.png.
    const Case cases[] = {
        {"Documents/Bunkhold/Students/Sara/photo.png", true},
        {inside.string(), true},
        {outside.string(), false},
        {"Pictures/photo.png", false},
        {"Documents/Bunkhold/../../Pictures/photo.png", false},
        {"Documents/Bunkhold/Students/Sara/link.png", false},
        {"../../../../etc/shadow", false},
        {"Documents/Bunkhold/Students/Sara/broken.jpg", false},
        {"Documents/Bunkhold/Students/Sara/gone.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto p = sara();
        p.student.photo = c.stored;
        // A refused or unreadable photo is no error: the profile is still written, on one page,
        // without it.
        ASSERT_NO_THROW(write(p));
        EXPECT_EQ(read_pdf(target.string()).pages, 1);
        // Nothing else on the page is pure red, so a refused photo must give exactly 0 pixels.
        const long long red = count_pixels(target.string(), 0, 255, 0, 0, 10);
        if (c.shown)
            EXPECT_GT(red, 5000);
        else
            EXPECT_EQ(red, 0);
    }
}

// A scanner reads the letterhead's QR code as data: a stored name with direction marks in it gives the
// plain characters there.
TEST(ProfileQrText, StoredTextsLoseTheirDirectionMarks) {
    // The first two are single marks; `rli` is closed by `pdi`, and `rle` by `pdf`, which here is
    // a Unicode character and not a document.
    const std::string rlm = "\u200F", lrm = "\u200E", rli = "\u2067", pdi = "\u2069", rle = "\u202B",
                      pdf = "\u202C";
    struct Case {
        // A pointer to member lets one loop put the marked text into a different hostel field for
        // each case.
        std::string students::ProfileHostel::*field;
        std::string marked, line;
    };
    const Case cases[] = {
        {&students::ProfileHostel::name, rlm + "دار الطلبة" + rlm, "\nHOSTEL_NAME: دار الطلبة\n"},
        {&students::ProfileHostel::address, rli + "شارع الجامعة" + pdi + " " + lrm + "12",
         "\nHOSTEL_ADDRESS: شارع الجامعة 12\n"},
        {&students::ProfileHostel::city, rle + "ירושלים" + pdf, "\nCITY: ירושלים\n"},
        {&students::ProfileHostel::phone, lrm + "+972 2 555 0100" + lrm, "\nHOSTEL_PHONE: +972 2 555 0100\n"},
    };
    for (const Case& c : cases) {
        auto p = sara();
        p.hostel.*c.field = c.marked;
        const std::string qr = documents::profile_qr_text(p, "clerk").toStdString();
        EXPECT_EQ(direction_marks_in(qr), std::vector<std::string>{}) << c.line;
        // The line breaks at both ends of `line` make this a match of the whole value, so leftover
        // or lost characters around it fail too.
        EXPECT_NE(qr.find(c.line), std::string::npos) << c.line;
    }
    // The user name is a separate argument, and sara() has no marks of her own, so one found here
    // could come only from that name.
    EXPECT_EQ(direction_marks_in(documents::profile_qr_text(sara(), rlm + "مدير" + rlm).toStdString()),
              std::vector<std::string>{});
}

}  // namespace
