/*
 * Checks the room map from the database read to the words on a tile. Most tests seed one hostel,
 * read it with load_room_map into a RoomMap, and pick beds and rooms out of that snapshot to check
 * occupants, dues, tokens, figures, search and captions. The snapshot does not follow later
 * writes, so a test that changes a row loads again before it looks. Token look-up and status
 * change work on the database directly and need no map.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "room_map/room_map.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/room_map_seed.h"
#include "support/seed.h"
#include "support/temp_home.h"

using namespace bunkhold;
using namespace bunkhold::room_map;

namespace {

// Gives each test its own seeded hostel: h holds the ids of the seeded rows, and the tests use
// them to name beds and students without relying on literal ids.
class RoomMapTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Opened here and not in a constructor, so that the base set-up has run first; the
        // optional leaves db empty until then.
        db.emplace(store::connect_direct());
        h = test::seed_map_hostel(*db);
    }
    RoomMap load() { return load_room_map(*db); }
    // The result points into the given map, so it must not outlive it. With a temporary, as in
    // bed_of(load(), id).pending, it is good only until the end of that full expression. An
    // unknown id throws, which fails the test with the id in the message.
    static const MapBed& bed_of(const RoomMap& map, std::int64_t bed_id) {
        for (const auto& room : map.rooms)
            for (const auto& bed : room.beds)
                if (bed.bed_id == bed_id) return bed;
        throw std::runtime_error("no bed " + std::to_string(bed_id));
    }
    static const MapRoom& room_of(const RoomMap& map, const std::string& number) {
        for (const auto& room : map.rooms)
            if (room.room_number == number) return room;
        throw std::runtime_error("no room " + number);
    }

    std::optional<SQLite::Database> db;
    test::MapHostel h;
};

TEST_F(RoomMapTest, ReadsRoomsAsTextWithTheirBedsOccupantsAndFigures) {
    const RoomMap map = load();
    std::vector<std::string> numbers;
    for (const auto& room : map.rooms) numbers.push_back(room.room_number);
    // Text order, not number order: "10" comes before "2" because "1" sorts before "2", and "B1"
    // follows the digits.
    EXPECT_EQ(numbers, (std::vector<std::string>{"10", "2", "7", "B1"}));

    const MapRoom& r10 = room_of(map, "10");
    EXPECT_EQ(r10.room_type, "Single");
    // ASSERT and not EXPECT, since the lines below index into beds and must not run on a shorter
    // list.
    ASSERT_EQ(r10.beds.size(), 3u);
    EXPECT_EQ(r10.beds[0].bed_number, 1);
    EXPECT_EQ(r10.beds[1].bed_number, 2);
    const MapRoom& r7 = room_of(map, "7");
    EXPECT_EQ(r7.room_type, "");  // its type is gone
    EXPECT_TRUE(r7.beds.empty());

    // "Booked" beds count in none of the bed figures.
    EXPECT_EQ(map.figures.total_rooms, 4u);
    EXPECT_EQ(map.figures.occupied, 3u);
    EXPECT_EQ(map.figures.available, 1u);
    EXPECT_EQ(map.figures.out_of_order, 1u);
    // r2b1 is available, r2b2 occupied and r2b4 out of order, which makes three; r2b3, held by a
    // token, adds nothing.
    const BedCounts c = count_beds(room_of(map, "2"));
    EXPECT_EQ(c.occupied + c.available + c.out_of_order, 3u);

    const MapBed& hamza = bed_of(map, h.r10b1);
    ASSERT_TRUE(hamza.occupant);
    EXPECT_EQ(hamza.occupant->full_name, "Hamza Qureshi");
    EXPECT_EQ(hamza.occupant->phone, "0300-1111111");
    EXPECT_EQ(hamza.occupant->allocation_date, "2026-02-01");
    EXPECT_EQ(hamza.occupant->expected_checkout, "2026-08-01");
    EXPECT_EQ(hamza.occupant->rent.value, 9000.0);
    // A checked-out stay leaves its bed without an occupant; a stay-less "Occupied" bed has none either.
    EXPECT_FALSE(bed_of(map, h.r2b1).occupant);
    EXPECT_FALSE(bed_of(map, h.b1b1).occupant);
}

TEST_F(RoomMapTest, LaterActiveStayOnOneBedWinsAndAMissingStudentLeavesAnEmptyName) {
    // Bilal already has a stay on r2b2, so the bed now has two active ones. The newer one belongs
    // to student 4242, who has no student row: the bed must still show an occupant, with the id
    // kept and the name empty.
    test::insert_allocation(*db,
                            {.student_id = 4242, .room_id = h.room2, .bed_id = h.r2b2, .meal_id = h.meal});
    const RoomMap map = load();
    const MapBed& bed = bed_of(map, h.r2b2);
    ASSERT_TRUE(bed.occupant);
    EXPECT_EQ(bed.occupant->student_id, 4242);
    EXPECT_EQ(bed.occupant->full_name, "");
}

TEST_F(RoomMapTest, PendingMarksUnpaidRowsOfTheOccupantInTheStaysRoom) {
    RoomMap map = load();
    EXPECT_TRUE(bed_of(map, h.r10b1).pending);
    EXPECT_FALSE(bed_of(map, h.r2b2).pending);  // paid here, unpaid only in another room

    // Daily rows count too, whatever the case of their status; cancelled rows do not.
    test::insert_daily_fee(*db,
                           {.student_id = h.bilal, .room_id = h.room2, .amount = 300, .status = "cancelled"});
    EXPECT_FALSE(bed_of(load(), h.r2b2).pending);
    test::insert_daily_fee(*db,
                           {.student_id = h.bilal, .room_id = h.room2, .amount = 300, .status = "UNPAID"});
    EXPECT_TRUE(bed_of(load(), h.r2b2).pending);
}

TEST_F(RoomMapTest, TokensComeFromLiveWalkInsFirstThenStudentBookings) {
    RoomMap map = load();
    // "{2/3}, {B1/2},x": both listed beds and nothing for "x".
    for (auto id : {h.r2b3, h.b1b2}) {
        const MapBed& b = bed_of(map, id);
        // Stops the test before an empty optional is dereferenced; the id tells which of the two
        // beds failed.
        ASSERT_TRUE(b.token) << id;
        EXPECT_EQ(b.token->token, "482913");
        EXPECT_EQ(b.token->source, TokenSource::WalkIn);
        ASSERT_TRUE(b.walk_in);
        EXPECT_EQ(b.walk_in->guest_name, "Walk Guest");
        EXPECT_EQ(b.walk_in->bed_count, 2);
        EXPECT_EQ(b.walk_in->advance.value, 3000.0);
    }
    EXPECT_FALSE(bed_of(map, h.r2b1).token);  // its token is cancelled

    const MapBed& sara = bed_of(map, h.r10b2);
    ASSERT_TRUE(sara.token);
    EXPECT_EQ(sara.token->token, "775533");
    EXPECT_EQ(sara.token->source, TokenSource::Student);
    ASSERT_TRUE(sara.token_booking);
    EXPECT_EQ(sara.token_booking->student_name, "Sara Ahmed");

    const MapBed& zainab = bed_of(map, h.r10b3);
    // A booking without a token still reaches the bed as latest_booking, with an empty token text,
    // while the bed's own token stays unset.
    EXPECT_FALSE(zainab.token);
    ASSERT_TRUE(zainab.latest_booking);
    EXPECT_EQ(zainab.latest_booking->student_name, "Zainab Noor");
    EXPECT_EQ(zainab.latest_booking->token, "");
    EXPECT_EQ(zainab.latest_booking->advance.value, 1500.0);
    EXPECT_FALSE(bed_of(map, h.r2b2).latest_booking);  // its booking is "Allocated"

    // A student token on a walk-in bed leaves the walk-in token shown.
    test::insert_booking(*db,
                         {.student_id = h.zainab, .room_id = h.room2, .bed_id = h.r2b3, .meal_id = h.meal});
    // MAX(booking_id) picks the row inserted just above, so this update must follow it directly,
    // before another booking is added.
    db->exec(
        "UPDATE booking SET booking_token = '123123' WHERE booking_id = (SELECT MAX(booking_id) FROM "
        "booking)");
    map = load();
    const MapBed& held = bed_of(map, h.r2b3);
    // The bed now carries both: token still comes from the walk-in, and the student's "123123" is
    // found only through latest_booking.
    EXPECT_EQ(held.token->token, "482913");
    EXPECT_EQ(held.latest_booking->token, "123123");
}

TEST_F(RoomMapTest, TheMapStillReadsWhenTheTokenAndDueReadsFail) {
    // Each lost table may only blank what it feeds. Without quick_booking the walk-in token on
    // r2b3 goes, and without daily_fees r10b1 is no longer pending, though it is in the whole
    // hostel; the rooms and the student tokens do not depend on either.
    db->exec("DROP TABLE quick_booking");
    db->exec("DROP TABLE daily_fees");
    const RoomMap map = load();
    EXPECT_EQ(map.rooms.size(), 4u);
    EXPECT_FALSE(bed_of(map, h.r2b3).token);
    EXPECT_FALSE(bed_of(map, h.r10b1).pending);
    EXPECT_TRUE(bed_of(map, h.r10b2).token);  // the student tokens still read
}

TEST_F(RoomMapTest, SearchAndFiltersChooseTheRoomsDrawn) {
    const RoomMap map = load();
    struct Case {
        std::string search;
        Filter filter;
        std::vector<std::string> rooms;
    };
    // A room must pass both the search and the filter, but different beds may satisfy them:
    // "hassan" matches the occupant of r2b2 while Available is met by r2b1. Search "1" fits "10",
    // "B1" and the token 482913 held in room "2", and OutOfOrder then leaves "2". Room "7" has no
    // beds, so it passes only under All.
    const Case cases[] = {
        {"", Filter::All, {"10", "2", "7", "B1"}},
        {"", Filter::Available, {"2"}},
        {"", Filter::Occupied, {"10", "2", "B1"}},
        {"", Filter::OutOfOrder, {"2"}},
        {"  b1 ", Filter::All, {"B1"}},        // room number, trimmed, any case
        {"QURES", Filter::All, {"10"}},        // part of a student's name
        {"482913", Filter::All, {"2", "B1"}},  // a token finds every room it holds
        {"7755", Filter::All, {"10"}},
        {"zainab", Filter::All, {}},  // a booking's student is not an occupant
        {"1", Filter::OutOfOrder, {"2"}},
        {"hassan", Filter::Available, {"2"}},
        {"", Filter::All, {"10", "2", "7", "B1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const MapRoom* room : visible_rooms(map, c.search, c.filter)) got.push_back(room->room_number);
        EXPECT_EQ(got, c.rooms) << "'" << c.search << "' " << filter_label(c.filter);
    }
    // An empty grid has two explanations. If a filter or a search narrowed it, nothing matched;
    // with All and a blank search nothing was narrowed, so there are no rooms at all.
    EXPECT_EQ(empty_grid_text("", Filter::Occupied), "No rooms match your search.");
    EXPECT_EQ(empty_grid_text("x", Filter::All), "No rooms match your search.");
    EXPECT_EQ(empty_grid_text("  ", Filter::All), "No rooms have been added yet.");
}

// A name outside ASCII is found whatever the case of either text.
TEST(RoomMapSearchTest, FindsANameInAnyCaseOfItsScript) {
    MapRoom room;
    room.room_number = "12";
    // The name needs case rules beyond ASCII. The "I" of "ÇAĞRI" must meet the dotless "ı" stored
    // here, which turning "I" into a plain "i" would not achieve by itself.
    room.beds.emplace_back().occupant.emplace().full_name = "Çağrı Öztürk";
    for (const char* search : {"öztürk", "ÇAĞRI", "çağrı öz", " ÇAĞRI ÖZTÜRK "})
        EXPECT_TRUE(room_passes(room, search, Filter::All)) << search;
    // The name has to contain the search, not the reverse: "öztürkler" begins with the surname but
    // runs past its end.
    EXPECT_FALSE(room_passes(room, "öztürkler", Filter::All));
}

TEST_F(RoomMapTest, TileCaptionsCutLongNamesAndShowTokensOrTheStatus) {
    const RoomMap map = load();
    EXPECT_EQ(tile_caption(bed_of(map, h.r2b2)), "Bilal Hassan");   // 12 characters: whole
    EXPECT_EQ(tile_caption(bed_of(map, h.r10b1)), "Hamza Qures…");  // 13: the first 11 and "…"
    // The bed has no occupant's name to show, so its token is the caption, with "#" in front;
    // r10b3 below has a booking but no token and falls back to its status.
    EXPECT_EQ(tile_caption(bed_of(map, h.r2b3)), "#482913");
    EXPECT_TRUE(caption_is_token(bed_of(map, h.r2b3)));
    EXPECT_EQ(tile_caption(bed_of(map, h.r10b3)), "Booked");
    EXPECT_EQ(tile_caption(bed_of(map, h.r2b4)), "Out of Order");
    EXPECT_FALSE(caption_is_token(bed_of(map, h.r2b2)));
    // Characters, not bytes.
    EXPECT_EQ(cut_name("Ayşe Yılmazoğ"), "Ayşe Yılmaz…");
    // Twelve characters but fourteen bytes in UTF-8, as "ş" and "ı" take two each, so a limit
    // counted in bytes would cut this name.
    EXPECT_EQ(cut_name("Ayşe Yılmazo"), "Ayşe Yılmazo");
}

TEST(RoomMapMoney, WholeAmountsWithTheSymbolOrTheStoredText) {
    // With a number, the amount is rounded and grouped: 12345.6 becomes 12,346. Without one the
    // stored text is shown as it is, with no symbol, and with neither a dash stands in.
    EXPECT_EQ(money_shown("Rs", {12345.6, "12345.6"}), "Rs 12,346");
    EXPECT_EQ(money_shown("Rs", {std::nullopt, "n/a"}), "n/a");
    EXPECT_EQ(money_shown("Rs", {}), "—");
}

TEST_F(RoomMapTest, TokenLookUpSaysWhatBecameOfEachToken) {
    // Zainab's seeded booking has an empty token. One with letters and an inner blank lets the
    // cases below show that only the outer blanks of the typed text are dropped.
    db->exec("UPDATE booking SET booking_token = 'abc 12' WHERE student_id = " + std::to_string(h.zainab));
    struct Case {
        std::string typed;
        TokenOutcome outcome;
        std::string message;
        std::int64_t student = 0;
    };
    const Case cases[] = {
        {"   ", TokenOutcome::Empty, "Please enter a token number."},
        {" 482913 ", TokenOutcome::WalkIn, ""},
        {"111111", TokenOutcome::WalkInFinished, "Token already cancelled."},
        {"775533", TokenOutcome::StudentBooking, "", h.sara},
        {"999000", TokenOutcome::BookingFinished, "Booking already allocated."},
        {"000000", TokenOutcome::NotFound, "Token not found in any active booking."},
        {"abc 12", TokenOutcome::StudentBooking, "", h.zainab},
        {"ABC 12", TokenOutcome::NotFound, "Token not found in any active booking."},   // case counts
        {"abc  12", TokenOutcome::NotFound, "Token not found in any active booking."},  // so do blanks
    };
    for (const auto& c : cases) {
        const TokenLookup found = look_up_token(*db, c.typed);
        EXPECT_EQ(found.outcome, c.outcome) << c.typed;
        EXPECT_EQ(token_message(found), c.message) << c.typed;
        // A student of 0 means the case expects none to be checked.
        if (c.student) {
            EXPECT_EQ(found.student_id, c.student) << c.typed;
        }
    }
}

TEST_F(RoomMapTest, StatusChangeAppliesOnlyWhileTheBedHasTheShownStatus) {
    // The change names the status the screen showed, and goes through only if the bed still has
    // it. This call moves r2b1 from "Available" to "Out of Order", so the same call repeated below
    // finds a different status and returns false.
    EXPECT_TRUE(change_bed_status(*db, h.r2b1, "Available", util::BedStatus::OutOfOrder));
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(h.r2b1)),
              "Out of Order");
    // A screen that still shows it "Available" changes nothing.
    EXPECT_FALSE(change_bed_status(*db, h.r2b1, "Available", util::BedStatus::OutOfOrder));
    EXPECT_FALSE(change_bed_status(*db, h.r2b2, "Out of Order", util::BedStatus::Available));
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(h.r2b2)),
              "Occupied");
    EXPECT_FALSE(change_bed_status(*db, 99999, "Available", util::BedStatus::OutOfOrder));
    // A bed without a status is shown as one with the empty status.
    db->exec("UPDATE bed SET status = NULL WHERE bed_id = " + std::to_string(h.r2b4));
    // In SQL, NULL = '' is not true, so a plain comparison would never match this bed; a missing
    // status has to count as the empty text.
    EXPECT_TRUE(change_bed_status(*db, h.r2b4, "", util::BedStatus::Available));
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(h.r2b4)),
              "Available");
}

}  // namespace
