/*
 * Checks how stored words for fee status, payment status and billing cycle are read back. Each
 * kind has an exact parser that must undo its text function, and one or more looser readers whose
 * tolerance differs. The tables give one text to several readers side by side, so a change in how
 * forgiving one of them is shows up against the others.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "util/cycle.h"
#include "util/fee_status.h"
#include "util/payment_status.h"

using namespace bunkhold::util;

namespace {

TEST(FeeStatusTest, StoredTextsRoundTripAndOnlyThemParse) {
    for (FeeStatus s : {FeeStatus::Unpaid, FeeStatus::Paid, FeeStatus::Cancelled}) {
        EXPECT_EQ(parse_fee_status(fee_status_text(s)), s) << fee_status_text(s);
        // A label is the stored text with a capital: read leniently it is the same status.
        EXPECT_EQ(read_fee_status(fee_status_label(s)), s) << fee_status_label(s);
    }
    // The round trip above would still pass if the writer and the parser changed a word together,
    // so the words themselves are fixed here.
    EXPECT_STREQ(fee_status_text(FeeStatus::Unpaid), "unpaid");
    EXPECT_STREQ(fee_status_text(FeeStatus::Cancelled), "cancelled");
    EXPECT_STREQ(fee_status_label(FeeStatus::Paid), "Paid");

    struct Case {
        const char* stored;
        // The first is what the exact parser gives and the second what the lenient reader gives;
        // an empty value is a refusal.
        std::optional<FeeStatus> exact, any_case;
    };
    const Case cases[] = {
        {"Unpaid", std::nullopt, FeeStatus::Unpaid},
        {"PAID", std::nullopt, FeeStatus::Paid},
        {"Cancelled", std::nullopt, FeeStatus::Cancelled},
        {" paid", std::nullopt, std::nullopt},  // blanks are not ignored
        {"All", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_fee_status(c.stored), c.exact) << c.stored;
        EXPECT_EQ(read_fee_status(c.stored), c.any_case) << c.stored;
    }
}

// This reading has no refusal: a text it does not recognise, such as "refunded" or an empty one,
// counts as unpaid.
TEST(FeeStatusTest, HistoryClassReadsLoosely) {
    struct Case {
        const char* stored;
        FeeStatus expected;
    };
    // The word may stand anywhere in the text, but the "paid" inside "unpaid" must not count as
    // paid. So "unpaid, cancelled" goes on to the cancelled check, while "paid, later cancelled"
    // stops at paid.
    const Case cases[] = {
        {"paid", FeeStatus::Paid},
        {"  PAID ", FeeStatus::Paid},
        {"partly paid", FeeStatus::Paid},
        {"paid, later cancelled", FeeStatus::Paid},  // "paid" decides first
        {"unpaid", FeeStatus::Unpaid},
        {"Unpaid", FeeStatus::Unpaid},
        {"cancelled", FeeStatus::Cancelled},
        {"Cancel", FeeStatus::Cancelled},
        {"unpaid, cancelled", FeeStatus::Cancelled},
        {"", FeeStatus::Unpaid},
        {"refunded", FeeStatus::Unpaid},
    };
    for (const Case& c : cases) EXPECT_EQ(class_of_fee_status(c.stored), c.expected) << c.stored;
}

TEST(PaymentStatusTest, StoredTextsRoundTripAndReadInAnyCase) {
    // A status added to the enum is covered only once it is listed here.
    for (PaymentStatus s :
         {PaymentStatus::Paid, PaymentStatus::Pending, PaymentStatus::Unpaid, PaymentStatus::Partial}) {
        EXPECT_EQ(parse_payment_status(payment_status_text(s)), s) << payment_status_text(s);
        EXPECT_EQ(read_payment_status(payment_status_label(s)), s) << payment_status_label(s);
    }
    EXPECT_STREQ(payment_status_text(PaymentStatus::Paid), "paid");
    EXPECT_STREQ(payment_status_text(PaymentStatus::Pending), "pending");
    // What the payments page stores from its status choice.
    EXPECT_STREQ(payment_status_label(PaymentStatus::Paid), "Paid");

    struct Case {
        const char* stored;
        std::optional<PaymentStatus> exact, any_case;
    };
    // "cancelled" is a fee status but no payment status, so both readers refuse it; a trailing
    // blank is also too much for both.
    const Case cases[] = {
        {"Paid", std::nullopt, PaymentStatus::Paid},
        {"PENDING", std::nullopt, PaymentStatus::Pending},
        {"paid ", std::nullopt, std::nullopt},
        {"cancelled", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_payment_status(c.stored), c.exact) << c.stored;
        EXPECT_EQ(read_payment_status(c.stored), c.any_case) << c.stored;
    }
}

// Three readers of rising tolerance: the exact one can refuse, the other two fall back to monthly.
TEST(CycleTest, ReadersKeepTheirOwnLeniency) {
    struct Case {
        const char* stored;
        std::optional<Cycle> exact;
        // The lenient reader ignores letter case and outer blanks but needs the whole text to
        // match; the loose one also finds the word inside a longer text. "daily rent" tells them
        // apart: monthly for the first, daily for the second.
        Cycle lenient, loose;
    };
    const Case cases[] = {
        {"Daily", Cycle::Daily, Cycle::Daily, Cycle::Daily},
        {"Monthly", Cycle::Monthly, Cycle::Monthly, Cycle::Monthly},
        {" DAILY ", std::nullopt, Cycle::Daily, Cycle::Daily},
        {"daily rent", std::nullopt, Cycle::Monthly, Cycle::Daily},
        {"Weekly", std::nullopt, Cycle::Monthly, Cycle::Monthly},
        {"", std::nullopt, Cycle::Monthly, Cycle::Monthly},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_cycle(c.stored), c.exact) << c.stored;
        EXPECT_EQ(read_cycle(c.stored), c.lenient) << c.stored;
        EXPECT_EQ(find_cycle(c.stored), c.loose) << c.stored;
    }
    // Checks that both cycles are written in the spelling the exact parser takes.
    for (Cycle c : {Cycle::Monthly, Cycle::Daily}) EXPECT_EQ(parse_cycle(cycle_text(c)), c);
}

}  // namespace
