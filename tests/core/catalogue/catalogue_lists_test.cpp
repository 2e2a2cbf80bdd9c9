/*
 * Runs the room type, bed and meal catalogue against a fresh test database, covering list order,
 * text search, input checks and guarded deletes. Rows are added through the catalogue functions
 * or, where a state such as an occupied bed is needed, seeded directly. The results are then read
 * back through the lists or by plain SQL. A last test pins the number-to-text form that price
 * searches such as "150.0" resemble.
 */
#include <gtest/gtest.h>

#include "catalogue/beds.h"
#include "catalogue/meals.h"
#include "catalogue/refused.h"
#include "catalogue/room_types.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/real_text.h"

using namespace bunkhold;

namespace {

using Catalogue = test::AppTest;

TEST_F(Catalogue, RoomTypesListNewestFirstAndSearchPricesAsStoredText) {
    util::ScopedFixedClock clock("2026-03-05 10:00:00");
    catalogue::add_room_type({"Single", "500", "12000", "Private"});
    // The clock has to move between the two inserts, since the creation time decides which type is
    // listed first.
    clock.set("2026-03-06 09:00:00");
    catalogue::add_room_type({"Double", " 800.5 ", "18000", "Shared"});
    auto list = catalogue::list_room_types();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].room_type, "Double");
    EXPECT_DOUBLE_EQ(list[0].daily_price, 800.5);
    EXPECT_EQ(list[1].created_date, "2026-03-05 10:00:00");  // UTC, TZ=UTC in tests

    // The price was entered as "12000" but is stored as a real number, whose text is "12000.0",
    // and the search matches that text.
    auto found = catalogue::search_room_types("12000.0");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].room_type, "Single");
    // Search results leave the creation date empty, unlike the full list.
    EXPECT_EQ(found[0].created_date, "");
    EXPECT_EQ(catalogue::search_room_types("SHARED").size(), 1u);
    EXPECT_EQ(catalogue::search_room_types("").size(), 2u);
}

TEST_F(Catalogue, RoomTypePricesMustBeNumbersAndEditsNeedTheRow) {
    EXPECT_THROW(catalogue::add_room_type({"X", "abc", "100", ""}), Error);
    EXPECT_THROW(catalogue::add_room_type({"X", "100", " ", ""}), Error);
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room_type"), 0);

    const auto id = catalogue::add_room_type({"X", "1", "2", ""});
    // A rejected price must leave the row untouched, and an id without a row is an error, not a
    // silent no-op. The final check finds the name still "X".
    EXPECT_THROW(catalogue::update_room_type(id, {"Y", "1", "zwei", ""}), Error);
    EXPECT_THROW(catalogue::update_room_type(id + 1, {"Y", "1", "2", ""}), Error);
    EXPECT_EQ(test::scalar(db, "SELECT room_type FROM room_type"), "X");
}

TEST_F(Catalogue, RoomTypeInUseIsNeverDeleted) {
    const auto used = test::seed_room_type("Dorm");
    test::seed_room("1", used, 2);
    EXPECT_EQ(catalogue::count_rooms_of_type(used), 1);
    try {
        catalogue::delete_room_type(used, "Dorm");
        FAIL();
    } catch (const catalogue::Refused& r) {
        EXPECT_EQ(r.title(), "Delete Blocked");
        EXPECT_STREQ(r.what(),
                     "Cannot delete room type 'Dorm'.\n1 room(s) are already created using this room type.");
    }
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM room"), 1);  // no cascade took the room

    const auto unused = test::seed_room_type("Spare");
    catalogue::delete_room_type(unused, "Spare");
    // The row is already gone, so a second delete reports an error.
    EXPECT_THROW(catalogue::delete_room_type(unused, "Spare"), Error);
}

// Room numbers compare as text, so "10" comes before "9", while bed numbers compare as numbers, so
// bed 2 follows bed 1 and bed 11 comes last. Room 10 fills indexes 0 to 10 and room 9 starts at
// 11.
TEST_F(Catalogue, BedsSortByRoomAsTextThenBedAsNumber) {
    const auto t = test::seed_room_type();
    test::seed_room("9", t, 2);
    const auto ten = test::seed_room("10", t, 11);
    test::set_bed_status_raw(ten, 11, "Out of Order");
    auto beds = catalogue::list_beds();
    ASSERT_EQ(beds.size(), 13u);
    EXPECT_EQ(beds[0].room_number, "10");
    EXPECT_EQ(beds[1].bed_number, 2);
    EXPECT_EQ(beds[10].bed_number, 11);
    EXPECT_EQ(beds[11].room_number, "9");

    auto order = catalogue::search_beds("order");
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0].bed_number, 11);
    // "1" matches room 10 (all its beds) and bed 1 of room 9.
    EXPECT_EQ(catalogue::search_beds("1").size(), 12u);
}

// The caller passes the status it last saw, and the change happens only if the bed still has it. A
// mismatch returns false and writes nothing, so a stale list cannot overwrite a newer booking.
TEST_F(Catalogue, BedStatusChangesOnlyFromTheStatusTheListShowed) {
    const auto room = test::seed_room("1", test::seed_room_type(), 1);
    const auto bed = test::bed_id_of(room, 1);
    auto status = [&] {
        auto db = test::open_main_db();
        return test::scalar(db, "SELECT status FROM bed WHERE bed_id = " + std::to_string(bed));
    };
    test::set_bed_status_raw(room, 1, "Booked");
    EXPECT_FALSE(catalogue::set_bed_status(bed, "Available", util::BedStatus::OutOfOrder));  // stale list row
    EXPECT_EQ(status(), "Booked");
    EXPECT_TRUE(catalogue::set_bed_status(bed, "Booked", util::BedStatus::Available));
    EXPECT_EQ(status(), "Available");

    test::set_bed_status_raw(room, 1, "Occupied");
    EXPECT_FALSE(catalogue::set_bed_status(bed, "Available", util::BedStatus::OutOfOrder));
    // Occupied is barred as both the old and the new status, and that throws, whereas a stale
    // status merely returns false.
    EXPECT_THROW(catalogue::set_bed_status(bed, "Occupied", util::BedStatus::Available), Error);
    EXPECT_THROW(catalogue::set_bed_status(bed, "Available", util::BedStatus::Occupied), Error);
    EXPECT_EQ(status(), "Occupied");
}

TEST_F(Catalogue, MealPricesReadAsNumbersAndSearchAsStoredText) {
    const auto id = catalogue::add_meal("Lunch", " 150 ");
    catalogue::add_meal("Tea", "2.5");
    EXPECT_THROW(catalogue::add_meal("Bad", "12a"), Error);
    EXPECT_THROW(catalogue::add_meal("Bad", "   "), Error);
    EXPECT_EQ(catalogue::list_meals().size(), 2u);
    EXPECT_EQ(catalogue::search_meals("150.0").size(), 1u);
    // "150.0" contains ".0" but "2.5" does not, so one meal matches.
    EXPECT_EQ(catalogue::search_meals(".0").size(), 1u);  // whole prices only
    EXPECT_EQ(catalogue::search_meals("LUN").size(), 1u);

    catalogue::update_meal(id, "", "99");
    // An empty meal name is accepted on update; only the price is checked.
    EXPECT_EQ(catalogue::list_meals()[0].meal_type, "");
    EXPECT_THROW(catalogue::update_meal(id, "x", "nope"), Error);
    EXPECT_THROW(catalogue::update_meal(id + 100, "x", "1"), Error);
}

TEST_F(Catalogue, MealInUseIsNotDeleted) {
    const auto room = test::seed_room("1", test::seed_room_type(), 1);
    test::seed_allocation(room, 1);
    auto db = test::open_main_db();
    const auto used = test::scalar_int(db, "SELECT meal_id FROM allocation");
    // The seeded allocation refers to this meal, so the delete must fail and leave the row in
    // place.
    EXPECT_THROW(catalogue::delete_meal(used), Error);
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM meal"), 1);
    const auto spare = catalogue::add_meal("Spare", "1");
    catalogue::delete_meal(spare);
    EXPECT_THROW(catalogue::delete_meal(spare), Error);
}

// Whole numbers gain ".0", so 150 gives "150.0". Values that come out in exponent form, such as
// 1e+16, get no decimal added.
TEST(RealText, ShortestFormWithADecimal) {
    const std::pair<double, const char*> cases[] = {
        {150, "150.0"},       {0, "0.0"},           {0.1, "0.1"},    {-2.5, "-2.5"},
        {1500.25, "1500.25"}, {100000, "100000.0"}, {1e16, "1e+16"}, {0.00001, "1e-05"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(util::real_text(v), text) << v;
}

}  // namespace
