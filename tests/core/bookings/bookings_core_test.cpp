/*
 * Runs the booking operations against a real database under a fixed clock: walk-in tokens,
 * pre-bookings, their cancellation and the list of student bookings. One operation can touch the
 * booking, its beds, the student and the money records, so the tests read these tables back and do
 * not rely on the returned result alone. Money is recorded as separate rows, with refunds as
 * negative amounts. Refusals are turned into text, so that tables of cases can compare them, and
 * are followed by checks that nothing was written.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bookings/pre_booking.h"
#include "bookings/quick_bookings.h"
#include "bookings/refusal.h"
#include "bookings/student_bookings.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"

using namespace bunkhold;
using namespace bunkhold::bookings;
using Table = std::vector<std::vector<std::string>>;

namespace {

// Gives each test one room with three beds and a meal priced at 10, on a connection that the
// operations and the checks share.
class BookingsCoreTest : public test::AppTest {
protected:
    // The base set-up has to run before the connection is opened. The clock is fixed before any
    // row is inserted, and the dates expected in the tests rely on it.
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        db.emplace(store::connect_direct());
        ground = test::insert_ground(*db, {}, {.meal_type = "Lunch", .price = 10}, 3);
        // Counts on the three beds having been inserted with consecutive ids.
        beds = {ground.first_bed_id, ground.first_bed_id + 1, ground.first_bed_id + 2};
    }
    // Values come back as text, so an expected amount reads "500.0" while a count reads "2".
    Table q(const std::string& sql) { return test::rows(*db, sql); }
    std::string bed(test::Id id) {
        return test::scalar(*db, "SELECT status FROM bed WHERE bed_id = " + s(id));
    }
    // Changes a bed behind the back of the booking code, as if someone else had allocated it in
    // the meantime.
    void set_bed(test::Id id, const std::string& status) {
        db->exec("UPDATE bed SET status = '" + status + "' WHERE bed_id = " + s(id));
    }
    static std::string s(std::int64_t v) { return std::to_string(v); }

    // Returns the title and text of a refusal as one string, or "(none)" when the call went
    // through, so a case can expect success in the same way. Other exceptions are not caught and
    // fail the test.
    template <class F>
    std::string refusal_of(F&& f) {
        try {
            f();
        } catch (const Refusal& r) {
            return r.title() + ": " + r.what();
        }
        return "(none)";
    }

    // The clock and the connection stay empty until SetUp fills them, after the base set-up.
    std::unique_ptr<util::ScopedFixedClock> clock;
    std::optional<SQLite::Database> db;
    test::Ground ground;
    std::vector<test::Id> beds;
};

TEST_F(BookingsCoreTest, WalkInTokenBooksItsBedsAndRecordsTheAdvance) {
    // Takes the first and third bed, so the one between them shows that other beds are left alone.
    // The blanks around the name must be trimmed, and the empty CNIC must be stored as NULL.
    QuickBookingInput in{{beds[0], beds[2]}, "500",        " Ali ",      "",     "", "",
                         "2026-03-10",       "2026-03-12", "2027-03-12", "admin"};
    const auto made = create_quick_booking(*db, in);
    EXPECT_EQ(made.token.size(), 6u);
    EXPECT_EQ(made.bed_labels, (std::vector<std::string>{"R101/B1", "R101/B3"}));
    EXPECT_EQ(
        q("SELECT token_number, guest_name, guest_cnic IS NULL, bed_ids, bed_count, advance_amount, status, "
          "created_by, created_date, booked_date, allocation_date, checkout_date FROM quick_booking"),
        (Table{{made.token, "Ali", "1", s(beds[0]) + "," + s(beds[2]), "2", "500.0", "Active", "admin",
                "2026-03-10 10:00:00", "2026-03-10", "2026-03-12", "2027-03-12"}}));
    EXPECT_EQ(bed(beds[0]), "Booked");
    EXPECT_EQ(bed(beds[1]), "Available");
    // The advance gets its own money row, tied to the booking by both id and token.
    EXPECT_EQ(
        q("SELECT kind, amount, reference, quick_booking_id, token FROM booking_money"),
        (Table{{"Token Advance", "500.0", "Token " + made.token, s(made.quick_booking_id), made.token}}));
}

TEST_F(BookingsCoreTest, WalkInRefusalsWriteNothing) {
    // A valid request; the cases below replace only its beds and its advance.
    QuickBookingInput in{{beds[0]}, "10", "", "", "", "", "2026-03-10", "2026-03-10", "2027-03-10", "admin"};
    // "1e3" is refused although many number parsers would read it as 1000, and 1000000000 is
    // refused for its size with the same message as plain text. In the last case one bed is free
    // and the other is not: the whole booking is refused, not just the second bed.
    const struct {
        std::vector<test::Id> beds;
        const char* advance;
        const char* refusal;
    } cases[] = {
        {{}, "10", "No beds: Select at least one bed."},
        {{beds[0]}, "", "Invalid amount: Advance amount must be numeric."},
        {{beds[0]}, "ten", "Invalid amount: Advance amount must be numeric."},
        {{beds[0]}, "1e3", "Invalid amount: Advance amount must be numeric."},
        {{beds[0]}, "1000000000", "Invalid amount: Advance amount must be numeric."},
        {{beds[0]}, "-1", "Invalid amount: Advance amount cannot be negative."},
        {{beds[0], beds[1]},
         "0",
         "Beds changed: Some selected beds are no longer available. Refreshing list."},
    };
    set_bed(beds[1], "Occupied");
    for (const auto& c : cases) {
        in.bed_ids = c.beds;
        in.advance = c.advance;
        EXPECT_EQ(refusal_of([&] { create_quick_booking(*db, in); }), c.refusal);
    }
    // The loop leaves the last refused case in the request, so good values are put back before the
    // dates are tested.
    in.bed_ids = {beds[0]};
    in.advance = "10";
    // Tries four bad dates in each of three fields, twelve calls with one fault each. 2026-02-30
    // has the right shape but is no real day, and 15-05-2026 has its parts in the wrong order.
    for (std::string QuickBookingInput::*date :
         {&QuickBookingInput::booked_date, &QuickBookingInput::allocation_date,
          &QuickBookingInput::checkout_date})
        for (const char* typed : {"2026-02-30", "0000-01-01", "2026-13-01", "15-05-2026"}) {
            QuickBookingInput bad = in;
            bad.*date = typed;
            EXPECT_THROW(create_quick_booking(*db, bad), InputError) << typed;
        }
    // Looks back over all the refusals above. The bed matters most after the case with two beds,
    // where a partial write would have left it "Booked".
    EXPECT_EQ(test::scalar(*db, "SELECT COUNT(*) FROM quick_booking"), "0");
    EXPECT_EQ(bed(beds[0]), "Available");
    in.bed_ids = {beds[0]};
    // A zero advance is valid, unlike an empty one.
    in.advance = "0";
    create_quick_booking(*db, in);
    EXPECT_EQ(test::scalar(*db, "SELECT COUNT(*) FROM booking_money"),
              "0");  // nothing paid, nothing recorded
}

TEST_F(BookingsCoreTest, TokenCancellationFreesOnlyBedsStillBookedAndRecordsTheRefund) {
    const auto made = create_quick_booking(
        *db, {{beds[0], beds[1]}, "300", "", "", "", "", "2026-03-10", "2026-03-10", "2027-03-10", "admin"});
    set_bed(beds[1], "Occupied");  // allocated meanwhile
    const auto id = made.quick_booking_id;

    // The role is tested in the check and again in the cancellation itself, so calling the second
    // without the first gets no further.
    EXPECT_EQ(refusal_of([&] { check_token_cancellation(*db, "Manager", id, false); }),
              std::string("Not allowed: ") + ADMIN_ONLY_TEXT);
    EXPECT_EQ(refusal_of([&] { cancel_quick_booking(*db, "x", "", id, true); }),
              std::string("Not allowed: ") + ADMIN_ONLY_TEXT);
    EXPECT_EQ(refusal_of([&] { check_token_cancellation(*db, "Admin", id + 9, false); }),
              "Not found: Token not found.");

    // The last argument asks for a refund, which makes the final status Refunded and not
    // Cancelled. Of the two beds only one is freed, because the other is occupied by now.
    const auto done = cancel_quick_booking(*db, "boss", "Admin", id, true);
    EXPECT_EQ(done.new_status, util::BookingStatus::Refunded);
    EXPECT_EQ(done.beds_freed, 1);
    EXPECT_EQ(bed(beds[0]), "Available");
    EXPECT_EQ(bed(beds[1]), "Occupied");
    // The token keeps its advance of 300 as a record of what was paid. The return of the money
    // appears only as a row of -300, which brings the sum to zero.
    EXPECT_EQ(q("SELECT status, advance_amount, bed_count FROM quick_booking"),
              (Table{{"Refunded", "300.0", "2"}}));
    EXPECT_EQ(q("SELECT kind, amount, payment_method, reference, notes, created_by FROM booking_money "
                "WHERE kind = 'Advance Refund'"),
              (Table{{"Advance Refund", "-300.0", "Cash", "Token " + made.token + " refund",
                      "Refund on quick-booking cancellation", "boss"}}));
    // A finished token cannot be cancelled again, so its advance is not refunded twice.
    EXPECT_EQ(refusal_of([&] { check_token_cancellation(*db, "Admin", id, false); }),
              "Already finalised: This token is already 'Refunded'.");

    // Without an advance the refund is refused, but a plain cancellation still works and frees the
    // bed.
    const auto free_token = create_quick_booking(
        *db, {{beds[2]}, "0", "", "", "", "", "2026-03-10", "2026-03-10", "2027-03-10", "admin"});
    EXPECT_EQ(refusal_of([&] { check_token_cancellation(*db, "Admin", free_token.quick_booking_id, true); }),
              "Nothing to refund: This token has no advance — use Cancel instead.");
    EXPECT_EQ(cancel_quick_booking(*db, "boss", "Admin", free_token.quick_booking_id, false).new_status,
              util::BookingStatus::Cancelled);
    EXPECT_EQ(bed(beds[2]), "Available");
}

TEST_F(BookingsCoreTest, CancelBookingLeavesAnOccupiedBedAndAnAllocatedStudentAlone) {
    // Two bookings in different stages: one student is still waiting, with a bed that is "Booked",
    // while the other has moved in and the bed is "Occupied". Only the first pair may be reset.
    const auto booked = test::insert_student(*db, {.status = "Booked"});
    const auto moved_in = test::insert_student(*db, {.full_name = "B", .status = "Active"});
    set_bed(beds[0], "Booked");
    set_bed(beds[1], "Occupied");
    const auto b1 = test::insert_booking(*db, {.student_id = booked,
                                               .room_id = ground.room_id,
                                               .bed_id = beds[0],
                                               .meal_id = ground.meal_id,
                                               .advance_paid = 200});
    const auto b2 = test::insert_booking(
        *db,
        {.student_id = moved_in, .room_id = ground.room_id, .bed_id = beds[1], .meal_id = ground.meal_id});

    EXPECT_EQ(refusal_of([&] { cancel_booking(*db, "u", "Staff", b1, false); }),
              std::string("Not allowed: ") + ADMIN_ONLY_TEXT);
    auto done = cancel_booking(*db, "u", "Admin", b1, true);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->bed_freed && done->student_reset);
    EXPECT_EQ(cancelled_booking_text(*done),
              "Booking marked as Refunded.\nBed freed and student set back to Inactive.");
    EXPECT_EQ(
        q("SELECT booking_status, cancelled_date, advance_paid FROM booking WHERE booking_id = " + s(b1)),
        (Table{{"Refunded", "2026-03-10 10:00:00", "200.0"}}));
    // The refund is the only money row, because the booking was inserted directly and its advance
    // of 200 was never recorded.
    EXPECT_EQ(q("SELECT kind, amount, student_id, booking_id FROM booking_money"),
              (Table{{"Advance Refund", "-200.0", s(booked), s(b1)}}));
    // A repeated cancellation gives an empty result here, whereas a finished token raises a
    // refusal.
    EXPECT_FALSE(cancel_booking(*db, "u", "Admin", b1, false));  // no longer "Active"

    done = cancel_booking(*db, "u", "Admin", b2, false);
    ASSERT_TRUE(done);
    // The booking is cancelled all the same; only the bed and the student stay as they are.
    EXPECT_FALSE(done->bed_freed || done->student_reset);
    EXPECT_EQ(bed(beds[1]), "Occupied");
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM student WHERE student_id = " + s(moved_in)), "Active");
    // Still the one refund from the first booking, as a cancellation without refund records no
    // money.
    EXPECT_EQ(test::scalar(*db, "SELECT COUNT(*) FROM booking_money"), "1");
}

TEST_F(BookingsCoreTest, PreBookingIsSavedThenEditedOntoAnotherBed) {
    const auto student = test::insert_student(*db);
    PreBookingInput in;
    in.student_id = student;
    in.room_id = ground.room_id;
    in.bed_id = beds[0];
    in.meal_id = ground.meal_id;
    // The dates span five days, which agrees with the daily cycle and the stay of 5 below.
    in.allocation_date = "2026-03-15";
    in.expected_checkout = "2026-03-20";
    in.cycle = util::Cycle::Daily;
    in.stay_days = "5";
    in.rent = "250";
    in.deposit = "100";
    // More than the total of 400 that follows, and still accepted.
    in.advance = "450";
    in.payment_method = "Card";
    in.username = "admin";
    // Puts 31 April into each date field in turn, on a copy, so the request itself stays valid for
    // the real save.
    for (std::string PreBookingInput::*date :
         {&PreBookingInput::allocation_date, &PreBookingInput::expected_checkout}) {
        PreBookingInput bad = in;
        bad.*date = "2026-04-31";
        EXPECT_THROW(save_pre_booking(*db, bad), InputError);
    }
    EXPECT_EQ(test::scalar(*db, "SELECT COUNT(*) FROM booking"), "0");
    const auto saved = save_pre_booking(*db, in);
    EXPECT_TRUE(saved.created);
    EXPECT_EQ(saved.total, 400);  // 250 + 100 + 10 x 5
    EXPECT_EQ(q("SELECT booking_type, booking_status, booking_date, stay_days, total_amount, advance_paid, "
                "payment_method, booking_token FROM booking"),
              (Table{{"Booked", "Active", "2026-03-10", "5", "400.0", "450.0", "Card", saved.token}}));
    EXPECT_EQ(bed(beds[0]), "Booked");
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM student"), "Booked");
    // The reference carries both the booking number and the token.
    EXPECT_EQ(q("SELECT kind, amount, payment_method, reference FROM booking_money"),
              (Table{{"Booking Advance", "450.0", "Card",
                      "Booking #" + s(saved.booking_id) + " / Token " + saved.token}}));

    // With an existing booking id the same call edits that booking and creates none. The student,
    // by now "Booked", is no obstacle in this case.
    in.existing_booking_id = saved.booking_id;
    in.bed_id = beds[1];
    in.cycle = util::Cycle::Monthly;
    in.stay_days = "1";
    in.rent = "12000";
    in.advance = "500";
    // A day later, so that the unchanged booking date shows that an edit keeps the original one.
    clock->set("2026-03-11 08:00:00");
    const auto edited = save_pre_booking(*db, in);
    EXPECT_FALSE(edited.created);
    EXPECT_EQ(edited.token, saved.token);
    // The new total is 12000 + 100 + 10 x 1 = 12110, and the token is still the first one.
    EXPECT_EQ(q("SELECT bed_id, booking_date, booking_status, total_amount, booking_token FROM booking"),
              (Table{{s(beds[1]), "2026-03-10", "Active", "12110.0", saved.token}}));
    // Moving the booking frees the old bed and takes the new one.
    EXPECT_EQ(bed(beds[0]), "Available");
    EXPECT_EQ(bed(beds[1]), "Booked");
    // The money rows must add up to the new advance. Recording the full 500 on top of the first
    // 450 would give 950.
    EXPECT_EQ(test::scalar(*db, "SELECT SUM(amount) FROM booking_money"), "500.0");

    // A second new booking for the now "Booked" student is refused.
    in.existing_booking_id.reset();
    // This bed is free, so the refusal can only come from the student's status.
    in.bed_id = beds[2];
    EXPECT_EQ(refusal_of([&] { save_pre_booking(*db, in); }),
              "Already in use: Student status is 'Booked'. Only Inactive students can be booked.");
    // The student is still "Booked", yet the message is now about the advance, so the amount is
    // checked before the status.
    in.advance = "-1";
    EXPECT_EQ(refusal_of([&] { save_pre_booking(*db, in); }), "Invalid: Advance cannot be negative.");
    EXPECT_EQ(bed(beds[2]), "Available");
}

TEST_F(BookingsCoreTest, PreBookingOpensOnlyForAnInactiveStudentOrTheirActiveBooking) {
    const auto inactive = test::insert_student(*db, {.full_name = "Sara"});
    const auto booked = test::insert_student(*db, {.full_name = "Omar", .status = "Booked"});
    const auto other = test::insert_student(*db);
    // Inserts directly, so several bookings can name the same bed without being refused.
    auto booking = [&](test::Id student, const char* status) {
        return test::insert_booking(*db, {.student_id = student,
                                          .room_id = ground.room_id,
                                          .bed_id = beds[0],
                                          .meal_id = ground.meal_id,
                                          .booking_status = status});
    };
    const auto active = booking(booked, "Active");
    const auto cancelled = booking(booked, "Cancelled");
    const auto others = booking(other, "Active");
    // The order of the checks shows in the messages: an unknown student is reported even with a
    // valid booking id. A booking of another student gets the same answer as one that does not
    // exist.
    const struct {
        test::Id student;
        std::optional<std::int64_t> booking;
        const char* refusal;
        const char* name;
    } cases[] = {
        {inactive, std::nullopt, "(none)", "Sara"},
        {booked, active, "(none)", "Omar"},
        {9999, std::nullopt, "Error: Student not found", ""},
        {9999, active, "Error: Student not found", ""},
        {booked, std::nullopt,
         "Already in use: Student status is 'Booked'. Only Inactive students can be booked.", ""},
        {booked, cancelled, "Cannot edit: This booking is 'Cancelled' and cannot be edited.", ""},
        {booked, others, "Error: Booking not found.", ""},
        {booked, 9999, "Error: Booking not found.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.student) + "/" + std::to_string(c.booking.value_or(0)));
        // Stays empty when the call is refused, which ends the round before the result is read.
        std::optional<PreBookingStart> start;
        EXPECT_EQ(refusal_of([&] { start = start_pre_booking(*db, c.student, c.booking); }), c.refusal);
        if (!start) continue;
        EXPECT_EQ(start->student.full_name, c.name);
        // Stored booking data is present exactly when a booking id was given.
        EXPECT_EQ(start->stored.has_value(), c.booking.has_value());
        if (start->stored) {
            EXPECT_EQ(start->stored->booking_id, *c.booking);
        }
    }
}

TEST_F(BookingsCoreTest, StudentBookingsAreFilteredAndSearched) {
    const auto a = test::insert_student(*db, {.full_name = "Sara Ahmed"});
    const auto b = test::insert_student(*db, {.full_name = "Omar 100%"});
    const auto b1 = test::insert_booking(
        *db, {.student_id = a, .room_id = ground.room_id, .bed_id = beds[0], .meal_id = ground.meal_id});
    const auto b2 = test::insert_booking(*db, {.student_id = b,
                                               .room_id = ground.room_id,
                                               .bed_id = beds[1],
                                               .meal_id = ground.meal_id,
                                               .booking_status = "Cancelled"});
    auto ids = [&](const BookingFilter& f) {
        std::vector<std::int64_t> out;
        for (const auto& r : list_student_bookings(*db, f)) out.push_back(r.booking_id);
        return out;
    };
    // An empty status turns the status filter off, so cancelled bookings are listed as well.
    auto all = [](std::string search, std::optional<std::int64_t> student = std::nullopt) {
        return BookingFilter{std::nullopt, std::move(search), student};
    };
    // A default filter shows active bookings only, which leaves out the cancelled one.
    EXPECT_EQ(ids(BookingFilter{}), (std::vector<std::int64_t>{b1}));
    // The later booking comes first.
    EXPECT_EQ(ids(all("")), (std::vector<std::int64_t>{b2, b1}));
    EXPECT_EQ(ids(all(" sara ")), (std::vector<std::int64_t>{b1}));
    // The percent sign is taken literally. As a wildcard it would let "0%" match the 0 in room
    // R101 and return both bookings.
    EXPECT_EQ(ids(all("0%")), (std::vector<std::int64_t>{b2}));
    // Neither name contains 101, so the search covers the room number too.
    EXPECT_EQ(ids(all("101")), (std::vector<std::int64_t>{b2, b1}));
    EXPECT_EQ(ids(all("", b)), (std::vector<std::int64_t>{b2}));
    const auto rows = list_student_bookings(*db, {});
    EXPECT_EQ(rows[0].booked_on, "2026-03-01");  // no booking date: the creation date
}

}  // namespace
