/*
 * Checks the conversion between bed and student statuses and the words stored for them. The exact
 * parsers must undo the text functions and refuse other spellings, while the student status also
 * has a lenient reader that accepts any letter case. Each test walks its own table and needs no
 * database.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "util/bed_status.h"
#include "util/student_status.h"

using namespace bunkhold::util;

namespace {

TEST(BedStatusTest, ReadsAndWritesTheStoredWordsExactly) {
    struct Case {
        BedStatus status;
        const char* stored;
    };
    for (Case c : {Case{BedStatus::Available, "Available"}, Case{BedStatus::Occupied, "Occupied"},
                   Case{BedStatus::Booked, "Booked"}, Case{BedStatus::OutOfOrder, "Out of Order"}}) {
        // Wrapping the result in a string compares the characters; two plain character pointers
        // would be compared by address.
        EXPECT_EQ(std::string(bed_status_text(c.status)), c.stored);
        EXPECT_EQ(parse_bed_status(c.stored), c.status) << c.stored;
    }
    // Any other spelling is no bed status: the map draws it grey and the forms do not offer the bed.
    for (const char* other : {"", "available", "OCCUPIED", " Booked", "Out of order", "OutOfOrder", "Free"})
        EXPECT_EQ(parse_bed_status(other), std::nullopt) << '"' << other << '"';
}

TEST(StudentStatusTest, ReadsAndWritesTheStoredWordsExactly) {
    struct Case {
        StudentStatus status;
        const char* stored;
    };
    for (Case c : {Case{StudentStatus::Inactive, "Inactive"}, Case{StudentStatus::Booked, "Booked"},
                   Case{StudentStatus::Active, "Active"}, Case{StudentStatus::CheckedOut, "Checked out"}}) {
        EXPECT_EQ(std::string(student_status_text(c.status)), c.stored);
        EXPECT_EQ(parse_student_status(c.stored), c.status) << c.stored;
        // The lenient reader must agree with the exact one on each stored word.
        EXPECT_EQ(read_student_status(c.stored), c.status) << c.stored;
    }
    // "Checked Out" with a capital O is the allocation's word, not the student's.
    for (const char* other : {"", "active", "Checked Out", "Pre Booked", "Active "})
        EXPECT_EQ(parse_student_status(other), std::nullopt) << '"' << other << '"';
}

TEST(StudentStatusTest, LenientReadingIgnoresLetterCaseOnly) {
    struct Case {
        const char* stored;
        // An empty value means that even the lenient reader must refuse the text.
        std::optional<StudentStatus> read;
    };
    // "Checked Out", refused by the exact parser above, is read here because it differs only in a
    // capital. A leading blank or a doubled blank between the words is more than letter case, so
    // those texts stay unread.
    for (Case c :
         {Case{"active", StudentStatus::Active}, Case{"ACTIVE", StudentStatus::Active},
          Case{"Checked Out", StudentStatus::CheckedOut}, Case{"checked out", StudentStatus::CheckedOut},
          Case{"iNACTIVE", StudentStatus::Inactive}, Case{"booked", StudentStatus::Booked},
          Case{" Active", std::nullopt}, Case{"Checked  out", std::nullopt}, Case{"Pre Booked", std::nullopt},
          Case{"", std::nullopt}}) {
        // The quotes make blanks and an empty text visible in a failure message.
        EXPECT_EQ(read_student_status(c.stored), c.read) << '"' << c.stored << '"';
    }
}

}  // namespace
