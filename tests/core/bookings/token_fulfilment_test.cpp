/*
 * Checks that turning a token's held beds and advance into student, booking, allocation, fee and
 * money rows loses nothing of the advance. The fixture seeds one token over three beds and loads
 * it, so its tests start from the same in-memory token. A typical test builds cards, asks
 * left_out_beds which token beds no card took, attaches a fate to each of those beds, hands the
 * request to fulfil_token and reads the tables back. The preview test at the end needs no
 * database: it runs a table of figures through the sharing arithmetic alone.
 */
#include <gtest/gtest.h>

#include "bookings/quick_bookings.h"
#include "bookings/token_fulfilment.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::bookings;
using namespace bunkhold::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Beds 1 to 3 of a four-bed room are held by token 482913 with an advance of 300, so one bed's
// share is 100. Bed 4 stays free for a card to move to. Members are destroyed in reverse order, so
// the database closes before the fixed clock is released.
class TokenFulfilmentTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        db = std::make_unique<SQLite::Database>(store::connect_db());
        g = insert_ground(*db, {.daily_price = 500, .monthly_price = 600},
                          {.meal_type = "Lunch", .price = 150}, 4);
        db->exec("UPDATE bed SET status = 'Booked' WHERE bed_number <= 3");
        db->exec(
            "INSERT INTO quick_booking (token_number, guest_name, bed_ids, bed_count, advance_amount, "
            "status, "
            "created_date, booked_date) VALUES ('482913', 'Guest', '" +
            ids({1, 2, 3}) + "', 3, 300, 'Active', '2026-03-01', '2026-03-01')");
        // The load must come after the inserts, since it reads the row just written. The padding
        // means every test here also depends on the loader ignoring spaces around the number.
        token = load_token_for_fulfilment(*db, " 482913 ");
    }
    // Joins the ids of the given bed numbers with commas and no spaces, the exact text the tests
    // expect in bed_ids. It relies on the ground's beds having consecutive ids: with first_bed_id
    // 10, ids({1, 3}) gives "10,12".
    std::string ids(std::initializer_list<int> numbers) {
        std::string out;
        for (int n : numbers) out += (out.empty() ? "" : ",") + std::to_string(g.first_bed_id + n - 1);
        return out;
    }
    // Builds a card that passes validation for token bed i, which counts from 1 and must not
    // exceed the token's three beds. The cycle keeps its default, whose first fee row the tests
    // look for in monthly_fees.
    FulfilmentCard card(int i, const std::string& name) {
        FulfilmentCard c;
        c.number = i;
        c.bed = token.beds[std::size_t(i - 1)];
        c.full_name = name;
        c.gender = "Male";
        c.meal_id = g.meal_id;
        c.meal_price = 150;
        c.rent = "600";
        c.deposit = "200";
        c.allocation_date = "2026-03-10";
        c.expected_checkout = "2027-03-10";
        return c;
    }
    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
    Ground g;
    TokenForFulfilment token;
};

TEST_F(TokenFulfilmentTest, LoadRefusalsCarryTheWindowsBoxes) {
    EXPECT_EQ(token.beds.size(), 3u);
    EXPECT_DOUBLE_EQ(token.advance, 300);
    EXPECT_TRUE(token.troubled_beds.empty());
    struct Case {
        std::string prepare, token, title;
    };
    // The bed list has three distinct ways to fail: '1,x' holds something that is not an id, ' , '
    // has a separator but no id at all, and '1,1' names the same bed twice. The first two cases
    // change nothing and vary only the number asked for.
    for (const Case& c : {Case{"", "", "Missing"}, Case{"", "999", "Not found"},
                          Case{"UPDATE quick_booking SET status = 'Cancelled'", "482913", "Cannot fulfill"},
                          Case{"UPDATE quick_booking SET bed_ids = '1,x'", "482913", "Bad data"},
                          Case{"UPDATE quick_booking SET bed_ids = ' , '", "482913", "No beds"},
                          Case{"UPDATE quick_booking SET bed_ids = '1,1'", "482913", "Beds missing"}}) {
        SCOPED_TRACE(c.title);
        // Never committed, so its destructor rolls the prepared change back at the end of each
        // pass, also after a Refusal. Without it the Cancelled status of one case would carry over
        // into the next ones.
        SQLite::Transaction tx(*db);
        if (!c.prepare.empty()) db->exec(c.prepare);
        try {
            load_token_for_fulfilment(*db, c.token);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.title(), c.title);
        }
    }
}

// Cards take beds 1 and 2 and bed 3 is left out, so its share of 100 must turn up somewhere under
// each fate: on the token, as a refund, or on the two cards.
TEST_F(TokenFulfilmentTest, EachFateOfALeftOutBedKeepsTheWholeAdvanceAccountedFor) {
    struct Case {
        LeftOutFate fate;
        double per_card;
        // Status, bed ids, bed count and advance of the token joined by '|', so one string
        // comparison covers the whole row.
        std::string token_row;
        std::string bed3;
        Rows money;
    };
    const std::string kept = ids({3});
    // Keep leaves the token Active with one bed and 100, beside two cards at 100. ReleaseReturn
    // books the same 200 and a refund of -100. ReleaseDistribute adds 100 / 2 = 50 to each card,
    // giving 150. In both release cases the token becomes Allocated but keeps its original beds,
    // count and 300.
    const Case cases[] = {
        {LeftOutFate::Keep,
         100,
         "Active|" + kept + "|1|100.0",
         "Booked",
         {{"Booking Advance", "100.0"}, {"Booking Advance", "100.0"}}},
        {LeftOutFate::ReleaseReturn,
         100,
         "Allocated|" + ids({1, 2, 3}) + "|3|300.0",
         "Available",
         {{"Booking Advance", "100.0"}, {"Booking Advance", "100.0"}, {"Advance Refund", "-100.0"}}},
        {LeftOutFate::ReleaseDistribute,
         150,
         "Allocated|" + ids({1, 2, 3}) + "|3|300.0",
         "Available",
         {{"Booking Advance", "150.0"}, {"Booking Advance", "150.0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fate));
        // Each pass writes real rows, so the tables are emptied and the beds and token set back to
        // their seeded state. The token object loaded in SetUp stays usable because the bed ids do
        // not change.
        db->exec(
            "DELETE FROM booking_money; DELETE FROM monthly_fees; DELETE FROM allocation; DELETE FROM "
            "booking;"
            "DELETE FROM student; UPDATE bed SET status = 'Booked' WHERE bed_number <= 3;"
            "UPDATE quick_booking SET status = 'Active', bed_ids = '" +
            ids({1, 2, 3}) + "', bed_count = 3, advance_amount = 300");
        FulfilmentRequest rq{token, {card(1, " Ali "), card(2, "Bina")}, {}, "sam"};
        // The decisions are keyed by bed id, so the left-out bed is worked out from the cards
        // first and then given the fate under test.
        const auto left = left_out_beds(token.beds, rq.included);
        ASSERT_EQ(left.size(), 1u);
        rq.decisions = {{left[0].bed_id, c.fate}};
        const auto r = fulfil_token(*db, rq);
        EXPECT_EQ(r.allocation_ids.size(), 2u);
        EXPECT_EQ(r.advances, (std::vector<double>{c.per_card, c.per_card}));
        // The first card was named " Ali ", so this also proves that the name is trimmed before it
        // is stored.
        EXPECT_EQ(rows(*db, "SELECT full_name, status FROM student ORDER BY student_id"),
                  (Rows{{"Ali", "Active"}, {"Bina", "Active"}}));
        // Rent 600 with the meal once; total 950 less the advance on the first fee row.
        EXPECT_EQ(rows(*db,
                       "SELECT booking_type, booking_status, rent_amount, advance_paid, total_amount, "
                       "booking_token FROM booking ORDER BY booking_id LIMIT 1"),
                  (Rows{{"Token Booking", "Allocated", "750.0", std::to_string(int(c.per_card)) + ".0",
                         "950.0", "482913"}}));
        EXPECT_EQ(rows(*db, "SELECT allocation_status, rent_amount, advance_paid FROM allocation LIMIT 1"),
                  (Rows{{"Active", "750.0", std::to_string(int(c.per_card)) + ".0"}}));
        // The first fee is what remains after the advance: 950 - 100 = 850 for Keep and
        // ReleaseReturn, 950 - 150 = 800 for ReleaseDistribute.
        EXPECT_EQ(rows(*db, "SELECT month, year, amount, type FROM monthly_fees LIMIT 1"),
                  (Rows{{"March", "2026", std::to_string(950 - int(c.per_card)) + ".0",
                         "Rent & Security Deposit"}}));
        EXPECT_EQ(scalar(*db,
                         "SELECT status || '|' || bed_ids || '|' || bed_count || '|' || advance_amount "
                         "FROM quick_booking"),
                  c.token_row);
        EXPECT_EQ(scalar(*db, "SELECT status FROM bed WHERE bed_id = " + ids({3})), c.bed3);
        // Only the two beds with cards become Occupied; a kept third bed is still Booked and must
        // not be counted.
        EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM bed WHERE status = 'Occupied'"), 2);
        // Ordered by id to check the sequence too: the advances are written before the refund,
        // which is a negative amount.
        EXPECT_EQ(rows(*db, "SELECT kind, amount FROM booking_money ORDER BY booking_money_id"), c.money);
    }
}

TEST_F(TokenFulfilmentTest, ACardMovedOffTheTokenLeavesItsBedToTheDecision) {
    FulfilmentCard moved = card(1, "Ali");
    SQLite::Statement q(*db, "SELECT bed_id FROM bed WHERE bed_number = 4");
    q.executeStep();
    // The token's own bed ids are passed along, and the list still holds all four beds of the room
    // even though three are Booked. Bed 4 is therefore at index 3.
    const auto other =
        load_beds_of_room(*db, g.room_id, {g.first_bed_id, g.first_bed_id + 1, g.first_bed_id + 2});
    ASSERT_EQ(other.size(), 4u);
    EXPECT_TRUE(other[3].free);
    moved.bed = other[3].bed;
    FulfilmentRequest rq{token, {moved, card(2, "Bina"), card(3, "Cem")}, {}, "sam"};
    const auto left = left_out_beds(token.beds, rq.included);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].bed_id, g.first_bed_id);
    // Bed 1's share of 300 / 3 = 100 is divided over all three cards, 33.33 each. The two cards
    // still on token beds add that to their own 100, and the three advances sum to 300 again.
    rq.decisions = {{left[0].bed_id, LeftOutFate::ReleaseDistribute}};
    const auto r = fulfil_token(*db, rq);
    // The moved card carries no token share but its part of what the released bed hands on.
    EXPECT_EQ(r.advances, (std::vector<double>{100.0 / 3, 100 + 100.0 / 3, 100 + 100.0 / 3}));
    EXPECT_EQ(scalar(*db, "SELECT status FROM bed WHERE bed_id = " + ids({1})), "Available");
}

// Confirmation is all or nothing. The fault sits on the second card, so the rows of the valid
// first card must not survive either.
TEST_F(TokenFulfilmentTest, AnyFailureUndoesTheWholeConfirmation) {
    FulfilmentCard bad = card(2, "Bina");
    bad.meal_id.reset();  // the booking row needs a meal plan
    FulfilmentRequest rq{token, {card(1, "Ali"), bad}, {}, "sam"};
    rq.decisions = {{token.beds[2].bed_id, LeftOutFate::ReleaseReturn}};
    EXPECT_THROW(fulfil_token(*db, rq), SQLite::Exception);
    for (const char* table : {"student", "booking", "allocation", "monthly_fees", "booking_money"})
        EXPECT_EQ(store::count_rows(*db, table), 0) << table;
    EXPECT_EQ(scalar(*db, "SELECT status FROM quick_booking"), "Active");
    // All three beds are still Booked, including bed 3, whose decision was to release it.
    EXPECT_EQ(scalar_int(*db, "SELECT COUNT(*) FROM bed WHERE status = 'Booked'"), 3);

    // A daily first fee row that cannot be written fails it too.
    db->exec(
        "CREATE TRIGGER no_daily BEFORE INSERT ON daily_fees BEGIN SELECT RAISE(ABORT, 'no daily'); END");
    // A daily card writes its first fee to daily_fees, where the trigger aborts the insert. The
    // error has to reach the caller instead of leaving an allocation without its fee.
    FulfilmentCard daily = card(1, "Ali");
    daily.cycle = util::Cycle::Daily;
    daily.stay_days = "3";
    // With a single card two token beds are left out, so both need a decision.
    rq = {token,
          {daily},
          {{token.beds[1].bed_id, LeftOutFate::Keep}, {token.beds[2].bed_id, LeftOutFate::Keep}},
          "sam"};
    EXPECT_THROW(fulfil_token(*db, rq), SQLite::Exception);
    EXPECT_EQ(store::count_rows(*db, "allocation"), 0);
}

// The first card is valid in every case, so the message has to carry the second card's own form
// number, room and bed.
TEST_F(TokenFulfilmentTest, ValidationNamesTheFirstBadCard) {
    auto c = card(2, "Bina");
    const std::string tag = "Form #2 (R101/B2): ";
    struct Case {
        std::function<void(FulfilmentCard&)> change;
        std::string text;
    };
    // Each case spoils one field of a valid card. "0.5" is numeric but below the minimum of one
    // day, while "x" is no number, and the two get different texts. "2027-02-30" has the right
    // shape but names a day that does not exist.
    const Case cases[] = {
        {[](FulfilmentCard& x) { x.full_name = "  "; }, tag + "Full Name is required."},
        {[](FulfilmentCard& x) { x.deposit = "-1"; }, tag + "Security deposit cannot be negative."},
        {[](FulfilmentCard& x) { x.rent = "-1"; }, tag + "Rent cannot be negative."},
        {[](FulfilmentCard& x) { x.rent = "abc"; }, tag + "Security/Rent must be numeric."},
        {[](FulfilmentCard& x) {
             x.cycle = util::Cycle::Daily;
             x.stay_days = "0.5";
         },
         tag + "Stay Days must be \u2265 1."},
        {[](FulfilmentCard& x) {
             x.cycle = util::Cycle::Daily;
             x.stay_days = "x";
         },
         tag + "Stay Days must be a number."},
        {[](FulfilmentCard& x) { x.expected_checkout = "2027-02-30"; },
         tag + "\"2027-02-30\" is not a date. Type the date as yyyy-MM-dd, for example 2004-05-10."},
    };
    EXPECT_EQ(validate_cards({}), "Please include at least one bed for allocation.");
    EXPECT_EQ(validate_cards({card(1, "Ali"), c}), std::nullopt);
    for (const Case& k : cases) {
        // A fresh copy per case keeps one spoiled field from masking the next.
        auto x = c;
        k.change(x);
        EXPECT_EQ(validate_cards({card(1, "Ali"), x}), k.text);
    }
}

// Dropping a bed shortens the id list and lowers the count from 3 to 2, but the advance stays at
// the full 300.
TEST_F(TokenFulfilmentTest, AnAllocationTakingATokenBedLeavesTheTokenItsOtherBeds) {
    EXPECT_EQ(drop_bed_from_tokens(*db, g.first_bed_id + 1), 1);
    EXPECT_EQ(scalar(*db,
                     "SELECT status || '|' || bed_ids || '|' || bed_count || '|' || advance_amount FROM "
                     "quick_booking"),
              "Active|" + ids({1, 3}) + "|2|300.0");
    // Removing the last two beds empties the token, which then becomes Cancelled.
    drop_bed_from_tokens(*db, g.first_bed_id);
    drop_bed_from_tokens(*db, g.first_bed_id + 2);
    EXPECT_EQ(scalar(*db, "SELECT status FROM quick_booking"), "Cancelled");
}

}  // namespace

namespace {

// Beds 1..n of a token with this advance; bed 9 is not one of them.
TokenForFulfilment token_of(int beds, double advance) {
    TokenForFulfilment t;
    t.advance = advance;
    for (int i = 1; i <= beds; ++i) {
        FulfilmentBed b;
        // The id is the one bed field set here, because the preview matches beds, cards and
        // decisions by id.
        b.bed_id = i;
        t.beds.push_back(b);
    }
    return t;
}

TEST(FulfilmentPreviewTest, EveryFigureOfTheAdvanceIsAccountedFor) {
    using F = LeftOutFate;
    const struct Case {
        const char* name;
        int beds;
        double advance;
        std::vector<std::int64_t> included;
        std::vector<LeftOutDecision> decisions;
        // The share is the advance divided by the token's beds, and included_share the advance
        // divided by the cards: 300 over three beds and two cards gives 100 and 150. With no beds
        // or no cards the quotient is 0 instead of a division by zero.
        double share, included_share, returned, distributed, kept;
        std::vector<double> card_advances;
        // The settle flag is true where a share above zero exists, even if all beds are taken. The
        // other two flags ignore amounts under a cent, so a returned 0.003 leaves any_returned
        // false.
        bool settle, any_returned, any_distributed;
    } cases[] = {
        {"all beds taken", 3, 300, {1, 2, 3}, {}, 100, 100, 0, 0, 0, {100, 100, 100}, true, false, false},
        {"one kept", 3, 300, {1, 2}, {{3, F::Keep}}, 100, 150, 0, 0, 100, {100, 100}, true, false, false},
        {"one returned",
         3,
         300,
         {1, 2},
         {{3, F::ReleaseReturn}},
         100,
         150,
         100,
         0,
         0,
         {100, 100},
         true,
         true,
         false},
        {"one spread",
         3,
         300,
         {1, 2},
         {{3, F::ReleaseDistribute}},
         100,
         150,
         0,
         100,
         0,
         {150, 150},
         true,
         false,
         true},
        {"kept and spread",
         4,
         400,
         {1, 2},
         {{3, F::Keep}, {4, F::ReleaseDistribute}},
         100,
         200,
         0,
         100,
         100,
         {150, 150},
         true,
         false,
         true},
        {"a card moved off the token",
         3,
         300,
         {9, 2, 3},
         {{1, F::ReleaseDistribute}},
         100,
         100,
         0,
         100,
         0,
         {100.0 / 3, 100 + 100.0 / 3, 100 + 100.0 / 3},
         true,
         false,
         true},
        {"spread with no card goes back",
         2,
         200,
         {},
         {{1, F::ReleaseDistribute}, {2, F::Keep}},
         100,
         0,
         100,
         0,
         100,
         {},
         true,
         true,
         false},
        {"a kept bed a card sits on keeps nothing",
         2,
         200,
         {1, 2},
         {{2, F::Keep}},
         100,
         100,
         0,
         0,
         0,
         {100, 100},
         true,
         false,
         false},
        {"no advance", 2, 0, {1}, {{2, F::ReleaseReturn}}, 0, 0, 0, 0, 0, {0}, false, false, false},
        {"no beds", 0, 300, {}, {}, 0, 0, 0, 0, 0, {}, false, false, false},
        {"less than a cent is not named",
         3,
         0.009,
         {1},
         {{2, F::ReleaseReturn}, {3, F::ReleaseDistribute}},
         0.003,
         0.009,
         0.003,
         0.003,
         0,
         {0.006},
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In each case with beds, the card advances plus the returned and kept amounts add up to
        // the advance. For "kept and spread" that is 150 + 150 + 0 + 100 = 400. The distributed
        // amount is already inside the card advances and must not be added again.
        const auto p = preview_fulfilment(token_of(c.beds, c.advance), c.included, c.decisions);
        EXPECT_DOUBLE_EQ(p.split.share, c.share);
        EXPECT_DOUBLE_EQ(p.included_share, c.included_share);
        EXPECT_DOUBLE_EQ(p.split.returned, c.returned);
        EXPECT_DOUBLE_EQ(p.split.distributed, c.distributed);
        EXPECT_DOUBLE_EQ(p.kept, c.kept);
        // A fatal check, because the loop below indexes both vectors by the expected size.
        ASSERT_EQ(p.card_advances.size(), c.card_advances.size());
        for (std::size_t i = 0; i < c.card_advances.size(); ++i)
            EXPECT_DOUBLE_EQ(p.card_advances[i], c.card_advances[i]);
        EXPECT_EQ(p.share_to_settle, c.settle);
        EXPECT_EQ(p.split.any_returned(), c.any_returned);
        EXPECT_EQ(p.split.any_distributed(), c.any_distributed);
    }
}

}  // namespace
