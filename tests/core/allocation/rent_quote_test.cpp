/*
 * Checks the arithmetic behind a stay's price, without a database: a quote is made from typed
 * text, a meal price and an advance, and the helpers turn prices and dates into rents and day
 * counts. Input that cannot be read gives an empty optional, or an Error from the throwing
 * variant.
 */
#include <gtest/gtest.h>

#include "allocation/allocate_now.h"
#include "allocation/rent_quote.h"
#include "util/error.h"

using namespace bunkhold;
using namespace bunkhold::allocation;
using util::Cycle;

namespace {

TEST(RentQuoteTest, TotalsOfBothCyclesWithAndWithoutAnAdvance) {
    struct Case {
        QuoteInput in;
        // Total adds deposit and meals to the rent, due takes the advance off, and stored is the
        // rent plus one meal price.
        std::optional<double> total, due, stored;
    };
    for (const Case& c : {
             Case{{Cycle::Monthly, "12000.0", "5000", "1", 500, 0}, 17500, 17500, 12500},
             // On Daily the rent covers the stay already, so only the meal follows the days.
             Case{{Cycle::Daily, "2500.0", "1000", "5", 25, 0}, 3625, 3625, 2525},
             Case{{Cycle::Daily, "500", "0", "0", 25, 0}, 525, 525, 525},      // no days count as one
             Case{{Cycle::Monthly, " 100 ", "0", "x", 10, 30}, 110, 80, 110},  // days not read monthly
             Case{{Cycle::Monthly, "12000", "1000", "", 25, 500}, 13025, 12525, 12025},
             Case{{Cycle::Daily, "1500", "1000", "3", 25, 500}, 2575, 2075, 1525},
             Case{{Cycle::Monthly, "100", "0", "", 0, 500}, 100, -400, 100},  // an advance above the total
             Case{{Cycle::Monthly, "abc", "0", "1", 0, 0}, std::nullopt, std::nullopt, std::nullopt},
             Case{{Cycle::Monthly, "100", "", "1", 0, 0}, std::nullopt, std::nullopt, std::nullopt},
             Case{{Cycle::Daily, "100", "0", "two", 0, 0}, std::nullopt, std::nullopt, std::nullopt},
         }) {
        SCOPED_TRACE(c.in.rent + " / " + c.in.deposit + " / " + c.in.stay_days);
        auto q = quote_rent(c.in);
        // Has to hold before the values are read, as both optionals are dereferenced below.
        ASSERT_EQ(q.has_value(), c.total.has_value());
        if (!q) {
            EXPECT_THROW(quote_rent_or_throw(c.in), Error);
            continue;
        }
        EXPECT_DOUBLE_EQ(q->total, *c.total);
        EXPECT_DOUBLE_EQ(q->due_now, *c.due);
        EXPECT_DOUBLE_EQ(q->rent_amount, *c.stored);
    }
    EXPECT_EQ(totals_text(13025, 500, 12525, "Rs"),
              "Total: Rs 13,025.00   |   Advance: Rs 500.00   |   Due Now: Rs 12,525.00");
}

TEST(RentQuoteTest, RoomRentAndTheDaysOfADailyStay) {
    const RoomPrices prices{500, 12000};
    EXPECT_DOUBLE_EQ(room_rent(Cycle::Monthly, prices, 5), 12000);
    EXPECT_DOUBLE_EQ(room_rent(Cycle::Daily, prices, 5), 2500);
    // Zero days are charged as one.
    EXPECT_DOUBLE_EQ(room_rent(Cycle::Daily, prices, 0), 500);
    // A stay's stored rent keeps its day count: five days with the meal plan's price once.
    EXPECT_DOUBLE_EQ(stored_rent(Cycle::Daily, prices, 5, 25), 2525);

    EXPECT_EQ(stay_days_between("2026-03-05", "2026-03-10"), 5);
    EXPECT_EQ(stay_days_between("2026-02-26", "2026-03-10"), 12);
    // Leaving on the day of arrival counts as one day, while an earlier check-out gives no count.
    EXPECT_EQ(stay_days_between("2026-03-05", "2026-03-05"), 1);
    EXPECT_EQ(stay_days_between("2026-03-05", "2026-03-04"), std::nullopt);
    EXPECT_EQ(stay_days_between("soon", "2026-03-04"), std::nullopt);
    EXPECT_EQ(checkout_after("2026-02-26", 3), "2026-03-01");
    EXPECT_EQ(checkout_after("x", 3), std::nullopt);
}

TEST(RentQuoteTest, CyclesAsStored) {
    EXPECT_EQ(util::parse_cycle("Daily"), Cycle::Daily);
    EXPECT_EQ(util::parse_cycle("Monthly"), Cycle::Monthly);
    // parse_cycle takes the exact spelling only; read_cycle ignores case and outer spaces and
    // falls back to Monthly.
    EXPECT_EQ(util::parse_cycle("daily"), std::nullopt);
    EXPECT_EQ(util::read_cycle(" daily "), Cycle::Daily);
    EXPECT_EQ(util::read_cycle("Weekly"), Cycle::Monthly);
    EXPECT_STREQ(util::cycle_text(Cycle::Daily), "Daily");
}

}  // namespace
