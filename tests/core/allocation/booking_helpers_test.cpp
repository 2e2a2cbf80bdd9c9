/*
 * Tests how beds are judged for a wanted allocation date and how the result is shown. Regular
 * bookings and quick booking tokens are gathered per bed, a date rule decides whether any of them
 * blocks it, and classify_beds turns that into a tile kind, which tile_text renders. Today is
 * fixed because the rule depends on whether a booking has already begun.
 */
#include <gtest/gtest.h>

#include "allocation/booking_helpers.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::allocation;
using namespace bunkhold::test;

namespace {

// Today is Wednesday 2026-03-04.
class BookingHelpersTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-04 09:00:00");
        exec_main("INSERT INTO room_type (room_type, daily_price, monthly_price) VALUES ('T', 1, 2)");
        exec_main("INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (1, '101', 20)");
        // In a fresh database these beds get the ids 1 to 20, so tests use the bed number as its
        // id.
        for (int i = 1; i <= 20; ++i)
            exec_main("INSERT INTO bed (room_id, bed_number) VALUES (1, " + std::to_string(i) + ")");
        exec_main("INSERT INTO meal (meal_type, price) VALUES ('None', 0)");
        // The name has 20 letters, long enough to show where a tile cuts it.
        exec_main(
            "INSERT INTO student (full_name, father_name, gender) VALUES ('Abcdefghijklmnopqrst', 'F', 'M')");
    }
    // Puts every booking under the same student and room; only bed, dates and status matter to
    // these tests.
    void book(int bed, const std::string& from, const std::string& to, const std::string& status = "Active") {
        exec_main(
            "INSERT INTO booking (student_id, room_id, bed_id, meal_id, booking_type, booking_status, "
            "allocation_date, expected_checkout, payment_cycle, rent_amount, total_amount, created_date) "
            "VALUES (1, 1, " +
            std::to_string(bed) + ", 1, 'Booked', '" + status + "', '" + from + "', '" + to +
            "', 'Monthly', 1, 1, '2026-03-01')");
    }
    void token(const std::string& beds, const std::string& made, const std::string& out,
               const std::string& status = "Active") {
        // The counter outlives a single test, so each token made in this run gets its own number.
        static int n = 0;
        exec_main(
            "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date, "
            "checkout_date) VALUES ('T" +
            std::to_string(++n) + "', '" + beds + "', '" + status + "', '2026-03-01', '" + made + "', '" +
            out + "')");
    }
    std::unique_ptr<util::ScopedFixedClock> clock;
};

TEST_F(BookingHelpersTest, BlockingRule) {
    struct Case {
        const char *booked, *out, *wanted;
        bool blocked;
    };
    // A booking blocks when it starts today or earlier, or when a wanted date is given and the
    // booking ends on or after it. For 2026-03-09 to 2026-04-30, a wanted 2026-04-30 is blocked
    // and 2026-05-04 is not.
    for (Case c : {
             Case{"2026-03-03", "2026-03-10", "2026-06-01", true},   // begun: blocks whatever it ends
             Case{"2026-03-09", "2026-04-30", "2026-03-04", true},   // ends after the wanted day
             Case{"2026-03-09", "2026-04-30", "2026-05-04", false},  // ends before it
             Case{"2026-03-09", "2026-04-30", "2026-04-30", true},   // ends on it
             Case{"", "", "2026-03-04", false},                      // no dates never block
             Case{"garbage", "2026-04-30", "", false},               // no allocation date: only begun blocks
             Case{"2026-03-04 08:00:00", "", "", true},              // a date-time reads as its date
         }) {
        EXPECT_EQ(is_bed_blocked(c.booked, c.out, c.wanted), c.blocked)
            << c.booked << " " << c.out << " " << c.wanted;
    }
}

TEST_F(BookingHelpersTest, TokenBedListsMatchWholeNumbersOnly) {
    // Spaces are trimmed, x is skipped, and 12 appears twice and so yields two bookings.
    token(" 12 , x,7,12", "2026-03-03", "2026-03-05");
    token("1", "2026-03-01", "2026-03-02", "Cancelled");
    auto db = store::connect_db();
    EXPECT_EQ(fetch_all_bookings_for_bed(db, 12).size(), 2u);  // named twice
    EXPECT_EQ(fetch_all_bookings_for_bed(db, 7).size(), 1u);
    // The only token naming bed 1 is cancelled, and the 1 inside 12 must not count as bed 1.
    EXPECT_TRUE(fetch_all_bookings_for_bed(db, 1).empty());
    EXPECT_EQ(fetch_all_bookings_for_bed(db, 7)[0].source, "quick");
}

TEST_F(BookingHelpersTest, TilesForEachKind) {
    token("1", "2026-03-03", "2026-03-04");  // yesterday's token blocks even a later date
    book(2, "2026-03-09", "2026-04-30");     // next Monday to end of next month
    exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id IN (3, 4)");
    book(3, "2026-04-01", "2026-04-30");  // not begun, ends before the wanted day: booked
    // bed 4 is "Booked" with no booking row: available
    book(5, "2026-03-01", "2026-03-02");  // own booking bed, begun: never blocked
    book(6, "2026-03-01", "2026-03-02");  // current bed
    auto db = store::connect_db();
    std::vector<BedRow> beds;
    for (std::int64_t i = 1; i <= 6; ++i) beds.push_back({i, i, i == 3 || i == 4 ? "Booked" : "Available"});
    // In order: the bed of the booking being handled, the bed held now, and the wanted date.
    TileOptions opts{5, 6, "2026-05-15"};
    auto meta = classify_beds(db, beds, opts);

    // The result is looked up by bed id, while the vector starts at 0, so bed 1 is beds[0] and
    // meta[1].
    EXPECT_EQ(meta[1].status, TileKind::Blocked);
    EXPECT_EQ(tile_text(beds[0], meta[1]), "Bed 1\n[Quick Booking]\n2026-03-03 →\n2026-03-04");
    EXPECT_EQ(meta[2].status, TileKind::Available);  // ends before 2026-05-15
    EXPECT_EQ(meta[3].status, TileKind::Booked);
    // The name is cut to 14 letters, and the date shown is the start of the booking, not its end.
    EXPECT_EQ(tile_text(beds[2], meta[3]), "Bed 3\n[Booked]\nby Abcdefghijklmn\n→ 2026-04-01");
    EXPECT_FALSE(meta[3].clickable);
    EXPECT_EQ(meta[4].status, TileKind::Available);
    EXPECT_TRUE(meta[4].clickable);
    // The booking on bed 5 has begun and would block anyone else, but one's own bed is exempt.
    EXPECT_EQ(tile_text(beds[4], meta[5]), "Bed 5 (your booking)");
    EXPECT_EQ(meta[6].status, TileKind::Current);
    EXPECT_EQ(tile_text(beds[5], meta[6]), "Bed 6\n(current bed)");

    opts.allocation_date = "2026-03-04";
    meta = classify_beds(db, beds, opts);
    // The same booking now blocks, since 2026-04-30 is not before the wanted 2026-03-04.
    EXPECT_EQ(meta[2].status, TileKind::Blocked);
    EXPECT_EQ(tile_text(beds[1], meta[2]), "Bed 2\n[Regular Booking]\n2026-03-09 →\n2026-04-30");

    opts.allocation_date.clear();  // no date: nothing blocked, booked beds still labels
    meta = classify_beds(db, beds, opts);
    // The token on bed 1 has begun, which blocks under is_bed_blocked even with no wanted date;
    // classify_beds still leaves the bed open when the date is empty.
    EXPECT_EQ(meta[1].status, TileKind::Available);
    EXPECT_EQ(meta[3].status, TileKind::Booked);
}

}  // namespace
