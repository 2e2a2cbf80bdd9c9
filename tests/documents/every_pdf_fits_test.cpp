// Every kind of PDF the program writes, drawn from a hostel of long stored texts in many scripts and read
// back as a reader sees it: every word inside its page and inside its table cell, and no long text cut.
#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "allocation/allocation_edit.h"
#include "checkout/checked_out.h"
#include "core/reports/report_fixture.h"
#include "documents/receipt.h"
#include "documents/report_file.h"
#include "documents/student_profile_pdf.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "students/student_profile.h"
#include "support/pdf_table.h"
#include "util/paths.h"

namespace bunkhold::test {
namespace {

// These texts are pasted between single quotes in the SQL below, so none of those used there may
// contain a single quote. They must also stay above that script, because namespace-level strings
// in one source file are built in the order they are written.
const std::string HOSTEL = "Al Noor International Student Residence and Scholars Guest House";  // 64
const std::string CITY = "Ras Al Khaimah Al Hamra Village and Mina Al Arab Bay";                // 52
// 80 characters in four scripts.
const std::string CHARGE =
    "Wi-Fi إنترنت لاسلكي سريع Беспроводной интернет 高速无线网络 และอินเทอร์เน็ตไร้สาย 24/7";
// 82 characters without a blank.
const std::string USER = "Администратор_приёмной.NightShift.FrontDesk.Supervisor.Residence.AlNoor.EastWing-C";
// 120 characters without a blank.
const std::string LONG_WORD =
    "ZimmerschlüsselübergabeprotokollZimmerschlüsselübergabeprotokollZimmerschlüsselübergabeprotokoll"
    "Zimmerschlüsselübergabep";

// The report hostel's students, rooms, charges and payments renamed with long texts: names in Arabic with
// vowel marks, Thai, Devanagari, Vietnamese and one long word, fathers in Hebrew with points and others,
// long room numbers, charge type names and the hostel's record. Payment 1 settles three charge bills; Hina's
// stay gets a payment.
const std::string HOSTILE = R"SQL(
INSERT INTO hostel (hostel_name, hostel_type, owner_name, phone_number, email, address, city, area, postal_code)
    VALUES (')SQL" + HOSTEL +
                            R"SQL(', 'Mixed', 'o', '+971 7 555 0100', 'front.desk@alnoor-residence.example',
            ')SQL" + LONG_WORD +
                            R"SQL(', ')SQL" + CITY + R"SQL(', 'Al Hamra', '10011');
UPDATE user SET hostel_name = ')SQL" +
                            HOSTEL + R"SQL(', city = ')SQL" + CITY + R"SQL(';
UPDATE student SET full_name = 'عَبْدُ الرَّحْمٰنِ بْنُ مُحَمَّدٍ الْهَاشِمِيُّ الْقُرَشِيُّ',
    father_name = 'אַבְרָהָם בֶּן־יִצְחָק הַכֹּהֵן הַגָּדוֹל מִירוּשָׁלַיִם', college = ')SQL" +
                            LONG_WORD + R"SQL('
    WHERE student_id = 1;
UPDATE student SET full_name = 'สมศักดิ์ ประเสริฐวงศ์ศักดิ์ ศรีสุวรรณภูมิพิทักษ์',
    father_name = 'Nguyễn Văn Thành Trần Hoàng Quỳnh Phương' WHERE student_id = 2;
UPDATE student SET full_name = 'श्रीनिवास रामानुजन अय्यंगार चक्रवर्ती त्रिपाठी',
    father_name = 'مُحَمَّدُ بْنُ عَبْدِ اللّٰهِ الْأَنْصَارِيُّ الْخَزْرَجِيُّ' WHERE student_id = 3;
UPDATE student SET full_name = 'Nguyễn Thị Phương Thảo Trần Hoàng Quỳnh Anh',
    father_name = 'श्रीनिवास रामानुजन अय्यंगार' WHERE student_id = 4;
UPDATE student SET full_name = ')SQL" +
                            LONG_WORD + R"SQL(', father_name = ')SQL" + LONG_WORD + R"SQL('
    WHERE student_id = 5;
UPDATE allocation SET remarks = 'مفاتيح الغرفة أعيدت ' || ')SQL" +
                            LONG_WORD + R"SQL(' WHERE allocation_id = 3;
UPDATE room SET room_number = 'Annex-Floor3-Room7' WHERE room_id = 1;
UPDATE room SET room_number = '104-Dormitory-East' WHERE room_id = 2;
UPDATE room SET room_number = 'Block-C-Wing2-Room15' WHERE room_id = 3;
UPDATE charge_types SET name = ')SQL" +
                            CHARGE + R"SQL(' WHERE charge_type_id = 1;
UPDATE charge_types SET name = ')SQL" +
                            LONG_WORD + R"SQL(' WHERE charge_type_id = 2;
UPDATE charge_bills SET payment_id = 1 WHERE student_charge_id IN (1, 2) AND month = 'February';
UPDATE charge_bills SET payment_id = 1 WHERE student_charge_id = 1 AND month = 'January';
UPDATE payment SET total_amount = 8641.72, amount_with_discount = 8641.72 WHERE payment_id = 1;
INSERT INTO payment (payment_id, allocation_id, payment_type, payment_cycle, total_amount, bill_month,
                     payment_method, discount_percentage, amount_with_discount, status, invoice_number,
                     created_date)
    VALUES (10, 5, 'Monthly Rent', 'Monthly', 11000, 'March 2026', 'Bank Transfer', 12.5, 9625, 'Paid',
            'INV-010', '2026-03-12 11:00:00');
)SQL";

// The kinds of PDF: the receipts of rent, charge and rent-adjustment payments, the two profiles, and each
// report type (at each detail level).
const char* const RECEIPT = "Receipt";
// The kind names share one list with the report types and are tested first, so a report type of
// the same name would be drawn as a receipt or profile and never as a report.
const char* const CHARGE_RECEIPT = "ChargeReceipt";
const char* const VOUCHER_RECEIPT = "VoucherReceipt";
const char* const PROFILE = "StudentProfile";
const char* const CHECKED_OUT_PROFILE = "CheckedOutProfile";

// The list is taken when the tests are registered, before any set-up has run, so it cannot depend
// on the seeded database. A report type added to the shared list is covered here without further
// change.
std::vector<std::string> kinds() {
    std::vector<std::string> out = {RECEIPT, CHARGE_RECEIPT, VOUCHER_RECEIPT, PROFILE, CHECKED_OUT_PROFILE};
    for (const std::string& type : all_report_types()) out.push_back(type);
    return out;
}

// The parameter pairs a kind of PDF with a currency symbol; each test draws the files of one kind
// with one symbol.
class EveryPdfFits : public ReportTest,
                     public ::testing::WithParamInterface<std::tuple<std::string, std::string>> {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // The script mostly updates rows by fixed ids, so the base set-up must have created them
        // first; an update that finds no row changes nothing and raises no error.
        exec(HOSTILE);
        // The long user name is expected again at the end of each receipt, in the line saying who
        // generated it.
        session::set_logged_in(USER, "Admin", 1);
        // The symbol is the only thing that differs between the two runs of a kind.
        session::currency_state().currency_symbol = std::get<1>(GetParam());
        // The report PDFs are written straight into this folder, so it has to exist beforehand.
        std::filesystem::create_directories(util::reports_dir());
    }

    // Every word in place, nothing elided, and the texts given read back whole.
    void expect_fits(const std::filesystem::path& path, const std::vector<std::string>& whole,
                     const std::string& what) {
        // A failed assertion leaves only this helper, so the calling loop still goes on to its
        // next file.
        ASSERT_TRUE(std::filesystem::exists(path)) << what;
        // Each misplaced word is reported as its own failure, so one run lists them all.
        for (const std::string& word : misplaced_words(path.string())) ADD_FAILURE() << what << ": " << word;
        // The text read from the file and each expected text pass through the same function, so
        // both are compared in one form.
        const std::string text = joined(read_pdf(path.string()).text);
        // The ellipsis is looked for in the whole document, so no seeded text may contain that
        // character itself.
        EXPECT_EQ(text.find("…"), std::string::npos) << what << ": a text is cut short";
        for (const std::string& part : whole)
            EXPECT_NE(text.find(joined(part)), std::string::npos)
                << what << ": \"" << part << "\" is not whole";
    }

    void receipts(const std::string& kind) {
        // Payments 1 to 3 come from the report hostel and 10 is added by the script above. The
        // rent and the charge receipt are both drawn for all four.
        std::vector<long long> payments = {1, 2, 3, 10};
        // The seed has no rent-adjustment payment, so one is made here from allocation 5 and its
        // id replaces the list.
        if (kind == VOUCHER_RECEIPT) {
            auto db = store::connect_db();
            auto record = allocation::load_allocation_summary(db, 5);
            ASSERT_TRUE(record);
            // Student 5 carries the unbroken 120-character word as both names, which cannot be
            // wrapped at a blank. The change is made only in the loaded record, before the payment
            // is created from it.
            record->student_id = 5;
            payments = {allocation::_insert_rent_diff_payment(*record, 8641.72, "Bank Transfer",
                                                              "Rent extra charge for allocation edit",
                                                              "admin")
                            .payment_id};
        }
        // The receipt shows the hostel's name twice, once in capitals and once as stored after
        // "Issued by: ", and both must be whole.
        const QString upper = QString::fromStdString(HOSTEL).toUpper();
        for (long long id : payments) {
            // Rent and adjustment payments share one generator; only the charge receipt has its
            // own.
            const auto path = kind == CHARGE_RECEIPT ? documents::generate_charge_receipt_pdf(id)
                                                     : documents::generate_unified_receipt(id);
            // No path means no receipt was made. The assertion ends this method, so the payments
            // after it are not drawn.
            ASSERT_TRUE(path) << id;
            expect_fits(
                path->toStdString(),
                {upper.toStdString(), "Issued by: " + HOSTEL, CITY, "Transcript generated by " + USER},
                kind + " of payment " + std::to_string(id));
        }
    }

    void profiles(bool checked_out) {
        auto db = store::connect_db();
        // Student 3 is the one who has left; the script gives allocation 3 a long remark for this
        // profile. The others are drawn as current students.
        const std::vector<std::int64_t> students =
            checked_out ? std::vector<std::int64_t>{3} : std::vector<std::int64_t>{1, 2, 4, 5};
        for (std::int64_t id : students) {
            const auto profile = students::load_student_profile(db, id);
            ASSERT_TRUE(profile) << id;
            // Stays empty for a current student. The same writer draws both profiles, and the
            // sections about the stay that ended are passed only for the checked-out one.
            std::optional<documents::CheckedOutSections> sections;
            if (checked_out) {
                const auto d = checkout::load_checked_out_detail(db, id);
                ASSERT_TRUE(d) << id;
                sections =
                    documents::CheckedOutSections{d->remarks, d->checkout_date, d->payment_cycle, d->history};
            }
            // The file is overwritten for each student, so it has to be checked before the loop
            // moves on.
            const std::filesystem::path path = home->path() / "profile.pdf";
            documents::write_student_profile_pdf(QString::fromStdString(path.string()), *profile, "admin",
                                                 sections);
            // Only the hostel's name and city are looked up whole here; the student's own long
            // texts are covered by the word position and ellipsis checks.
            expect_fits(path, {HOSTEL, CITY}, "profile of student " + std::to_string(id));
        }
    }

    void report(const std::string& type) {
        for (const char* level : {"Summary", "Detailed", "Executive"}) {
            const reports::ReportData data = run(type, level);
            // A level without data writes no PDF and is not checked, so the seeded rows decide
            // which reports are really covered.
            if (data.empty()) continue;
            const documents::ReportFileInfo info{type,  7,      MARCH_START, MARCH_END,
                                                 level, HOSTEL, "admin",     "2026-03-20 10:00"};
            const std::filesystem::path path = util::reports_dir() / "report.pdf";
            // The levels share one file name, and each PDF is read back before the next replaces
            // it.
            documents::write_report_pdf(path, info, data);
            expect_fits(path, {"Hostel Name: " + HOSTEL}, type + " at " + level);
        }
    }
};

// A kind that is none of the five fixed names is taken to be a report type.
TEST_P(EveryPdfFits, EveryWordLiesInsideItsPageAndCell) {
    const std::string& kind = std::get<0>(GetParam());
    if (kind == RECEIPT || kind == CHARGE_RECEIPT || kind == VOUCHER_RECEIPT)
        receipts(kind);
    else if (kind == PROFILE || kind == CHECKED_OUT_PROFILE)
        profiles(kind == CHECKED_OUT_PROFILE);
    else
        report(kind);
}

// Combines each kind with both symbols, one written right to left and one in Latin letters.
INSTANTIATE_TEST_SUITE_P(KindsAndSymbols, EveryPdfFits,
                         ::testing::Combine(::testing::ValuesIn(kinds()), ::testing::Values("د.إ", "Rs")),
                         [](const auto& info) {
                             // Test names may hold only ASCII letters, digits and underscores and
                             // must be unique, so the symbol is replaced by a word. Any symbol but
                             // "Rs" gets the same ending, so a third one would need its own.
                             return type_slug(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == "Rs" ? "_Rs" : "_Dirham");
                         });

}  // namespace
}  // namespace bunkhold::test
