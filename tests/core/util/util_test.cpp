#include <gtest/gtest.h>

#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/text.h"

using namespace bunkhold::util;

namespace {

TEST(DateTest, AddMonthsCutsTheDayBackToTheMonthsLastDay) {
    struct Case {
        const char* from;
        int months;
        const char* to;
    };
    for (Case c : {Case{"2026-01-31", 1, "2026-02-28"}, Case{"2028-01-31", 1, "2028-02-29"},
                   Case{"2026-03-31", -1, "2026-02-28"}, Case{"2026-12-15", 1, "2027-01-15"},
                   Case{"2026-05-31", 12, "2027-05-31"}, Case{"2026-08-31", 1, "2026-09-30"}}) {
        EXPECT_EQ(Date::from_string(c.from).add_months(c.months).str(), c.to) << c.from << " + " << c.months;
    }
}

TEST(DateTest, ParsesOnlyRealDates) {
    EXPECT_TRUE(Date::parse("2026-02-28").has_value());
    EXPECT_EQ(Date::parse("2026-02-28 10:11:12")->str(), "2026-02-28");
    for (const char* bad : {"", "2026-02-30", "2026-13-01", "26-01-01", "2026/01/01", "abcd-ef-gh", "2026-01-011"})
        EXPECT_FALSE(Date::parse(bad).has_value()) << bad;
    EXPECT_EQ(Date::from_string("2026-03-01").days_until(Date::from_string("2026-02-27")), -2);
    EXPECT_EQ(Date::last_day(2024, 2), 29u);
}

// A typed date is exactly yyyy-MM-dd and a day of the calendar; any other text is refused in one wording.
TEST(DateTest, ATypedDateThatIsNoDayIsRefusedInTheDateRulesWords) {
    // The first and last days a date field holds.
    for (const char* good : {"2028-02-29", "1752-09-14", "9999-12-31"})
        EXPECT_EQ(typed_date(good).str(), good);
    EXPECT_EQ(not_a_date_text("2026-02-30"),
              "\"2026-02-30\" is not a date. Type the date as yyyy-MM-dd, for example 2004-05-10.");
    for (const char* bad : {"2026-02-30", "2026-04-31", "2027-02-29", "2026-2-3", "2026-02-28 10:00", "",
                            "0000-01-01", "1752-09-13", "2026-13-01", "15-05-2026"}) {
        EXPECT_FALSE(is_typed_date(bad)) << bad;
        try {
            typed_date(bad);
            ADD_FAILURE() << bad << " was taken";
        } catch (const bunkhold::InputError& e) {
            EXPECT_EQ(e.what(), not_a_date_text(bad));
        }
    }
}

TEST(MoneyTest, FormatsAsShownOnScreen) {
    EXPECT_EQ(money("Rs", 1234567.5), "Rs 1,234,567.50");
    EXPECT_EQ(money("Rs", 0), "Rs 0.00");
    EXPECT_EQ(money("Rs", -1500), "Rs -1,500.00");
    EXPECT_EQ(money_plain("$", 1234.567), "$ 1234.57");
    EXPECT_EQ(money_whole("€", 999.5), "€ 1,000");
    EXPECT_EQ(money("Rs", -0.001), "Rs 0.00");
    EXPECT_TRUE(money_equal(0.1 + 0.2, 0.3));
}

// A right-to-left symbol is isolated behind a left-to-right mark, so that the text still reads symbol,
// blank, amount; every other symbol is left as it is.
TEST(MoneyTest, ARightToLeftSymbolStillReadsBeforeTheAmount) {
    struct Case {
        const char* symbol;
        const char* text;
    };
    for (Case c : {Case{"؋", "\u200E\u2067؋\u2069 -1,500.00"}, Case{"د.إ", "\u200E\u2067د.إ\u2069 -1,500.00"},
                   Case{"﷼", "\u200E\u2067﷼\u2069 -1,500.00"}, Case{"₨", "₨ -1,500.00"},
                   Case{"so'm", "so'm -1,500.00"}, Case{"", " -1,500.00"}})
        EXPECT_EQ(money(c.symbol, -1500), c.text) << c.symbol;
    EXPECT_EQ(money_plain("؋", 1234.5), "\u200E\u2067؋\u2069 1234.50");
    EXPECT_EQ(money_whole("ر.ع.", 999.5), "\u200E\u2067ر.ع.\u2069 1,000");
}

TEST(TextTest, NumbersAndIdentifiers) {
    EXPECT_EQ(parse_int("42"), 42);
    EXPECT_EQ(parse_int("-7"), -7);
    for (const char* bad : {"", "4.2", "12a", " 1", "-", "99999999999999999999"})
        EXPECT_FALSE(parse_int(bad).has_value()) << bad;
    EXPECT_EQ(parse_double(" 12.5 "), 12.5);
    EXPECT_FALSE(parse_double("1e999").has_value());
    EXPECT_FALSE(parse_double("nan").has_value());
    EXPECT_EQ(quote_identifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(trim("  x y \t"), "x y");
}

// Case folds in every script the same way for the searched text and the text searched; bytes that are not
// UTF-8 pass unchanged instead of being dropped or read as other letters.
TEST(TextTest, FoldCaseJoinsTheCasesOfEveryScript) {
    const std::pair<std::string, std::string> cases[] = {
        {"Çağrı ÖZTÜRK", "çağri öztürk"},            // dotless ı and I meet
        {"İSTANBUL istanbul", "istanbul istanbul"},  // so do dotted İ and i
        {"ΟΔΥΣΣΕΥΣ Οδυσσευς", "οδυσσευσ οδυσσευσ"},  // final ς meets σ
        {"Room B1 / 482913", "room b1 / 482913"},
        {std::string("a\xC3(\xFF\xE2\x82Z"), std::string("a\xC3(\xFF\xE2\x82z")},
    };
    for (const auto& [text, folded] : cases) EXPECT_EQ(fold_case(text), folded) << text;
}

}  // namespace
