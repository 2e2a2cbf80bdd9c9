#include <gtest/gtest.h>

#include "util/money.h"

using namespace bunkhold::util;

namespace {

// A figure shows the cents it is compared and added by, even where the stored double lies just under the
// half cent (30.005 is 30.00499...).
TEST(MoneyRounding, ShownCentsAreTheRoundedCents) {
    struct Case {
        double amount;
        const char* plain_text;
        const char* grouped_text;
    };
    for (const Case& c : {Case{30.005, "30.01", "30.01"}, Case{1234.005, "1234.01", "1,234.01"},
                          Case{-30.005, "-30.01", "-30.01"}, Case{0.004, "0.00", "0.00"},
                          Case{-0.004, "0.00", "0.00"}, Case{2.675, "2.68", "2.68"}}) {
        SCOPED_TRACE(c.plain_text);
        EXPECT_EQ(plain(c.amount), c.plain_text);
        EXPECT_EQ(grouped(c.amount), c.grouped_text);
        EXPECT_TRUE(
            money_equal(*parse_amount(plain(c.amount), AmountSign::AllowNegative), round_cents(c.amount)));
    }
    EXPECT_EQ(whole(2.5), "3");
    EXPECT_EQ(whole(1234.5), "1,235");
}

}  // namespace
