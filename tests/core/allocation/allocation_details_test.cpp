/*
 * Checks what is read back about stays: the filtered list of allocated students, the details of
 * one stay, and its payment history with sums. The fixture seeds three active stays and one that
 * is checked out; the tests then add payments and fees, or break a reference, through the same
 * connection the reads use. Ids are compared as ordered lists, so filters and sort order are
 * tested together. Lookups of a single stay return an empty optional when there is nothing to
 * show, and the tests rely on that instead of an exception.
 */
#include <gtest/gtest.h>

#include "allocation/allocation_details.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/seed.h"
#include "support/temp_home.h"

using namespace bunkhold;
using namespace bunkhold::allocation;
using namespace bunkhold::test;

namespace {

// Ali has two stays, one ended and one running, which lets a test tell apart what is counted per
// stay and what is counted per student.
class AllocationDetailsTest : public AppTest {
protected:
    // The base set-up runs before the connection is opened. Rows then go in parents first, because
    // every allocation needs the ids of its student, room, bed and meal.
    void SetUp() override {
        AppTest::SetUp();
        db = std::make_unique<SQLite::Database>(store::connect_db());
        // Room 101 gets two beds because Ali and Cyra share it; Cyra's bed is reached as
        // first_bed_id + 1.
        g101 = insert_ground(*db, {}, {.meal_type = "Lunch", .price = 500}, 2, "101");
        // The number 11 also occurs in Ali's telephone 0300-111 but not in room 101, so one search
        // term can hit a room and a telephone.
        room11 = insert_room(*db, {.room_type_id = g101.room_type_id, .room_number = "11"});
        bed11 = insert_bed(*db, {.room_id = room11});
        room2 = insert_room(*db, {.room_type_id = g101.room_type_id, .room_number = "2"});
        bed2 = insert_bed(*db, {.room_id = room2});
        ali = insert_student(*db, {.full_name = "Ali Raza", .phone = "0300-111"});
        bina = insert_student(*db, {.full_name = "Bina Khan", .phone = "0311-222"});
        cyra = insert_student(*db, {.full_name = "Cyra", .phone = "0322-333"});
        // This is the only stay in room 2, so a room filter on 2 finds something only when
        // checked-out stays are let through.
        old_stay = insert_allocation(*db, {.student_id = ali,
                                           .room_id = room2,
                                           .bed_id = bed2,
                                           .meal_id = g101.meal_id,
                                           .allocation_date = "2025-06-01",
                                           .checkout_date = "2025-12-31",
                                           .status = "Checked Out"});
        a_ali = insert_allocation(*db, {.student_id = ali,
                                        .room_id = g101.room_id,
                                        .bed_id = g101.first_bed_id,
                                        .meal_id = g101.meal_id,
                                        .allocation_date = "2026-01-05",
                                        .rent_amount = 12500});
        a_bina = insert_allocation(*db, {.student_id = bina,
                                         .room_id = room11,
                                         .bed_id = bed11,
                                         .meal_id = g101.meal_id,
                                         .allocation_date = "2026-02-10"});
        // Inserted last but with the oldest date of the active stays, so sorting by id and sorting
        // by date give different lists. The lower-case cycle is used by the payment history test.
        a_cyra = insert_allocation(*db, {.student_id = cyra,
                                         .room_id = g101.room_id,
                                         .bed_id = g101.first_bed_id + 1,
                                         .meal_id = g101.meal_id,
                                         .allocation_date = "2025-11-20",
                                         .payment_cycle = "daily"});
    }
    // Keeps the rows in the order they came back, so a wrong sort fails the comparison just as a
    // missing row does.
    std::vector<std::int64_t> ids(const AllocationFilter& f) {
        std::vector<std::int64_t> out;
        for (const auto& r : load_allocated_students(*db, f)) out.push_back(r.allocation_id);
        return out;
    }
    std::unique_ptr<SQLite::Database> db;
    Ground g101;
    Id room11 = 0, bed11 = 0, room2 = 0, bed2 = 0, ali = 0, bina = 0, cyra = 0;
    Id old_stay = 0, a_ali = 0, a_bina = 0, a_cyra = 0;
};

TEST_F(AllocationDetailsTest, ListFiltersSearchAndCounts) {
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(ids({}), (V{a_bina, a_ali, a_cyra}));  // Active only, newest allocation date first
    // An empty status switches the status filter off; leaving the field out means Active, as the
    // line above shows.
    EXPECT_EQ(ids({.status = std::nullopt}), (V{a_bina, a_ali, a_cyra, old_stay}));
    EXPECT_EQ(ids({.status = util::AllocationStatus::CheckedOut}), (V{old_stay}));
    EXPECT_EQ(ids({.status = std::nullopt, .room = "2"}), (V{old_stay}));
    // The room filter is combined with the default Active status, and room 2 has no active stay.
    EXPECT_EQ(ids({.room = "2"}), V{});
    EXPECT_EQ(ids({.search = "  0311  "}), (V{a_bina}));   // telephone, trimmed
    EXPECT_EQ(ids({.search = "ali"}), (V{a_ali}));         // name, any case
    // Cyra stays out, since neither room 101 nor 0322-333 contains 11.
    EXPECT_EQ(ids({.search = "11"}), (V{a_bina, a_ali}));  // room 11 and Ali's telephone
    // No seeded row holds a percent sign, so four hits show that it works as a wildcard in this
    // search.
    EXPECT_EQ(ids({.status = std::nullopt, .search = "%"}), (V{a_bina, a_ali, a_cyra, old_stay}));

    auto all = load_allocated_students(*db, {.status = std::nullopt});
    // The counts are taken from the rows handed in, so the list has to be loaded without a status
    // filter for the checked-out stay to be counted.
    auto c = count_statuses(all);
    EXPECT_EQ(c.total, 4);
    EXPECT_EQ(c.active, 3);
    EXPECT_EQ(c.checked_out, 1);
    // Index 1 is Ali's running stay: by date the list is Bina, Ali, Cyra, then the old stay.
    EXPECT_EQ(all[1].student_name, "Ali Raza");
    EXPECT_EQ(all[1].room_number, "101");
    EXPECT_EQ(all[1].bed_number, "1");
    EXPECT_DOUBLE_EQ(all[1].rent_amount, 12500);

    // Room numbers are text, so 101 comes before 11 and 11 before 2; a numeric sort would give 2,
    // 11, 101.
    EXPECT_EQ(load_room_numbers(*db), (std::vector<std::string>{"101", "11", "2"}));
}

TEST_F(AllocationDetailsTest, DetailsJoinEveryRow) {
    auto old = load_allocation_details(*db, old_stay);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->full_name, "Ali Raza");
    EXPECT_EQ(old->checkout_date, "2025-12-31");
    EXPECT_EQ(old->room_type, "Single Room");
    EXPECT_EQ(old->meal_type, "Lunch");
    EXPECT_DOUBLE_EQ(old->meal_price, 500);
    // A stay without a check-out date yields an empty string, so callers test for empty text.
    EXPECT_EQ(load_allocation_details(*db, a_ali)->checkout_date, "");

    // A meal plan that is gone: the list still shows the allocation, the details read finds nothing.
    db->exec("PRAGMA foreign_keys = OFF");
    // Switching foreign keys off holds for this connection only and lets the row point to a meal
    // that does not exist.
    db->exec("UPDATE allocation SET meal_id = 999 WHERE allocation_id = " + std::to_string(a_bina));
    EXPECT_FALSE(load_allocation_details(*db, a_bina));
    EXPECT_EQ(ids({.search = "Bina"}).size(), 1u);
    EXPECT_FALSE(load_allocation_details(*db, 12345));
}

TEST_F(AllocationDetailsTest, PaymentHistoryMoney) {
    // What was taken counts: the discounted amount, or the full one where no discounted amount is stored.
    insert_history_payment(*db, {.allocation_id = a_ali,
                                 .total_amount = 1000,
                                 .amount_with_discount = 900,
                                 .status = "Paid",
                                 .created_date = "2026-02-01 10:00:00"});
    // No discounted amount is given, so the full 500 counts as taken. The lower-case status must
    // count as paid just like "Paid" above.
    insert_history_payment(*db, {.allocation_id = a_ali,
                                 .total_amount = 500,
                                 .status = "paid",
                                 .created_date = "2026-03-01 10:00:00"});
    insert_history_payment(*db, {.allocation_id = a_ali,
                                 .total_amount = 300,
                                 .status = "Unpaid",
                                 .created_date = "2026-01-01 10:00:00"});
    // Belongs to another stay; if it leaked in, both the row count and the total would be off.
    insert_history_payment(*db, {.allocation_id = a_bina, .total_amount = 7777, .status = "Paid"});
    // Unpaid monthly rows of the student over every stay; paid rows and daily rows do not count.
    insert_monthly_fee(*db, {.student_id = ali, .room_id = room2, .amount = 100, .status = "unpaid"});
    insert_monthly_fee(*db, {.student_id = ali, .room_id = g101.room_id, .amount = 250, .status = "unpaid"});
    insert_monthly_fee(*db, {.student_id = ali, .room_id = g101.room_id, .amount = 999, .status = "paid"});
    insert_daily_fee(*db, {.student_id = ali, .room_id = g101.room_id, .amount = 40, .status = "unpaid"});

    auto h = load_payment_history(*db, a_ali);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->rows.size(), 3u);
    EXPECT_EQ(h->rows[0].created_date, "2026-03-01 10:00:00");
    EXPECT_DOUBLE_EQ(h->rows[0].total_amount, 500);
    EXPECT_DOUBLE_EQ(h->rows[0].amount_taken, 500);
    EXPECT_DOUBLE_EQ(h->rows[1].amount_taken, 900);
    // 900 + 500 = 1400; the unpaid 300 is listed as a row but not summed.
    EXPECT_DOUBLE_EQ(h->total_paid, 1400);
    // 100 from the old stay's room + 250 from the current one = 350. The paid 999 and the daily 40
    // are left out.
    EXPECT_DOUBLE_EQ(h->pending, 350);
    EXPECT_EQ(h->last_payment, "2026-03-01 10:00:00");

    // A "daily" cycle in any case reads the daily rows; no payments: nothing paid, no last payment.
    insert_daily_fee(*db, {.student_id = cyra, .room_id = g101.room_id, .amount = 75, .status = "unpaid"});
    // The fee status is matched in exact case: this 5 is not counted, so pending is 75 and not 80.
    insert_daily_fee(*db, {.student_id = cyra, .room_id = g101.room_id, .amount = 5, .status = "Unpaid"});
    auto d = load_payment_history(*db, a_cyra);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->rows.empty());
    EXPECT_DOUBLE_EQ(d->total_paid, 0);
    EXPECT_DOUBLE_EQ(d->pending, 75);
    EXPECT_FALSE(d->last_payment);

    // The newest payment not paid: no last payment, although older ones were.
    insert_history_payment(*db, {.allocation_id = a_ali,
                                 .total_amount = 10,
                                 .status = "Pending",
                                 .created_date = "2026-03-02 10:00:00"});
    EXPECT_FALSE(load_payment_history(*db, a_ali)->last_payment);
    // An unknown stay gives no history at all, unlike Cyra's stay, which gives a history without
    // rows.
    EXPECT_FALSE(load_payment_history(*db, 4242));
}

}  // namespace
