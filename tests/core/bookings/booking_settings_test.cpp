/*
 * Checks how the token length and the default advance are read and saved. Reading corrects
 * whatever text is stored, while saving cleans the typed text first, so both paths are tested with
 * out-of-range, empty and non-numeric values.
 */
#include <gtest/gtest.h>

#include "bookings/booking_settings.h"
#include "store/db.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/temp_home.h"

using namespace bunkhold;
using namespace bunkhold::bookings;

namespace {

class BookingSettingsTest : public test::AppTest {};

TEST_F(BookingSettingsTest, ReadersCreateTheTableAndFallBackToTheDefaults) {
    {
        // The table must be absent first, otherwise finding it at the end would not show that the
        // readers created it.
        auto db = store::connect_db();
        ASSERT_FALSE(store::table_exists(db, "app_settings"));
    }
    EXPECT_EQ(get_token_length(), 6);
    EXPECT_EQ(get_default_advance(), 0.0);
    EXPECT_EQ(get_setting("missing_key"), "");
    EXPECT_EQ(get_setting("missing_key", "x"), "x");
    auto db = store::connect_db();
    EXPECT_TRUE(store::table_exists(db, "app_settings"));
}

TEST_F(BookingSettingsTest, StoredValuesAreReadWithTheirClamps) {
    // Lengths are held between 3 and 16, and text that is not a whole number gives 6. So "20"
    // becomes 16, but "7.0" gives 6 and not 7.
    const struct {
        const char* stored;
        int length;
    } lengths[] = {{"2", 3}, {"20", 16}, {"abc", 6}, {"7.0", 6}, {"", 6}, {" 8 ", 8}, {"16", 16}};
    for (const auto& c : lengths) {
        store::save_setting(TOKEN_LENGTH_KEY, c.stored);
        EXPECT_EQ(get_token_length(), c.length) << c.stored;
    }
    const struct {
        const char* stored;
        double advance;
    } advances[] = {{"abc", 0}, {"", 0}, {"500.0", 500}, {"250", 250}};
    for (const auto& c : advances) {
        store::save_setting(DEFAULT_ADVANCE_KEY, c.stored);
        EXPECT_EQ(get_default_advance(), c.advance) << c.stored;
    }
}

TEST_F(BookingSettingsTest, SavingCleansBothTypedValues) {
    // The stored text is compared exactly: "-50" and "abc" become "0", whereas an empty advance
    // and "-0" become "0.0".
    const struct {
        const char* length;
        const char* advance;
        const char* stored_length;
        const char* stored_advance;
    } cases[] = {
        {"2", "-50", "3", "0"},    {"40", "abc", "16", "0"},   {"x", "", "6", "0.0"},
        {"", "500", "6", "500.0"}, {"9", "12.5", "9", "12.5"}, {"5", "-0", "5", "0.0"},
    };
    for (const auto& c : cases) {
        auto db = store::connect_direct();
        const auto saved = save_booking_settings(db, c.length, c.advance);
        EXPECT_EQ(std::to_string(saved.token_length), c.stored_length);
        EXPECT_EQ(saved.default_advance, c.stored_advance);
        EXPECT_EQ(store::read_setting(db, TOKEN_LENGTH_KEY), c.stored_length) << c.length;
        EXPECT_EQ(store::read_setting(db, DEFAULT_ADVANCE_KEY), c.stored_advance) << c.advance;
    }
}

}  // namespace
