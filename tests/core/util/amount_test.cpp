/*
 * Checks how typed amounts are read and how numbers are written as text. A table of refused texts
 * is run against a table of readers, each calling the function its form calls, and the test
 * database is then queried to see that no oversized price was kept. The other tests call the
 * parsers and formatters directly: negative amounts, doubles too large for ordinary formatting,
 * and a desktop whose decimal sign is a comma.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "allocation/rent_quote.h"
#include "catalogue/meals.h"
#include "catalogue/room_types.h"
#include "charges/charge_assignments.h"
#include "charges/charge_catalogue.h"
#include "expenses/expenses.h"
#include "support/comma_locale.h"
#include "support/db_check.h"
#include "support/seed_accounts.h"
#include "support/temp_home.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

using namespace bunkhold;

namespace {

// What no amount field takes: other notations, other decimal signs, no number at all, too large.
const char* const REFUSED[] = {"1e308",
                               "179769313486231570814527423731704356798070567525844996598917476803157260"
                               "780028538760589558632766878171540458953514382464234321326889464182768467"
                               "546703537516986049910576551282076245490090389328944075868508455133942304"
                               "583236903222948165808559332123348274797826204144723168738177180919299881"
                               "2504040261841248583680",
                               "1000000000",
                               "999999999.995",
                               "0x1A",
                               "1e2",
                               "+3",
                               "inf",
                               "nan",
                               "-inf",
                               "12,5",
                               "",
                               "   ",
                               ".",
                               "1.2.3",
                               "- 1",
                               "--1",
                               "1 000",
                               "12.5 Rs"};

// Every reader of an amount typed in a form, as the forms call it; each throws on a refused amount.
struct Reader {
    // Printed with a failed check, since the readers share one loop and its line number would not
    // tell them apart.
    const char* name;
    // Readers that store a row return the price listed afterwards, so the checks cover the stored
    // value; the others return the parsed value itself.
    std::function<double(const std::string&)> read;
    bool empty_is_zero = false;  // the charge forms read an empty field as 0
};

std::vector<Reader> readers() {
    return {
        {"meal price",
         [](const std::string& t) {
             // The reader runs many times on one database, so its answer is right only while the
             // list ends with the meal just written.
             catalogue::add_meal("Lunch", t);
             return catalogue::list_meals().back().price;
         }},
        {"room type price",
         [](const std::string& t) {
             // One text fills two fields but only the daily price is read back, from the first
             // room type listed.
             catalogue::add_room_type({"Dorm", t, t, ""});
             return catalogue::list_room_types().front().daily_price;
         }},
        {"expense price",
         [](const std::string& t) {
             // The row is found again by its id, so the order of the expense list does not matter
             // here.
             const auto id = expenses::add_expense(1, {"Daily", "Gas", "", t, "2026-03-05"});
             for (const auto& e : expenses::list_expenses())
                 if (e.expense_id == id) return e.price;
             // A lost row gives -1, which equals none of the accepted amounts, so the comparison
             // fails instead of passing by chance.
             return -1.0;
         }},
        {"charge default amount",
         [](const std::string& t) {
             // The form is only read, not saved, so this reader leaves no row behind.
             return charges::read_charge_type_form({.name = "WiFi", .default_amount = t}).default_amount;
         },
         true},
        {"charge assignment amount", [](const std::string& t) { return charges::read_assignment_amount(t); },
         true},
        {"allocation rent", [](const std::string& t) { return allocation::read_amount(t, "Rent Amount"); }},
    };
}

class AmountReaders : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        test::seed_user("admin", "pw111111", "Admin");
    }
};

TEST_F(AmountReaders, EveryFormTakesOnlyPlainDecimalsUpToTheLimit) {
    for (const Reader& r : readers()) {
        for (const std::string text : REFUSED) {
            // The empty text and the three blanks both trim to nothing: the two charge readers
            // must give 0 for them, the others must throw.
            if (r.empty_is_zero && util::trim(text).empty())
                EXPECT_EQ(r.read(text), 0) << r.name;
            else
                EXPECT_THROW(r.read(text), std::exception) << r.name << ": '" << text << "'";
        }
        // Blanks around a number are ignored, while a blank inside it, as in "1 000", is refused.
        EXPECT_EQ(r.read(" 7 "), 7) << r.name;
        // The largest amount taken; 999999999.995 and 1000000000 in the refused list lie just
        // beyond it. Exact comparison works because the text and the literal give the same nearest
        // double.
        EXPECT_EQ(r.read("999999999.99"), 999999999.99) << r.name;
        EXPECT_EQ(r.read("12.5"), 12.5) << r.name;
    }
    // Nothing refused was stored.
    auto db = test::open_main_db();
    // Each entry holds a table name and the start of its condition, completed below by the limit.
    // A throw alone would not prove this, since a reader could write the row first and throw
    // afterwards.
    for (const char* where : {"meal WHERE price", "room_type WHERE daily_price", "expenses WHERE price"})
        EXPECT_EQ(test::scalar_int(db, std::string("SELECT COUNT(*) FROM ") + where + " > 999999999.99"), 0)
            << where;
}

TEST(AmountText, NegativesOnlyWhereAllowed) {
    EXPECT_FALSE(util::parse_amount("-5").has_value());
    // The minus sign itself is refused, even where the value would be zero.
    EXPECT_FALSE(util::parse_amount("-0").has_value());
    EXPECT_EQ(util::parse_amount("-5.5", util::AmountSign::AllowNegative), -5.5);
    // The limit holds for the size of the amount, so allowing a sign does not open the range below
    // -999999999.99.
    EXPECT_FALSE(util::parse_amount("-1000000000", util::AmountSign::AllowNegative).has_value());
    EXPECT_EQ(charges::read_charge_type_form({.name = "Refund", .default_amount = "-12.5"}).default_amount,
              -12.5);
    // A charge may be negative, as a refund is, but rent goes through the stricter reading.
    EXPECT_THROW(allocation::read_amount("-1", "Rent Amount"), std::exception);
}

TEST(MoneyText, AnyStoredAmountIsWrittenWhole) {
    EXPECT_EQ(util::money("Rs", 1e20), "Rs 100,000,000,000,000,000,000.00");
    // Doubles of this size lie 16 apart, so the literal ending in 678 is held as one ending in
    // 680, and the text shows the held value.
    EXPECT_EQ(util::money_plain("Rs", -123456789012345678.0), "Rs -123456789012345680.00");
    const std::string largest = util::grouped(DBL_MAX);
    // 309 digits make 103 groups of three, with 102 separators between them.
    EXPECT_EQ(largest.size(), 309u + 102u + 3u);  // digits, separators, ".00"
    EXPECT_EQ(largest.substr(0, 12), "179,769,313,");
    EXPECT_EQ(largest.substr(largest.size() - 3), ".00");
    // One more character for the minus sign, and no cents.
    EXPECT_EQ(util::whole(-DBL_MAX).size(), 1u + 309u + 102u);
}

using test::CommaDecimalLocale;

TEST(NumberText, TheDesktopsDecimalSignChangesNothing) {
    CommaDecimalLocale locale;
    // With a point as decimal sign the checks below would pass without proving anything, so the
    // test is skipped instead.
    if (!locale.active()) GTEST_SKIP() << "no comma-decimal locale here (test.sh makes one)";
    EXPECT_EQ(util::parse_double("12.5"), 12.5);
    EXPECT_FALSE(util::parse_double("12,5").has_value());
    EXPECT_EQ(util::parse_amount("12000.0"), 12000.0);
    EXPECT_EQ(util::money("Rs", 1234567.5), "Rs 1,234,567.50");
    EXPECT_EQ(util::fixed_text(2.5, 1), "2.5");
    EXPECT_EQ(util::general_text(2.5), "2.5");
    EXPECT_EQ(util::real_text(150), "150.0");
    EXPECT_EQ(util::Date::from_string("2026-03-05").str(), "2026-03-05");
    EXPECT_EQ(util::parse_int("-42"), -42);
}

}  // namespace
