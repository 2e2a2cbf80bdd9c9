/*
 * Checks that allocation and booking statuses are written as fixed words and that only those exact
 * words are read back. Another letter case, an outer blank or a word from another status gives no
 * value rather than a nearest match.
 */
#include <gtest/gtest.h>

#include "util/allocation_status.h"
#include "util/booking_status.h"

using namespace bunkhold::util;

namespace {

TEST(AllocationStatusTest, ReadsAndWritesTheStoredTextExactly) {
    for (AllocationStatus s : {AllocationStatus::Active, AllocationStatus::CheckedOut})
        EXPECT_EQ(parse_allocation_status(allocation_status_text(s)), s) << allocation_status_text(s);
    // Fixes the spelling, which the round trip alone does not.
    EXPECT_STREQ(allocation_status_text(AllocationStatus::Active), "Active");
    EXPECT_STREQ(allocation_status_text(AllocationStatus::CheckedOut), "Checked Out");
    // Only the exact stored words count: the student's "Checked out" is no allocation status.
    for (const char* other : {"", "active", " Active", "Checked out", "CHECKED OUT", "Ended"})
        EXPECT_FALSE(parse_allocation_status(other).has_value()) << other;
}

TEST(BookingStatusTest, ReadsAndWritesTheStoredTextExactly) {
    // Each row is used in both directions, so a wrong word fails in writing as well as in reading.
    const struct {
        BookingStatus status;
        const char* text;
    } cases[] = {{BookingStatus::Active, "Active"},
                 {BookingStatus::Allocated, "Allocated"},
                 {BookingStatus::Cancelled, "Cancelled"},
                 {BookingStatus::Refunded, "Refunded"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(booking_status_text(c.status), c.text);
        EXPECT_EQ(parse_booking_status(c.text), c.status) << c.text;
    }
    // "Booked" is a bed and student status and "All" is no status at all, so neither may pass as a
    // booking's.
    for (const char* other : {"", "active", "Active ", "cancelled", "Booked", "All"})
        EXPECT_FALSE(parse_booking_status(other).has_value()) << other;
}

}  // namespace
