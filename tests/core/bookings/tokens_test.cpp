/*
 * Checks that generated tokens are digit strings of the requested length and unique across the
 * quick_booking and booking tables. The tests seed the random source first so that runs repeat,
 * then use take() to occupy tokens directly in either table before asking the generator for
 * another.
 */
#include <gtest/gtest.h>

#include <set>

#include "bookings/refusal.h"
#include "bookings/tokens.h"
#include "store/db.h"
#include "support/temp_home.h"
#include "util/random.h"

using namespace bunkhold;
using namespace bunkhold::bookings;

namespace {

class TokensTest : public test::AppTest {
protected:
    // Marks a token as used by inserting a minimal row in quick_booking or, when walk_in is false,
    // in booking. The number is bound as text.
    void take(SQLite::Database& db, int token, bool walk_in) {
        SQLite::Statement q(db, walk_in
                                    ? "INSERT INTO quick_booking (token_number, bed_ids, created_date) "
                                      "VALUES (?, '1', '2026-01-01 09:00:00')"
                                    : "INSERT INTO booking (student_id, room_id, bed_id, meal_id, "
                                      "booking_type, allocation_date, expected_checkout, payment_cycle, "
                                      "rent_amount, total_amount, created_date, booking_token) VALUES "
                                      "(1, 1, 1, 1, 'Booked', '2026-01-01', '2026-02-01', 'Monthly', 1, 1, "
                                      "'2026-01-01 09:00:00', ?)");
        q.bind(1, std::to_string(token));
        q.exec();
    }
};

TEST_F(TokensTest, TokensHaveTheLengthAndNeverStartWithZero) {
    util::seed_random(7);
    auto db = store::connect_direct();
    for (int length : {3, 6, 10, 16}) {
        for (int i = 0; i < 200; ++i) {
            const std::string t = generate_unique_token(db, length);
            ASSERT_EQ(t.size(), std::size_t(length));
            EXPECT_NE(t[0], '0');
            EXPECT_EQ(t.find_first_not_of("0123456789"), std::string::npos) << t;
        }
    }
    // Lengths outside the range are not refused: 1 becomes 3 and 40 becomes 16.
    EXPECT_EQ(generate_unique_token(db, 1).size(), 3u);  // clamped
    EXPECT_EQ(generate_unique_token(db, 40).size(), 16u);
}

// With every three-digit token but one taken, across both tables, the generator still finds the free one;
// once that is taken too it says so instead of handing out a duplicate.
TEST_F(TokensTest, ACrowdedSpaceYieldsTheLastFreeTokenThenRefuses) {
    util::seed_random(3);
    auto db = store::connect_direct();
    {
        // One transaction spares 899 separate commits.
        SQLite::Transaction tx(db);
        for (int t = 100; t <= 999; ++t)
            if (t != 555) take(db, t, t % 2 == 0);
        tx.commit();
    }
    // Even numbers went to quick_booking and odd ones to booking, so 100 and 101 probe one table
    // each.
    EXPECT_TRUE(token_taken(db, "100"));
    EXPECT_TRUE(token_taken(db, "101"));
    EXPECT_EQ(generate_unique_token(db, 3), "555");
    take(db, 555, false);
    try {
        generate_unique_token(db, 3);
        FAIL() << "no refusal";
    } catch (const Refusal& r) {
        EXPECT_STREQ(r.what(), TOKEN_SPACE_EXHAUSTED_TEXT);
    }
    // Exhaustion concerns one length only; four-digit tokens are still available.
    EXPECT_EQ(generate_unique_token(db, 4).size(), 4u);
}

}  // namespace
