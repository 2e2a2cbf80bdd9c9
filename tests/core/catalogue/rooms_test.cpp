/*
 * Exercises the room functions of the catalogue: adding, resizing, editing, deleting and searching
 * rooms, plus two text parsers that need no database. The fixture seeds one room with four beds. A
 * test then puts beds into a state by writing to the tables directly, calls the catalogue, and
 * reads the room and bed rows back with its own queries. The recurring rule is that a refused
 * change leaves the stored bed count and the bed rows as they were, so both are checked after a
 * refusal.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/bed_holds.h"
#include "catalogue/refused.h"
#include "catalogue/rooms.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"

using namespace bunkhold;

namespace {

class Rooms : public test::AppTest {
protected:
    // The base SetUp comes first because the seeding needs its database, and the type comes before
    // the room because the room takes the type's id.
    void SetUp() override {
        AppTest::SetUp();
        type_id = test::seed_room_type();
        room_id = test::seed_room("101", type_id, 4);
    }

    // "number:status" of every bed of the room, by number.
    std::vector<std::string> beds() {
        // Opens a fresh connection per call, so it reads what the catalogue has committed. Sorting
        // by bed_id as well keeps two beds with the same number in a stable order, and a duplicate
        // shows up as an extra entry.
        auto db = test::open_main_db();
        std::vector<std::string> out;
        for (const auto& r : test::rows(db, "SELECT bed_number, status FROM bed WHERE room_id = " +
                                                std::to_string(room_id) + " ORDER BY bed_number, bed_id"))
            out.push_back(r[0] + ":" + r[1]);
        return out;
    }
    // Reads the count stored on the room, which can differ from the number of bed rows: a room cut
    // to 2 that keeps an out-of-order bed 4 has count 2 and three rows.
    std::int64_t count() {
        auto db = test::open_main_db();
        return test::scalar_int(db,
                                "SELECT number_of_beds FROM room WHERE room_id = " + std::to_string(room_id));
    }
    // Passes the seeded number and type again, so that the bed count is the one thing that
    // changes.
    void resize(std::int64_t n) { catalogue::update_room(room_id, "101", type_id, n); }

    std::int64_t type_id = 0;
    std::int64_t room_id = 0;
};

using Beds = std::vector<std::string>;

TEST_F(Rooms, NewRoomHasNumberedAvailableBeds) {
    EXPECT_EQ(beds(), (Beds{"1:Available", "2:Available", "3:Available", "4:Available"}));
    auto list = catalogue::list_rooms();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].room_type, "Dorm");
    EXPECT_EQ(list[0].beds, 4);
}

TEST_F(Rooms, AHundredBedsIsTheMostARoomCanHave) {
    EXPECT_THROW(catalogue::add_room("102", type_id, 101), Refusal);
    EXPECT_THROW(resize(101), Refusal);
    // Neither refusal may leave a trace: no room 102, and room 101 still has its four beds.
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room"), 1);
    EXPECT_EQ(beds().size(), 4u);
    EXPECT_EQ(count(), 4);

    // The limit itself is allowed, both when editing and when adding, which gives 100 + 100 = 200
    // bed rows.
    resize(100);
    EXPECT_EQ(beds().size(), 100u);
    catalogue::add_room("102", type_id, 100);
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM bed"), 200);
}

TEST(RoomBedCount, OnlyPositiveWholeNumbersAreAccepted) {
    // Zero, signs, fractions, words, blanks and two numbers in one text give no value, while
    // spaces around a single number are ignored.
    for (const char* bad : {"0", "-2", "2.5", "two", "", "   ", "3 4"})
        EXPECT_FALSE(catalogue::parse_bed_count(bad).has_value()) << bad;
    EXPECT_EQ(catalogue::parse_bed_count(" 3 "), 3);
    EXPECT_EQ(catalogue::parse_bed_count("12"), 12);
}

TEST_F(Rooms, ReducingStopsAtTheHighestOccupiedBed) {
    // Going from 4 to 2 would remove beds 3 and 4. Bed 3 is occupied, so the call is refused and
    // bed 4 stays too, although it is free.
    test::set_bed_status_raw(room_id, 3, "Occupied");
    try {
        resize(2);
        FAIL() << "reduction below an occupied bed was accepted";
    } catch (const Refusal& r) {
        EXPECT_EQ(r.title(), "Edit Not Allowed");
        EXPECT_STREQ(r.what(),
                     "This room has occupied beds up to bed number 3.\nYou cannot reduce beds below 3.");
    }
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(beds().size(), 4u);

    resize(3);  // equal to the occupied bed: bed 4 goes
    EXPECT_EQ(beds(), (Beds{"1:Available", "2:Available", "3:Occupied"}));
    EXPECT_EQ(count(), 3);
}

TEST_F(Rooms, ReducingKeepsOutOfOrderBedsAndRefillsGapsWhenRaised) {
    // An out-of-order bed does not block the reduction, but its row is kept. Of beds 3 and 4 only
    // bed 3 goes, leaving three rows with a stored count of 2.
    test::set_bed_status_raw(room_id, 4, "Out of Order");
    resize(2);
    EXPECT_EQ(beds(), (Beds{"1:Available", "2:Available", "4:Out of Order"}));
    EXPECT_EQ(count(), 2);

    resize(3);  // the gap at 3 is filled; no second bed 4
    EXPECT_EQ(beds(), (Beds{"1:Available", "2:Available", "3:Available", "4:Out of Order"}));
    // Bed 4 already exists, so raising the count from 3 to 5 adds only bed 5.
    resize(5);
    EXPECT_EQ(beds(), (Beds{"1:Available", "2:Available", "3:Available", "4:Out of Order", "5:Available"}));
}

TEST_F(Rooms, BookedAndTokenHeldBedsCannotBeDroppedOrDeleted) {
    struct Case {
        const char* name;
        std::function<void()> hold;
    };
    // Read once before the loop. The id stays valid because the refused reductions leave bed 4's
    // row in place.
    const std::int64_t bed4 = test::bed_id_of(room_id, 4);
    const Case cases[] = {
        {"booked status", [&] { test::set_bed_status_raw(room_id, 4, "Booked"); }},
        {"active walk-in token", [&] { test::seed_token("9, " + std::to_string(bed4)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the hold of the previous case. Otherwise the "Booked" status from the first case
        // would also cause the refusal in the second, and the token would prove nothing.
        test::exec_main("UPDATE bed SET status = 'Available'");
        test::exec_main("DELETE FROM quick_booking");
        c.hold();
        try {
            resize(2);
            ADD_FAILURE() << "reduction dropped a held bed";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.title(), "Edit Not Allowed");
            EXPECT_NE(std::string(r.what()).find("booked beds up to bed number 4"), std::string::npos);
        }
        EXPECT_EQ(count(), 4);
        EXPECT_EQ(beds().size(), 4u);
        // The advance check and the deletion itself must both refuse, since a caller may use
        // either one first.
        EXPECT_THROW(catalogue::check_room_deletable(room_id), Refusal);
        EXPECT_THROW(catalogue::delete_room(room_id), Refusal);
        EXPECT_EQ(catalogue::list_rooms().size(), 1u);
    }
    // A token that is no longer active holds nothing.
    test::exec_main("UPDATE quick_booking SET status = 'Cancelled'");
    resize(2);
    EXPECT_EQ(count(), 2);
}

TEST_F(Rooms, EditWithoutCountChangeKeepsEveryBed) {
    test::set_bed_status_raw(room_id, 2, "Out of Order");
    auto db = test::open_main_db();
    // The ids are part of the snapshot, so deleting the beds and creating equal ones would also
    // fail the comparison.
    const auto before = test::rows(db, "SELECT bed_id, bed_number, status FROM bed ORDER BY bed_id");
    const std::int64_t other = test::seed_room_type("Single");
    catalogue::update_room(room_id, "102-A", other, 4);
    EXPECT_EQ(test::rows(db, "SELECT bed_id, bed_number, status FROM bed ORDER BY bed_id"), before);
    auto room = catalogue::find_room(room_id);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->room_number, "102-A");
    EXPECT_EQ(room->room_type_id, other);
}

TEST_F(Rooms, ARefusedBedDeletionLeavesTheWholeEditUndone) {
    test::seed_allocation(room_id, 4);  // an allocation refers to bed 4, which is "Available" again
    // Bed 4's status does not forbid the reduction; the allocation that refers to it makes the
    // deletion fail. The new number "999" belongs to the same call and must be undone with it.
    EXPECT_THROW(catalogue::update_room(room_id, "999", type_id, 2), Error);
    auto room = catalogue::find_room(room_id);
    EXPECT_EQ(room->room_number, "101");
    EXPECT_EQ(room->number_of_beds, 4);
    EXPECT_EQ(beds().size(), 4u);
}

TEST_F(Rooms, DeleteTakesTheBedsAlongUnlessSomethingHoldsThem) {
    // Three rooms with three outcomes: an out-of-order bed does not prevent deletion, an occupied
    // bed gives a refusal with its own message, and a bed named by an allocation gives an error.
    test::set_bed_status_raw(room_id, 1, "Out of Order");
    const std::int64_t busy = test::seed_room("102", type_id, 2);
    test::set_bed_status_raw(busy, 2, "Occupied");
    const std::int64_t referenced = test::seed_room("103", type_id, 2);
    test::seed_allocation(referenced, 1);

    catalogue::delete_room(room_id);
    try {
        catalogue::delete_room(busy);
        ADD_FAILURE();
    } catch (const Refusal& r) {
        EXPECT_EQ(r.title(), "Delete Not Allowed");
        EXPECT_STREQ(r.what(), "This room has occupied beds and cannot be deleted.");
    }
    EXPECT_THROW(catalogue::delete_room(referenced), Error);

    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM bed WHERE room_id = " + std::to_string(room_id)), 0);
    // Rooms 102 and 103 remain with two beds each, so the failed deletions removed no beds either.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM bed"), 4);
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room"), 2);
}

TEST_F(Rooms, SearchMatchesNumberOrTypeName) {
    test::seed_room("B-7", test::seed_room_type("Single"), 1);
    auto numbers = [](const std::vector<catalogue::RoomRow>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.room_number);
        return out;
    };
    // "sing" finds the room through its type "Single", whatever the case of the letters, and "10"
    // finds "101" as part of the number.
    EXPECT_EQ(numbers(catalogue::search_rooms("sing")), (std::vector<std::string>{"B-7"}));
    EXPECT_EQ(numbers(catalogue::search_rooms("10")), (std::vector<std::string>{"101"}));
    EXPECT_EQ(numbers(catalogue::search_rooms("")).size(), 2u);
    EXPECT_TRUE(catalogue::search_rooms(" 101").empty());  // the text is used as typed
}

TEST(WalkInTokenBeds, OnlyWholeNumbersCount) {
    // The word, the empty entry and the negative number are dropped without spoiling the rest of
    // the list.
    EXPECT_EQ(catalogue::parse_bed_ids("12, x ,7,,-3"), (std::set<std::int64_t>{7, 12}));
}

}  // namespace
