/*
 * Fills a database with fixed rows in order of dependency: room types and a meal, rooms, beds,
 * students, allocations, then fees, payments and expenses. Ids returned by earlier inserts are
 * kept in `beds` and `s` and picked by position later, so inserting a bed or student in the middle
 * shifts every later index. Foreign keys are switched off near the end for rows that point at
 * nothing, and on again before returning.
 */
#include "support/analytics_seed.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/payment_seed.h"
#include "support/seed.h"

namespace bunkhold::test {

void seed_analytics_hostel(SQLite::Database& db) {
    const Id single = insert_room_type(db, {.name = "Single Room"});
    const Id twin = insert_room_type(db, {.name = "Double Room"});
    const Id meal = insert_meal(db);
    const Id room1 = insert_room(db, {.room_type_id = single, .room_number = "1", .number_of_beds = 2});
    const Id room2 = insert_room(db, {.room_type_id = twin, .room_number = "2", .number_of_beds = 4});
    const Id room10 = insert_room(db, {.room_type_id = twin, .room_number = "10", .number_of_beds = 4});
    insert_room(db, {.room_type_id = single, .room_number = "20", .number_of_beds = 0});
    std::vector<Id> beds;
    // Beds are numbered from 1 within a room but stored in one run: indexes 0-1 are room 1, 2-5
    // room 2 and 6-9 room 10. The statuses set below are independent of the allocations: beds[8]
    // is "Occupied" though its only stay has ended, so counting beds gives 6 and counting active
    // allocations 5.
    for (auto [room, n] : {std::pair{room1, 2}, std::pair{room2, 4}, std::pair{room10, 4}})
        for (int i = 1; i <= n; ++i) beds.push_back(insert_bed(db, {.room_id = room, .bed_number = i}));
    // Room 1 full, one bed of room 2, three of room 10.
    for (std::size_t i : {0u, 1u, 2u, 6u, 7u, 8u})
        db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + std::to_string(beds[i]));

    const char* names[] = {"Ali", "Bina", "Chen", "Dana", "Eli", "Faiz", "Gul", "Hana", "Iqra", "Jamal"};
    std::vector<Id> s;
    // Indexes 0-6 are active, 7 and 8 inactive, 9 checked out. The creation day is i - 6, so 7
    // gives 2026-04-01 and 8 gives 2026-04-02; the others fall in January.
    for (int i = 0; i < 10; ++i)
        s.push_back(insert_student(
            db, {.full_name = names[i],
                 .status = i < 7   ? "Active"
                           : i < 9 ? "Inactive"
                                   : "Checked out",
                 .created_date = i == 7 || i == 8 ? "2026-04-0" + std::to_string(i - 6) + " 09:00:00"
                                                  : "2026-01-02 09:00:00"}));
    db.exec("UPDATE student SET college = 'City College' WHERE student_id = " + std::to_string(s[0]));

    // Without `out` the stay has no checkout date. The returned id is needed only where a payment
    // refers to the stay.
    const auto stay = [&](Id student, Id room, Id bed, const std::string& date, const std::string& status,
                          std::optional<std::string> out = std::nullopt) {
        return insert_allocation(db, {.student_id = student,
                                      .room_id = room,
                                      .bed_id = bed,
                                      .meal_id = meal,
                                      .allocation_date = date,
                                      .expected_checkout_date = "2026-12-31",
                                      .checkout_date = out,
                                      .status = status});
    };
    const Id a1 = stay(s[0], room1, beds[0], "2026-01-01", "Active");
    const Id a2 = stay(s[1], room1, beds[1], "2026-02-01", "Active");
    const Id a3 = stay(s[2], room2, beds[2], "2026-03-01", "Active");
    // Dana's two stays make five active allocations but only four distinct students with one.
    stay(s[3], room10, beds[6], "2026-03-15", "Active");
    stay(s[3], room10, beds[7], "2026-03-20", "Active");
    // The two finished stays average 12.5 days. Allocations spell the status "Checked Out",
    // students "Checked out", so an exact comparison cannot share one text.
    stay(s[9], room2, beds[3], "2026-01-01", "Checked Out", "2026-01-11");
    stay(s[7], room10, beds[8], "2026-02-01", "Checked Out", "2026-02-16");

    const auto fee = [&](Id student, Id room, const char* month, double amount, const char* status) {
        insert_monthly_fee(db, {.student_id = student,
                                .month = month,
                                .year = 2026,
                                .room_id = room,
                                .amount = amount,
                                .status = status});
    };
    fee(s[0], room1, "January", 1000, "paid");
    fee(s[0], room1, "February", 2000, "paid");
    fee(s[1], room1, "March", 3000, "paid");
    fee(s[2], room2, "March", 500, "paid");
    fee(s[2], room2, "April", 500, "unpaid");
    // The capital P matters: paid monthly fees come to 7200 with this row, but 6500 if the status
    // is compared exactly with "paid".
    fee(s[3], room10, "March", 700, "Paid");
    // Eli has no allocation, so these fees can be tied to a room only by their own room_id.
    insert_daily_fee(db, {.student_id = s[4], .room_id = room2, .amount = 100, .status = "unpaid"});
    insert_daily_fee(db, {.student_id = s[4], .room_id = room2, .amount = 900, .status = "paid"});

    insert_payment(db, {.allocation_id = a1,
                        .invoice_number = "INV-P1",
                        .created_date = "2026-01-05 10:00:00",
                        .total_amount = 1000,
                        .amount_with_discount = 1000,
                        .bill_month = "January 2026"});
    // 2000 less 10 percent is 1800. The bill month equals "February 2026" only after trimming and
    // ignoring case.
    insert_payment(db, {.allocation_id = a1,
                        .invoice_number = "INV-P2",
                        .created_date = "2026-02-05 10:00:00",
                        .total_amount = 2000,
                        .discount_percentage = 10,
                        .amount_with_discount = 1800,
                        .status = "paid",
                        .payment_method = "Card",
                        .bill_month = " february 2026 "});
    const Id p3 = insert_payment(db, {.allocation_id = a2,
                                      .invoice_number = "INV-P3",
                                      .created_date = "2026-03-05 10:00:00",
                                      .total_amount = 3000,
                                      .amount_with_discount = 3000,
                                      .bill_month = "March 2026"});
    // With the discounted amount NULL, the 3000 remains only in total_amount.
    db.exec("UPDATE payment SET amount_with_discount = NULL WHERE payment_id = " + std::to_string(p3));
    insert_payment(db, {.allocation_id = a3,
                        .invoice_number = "INV-P4",
                        .created_date = "2026-03-06 10:00:00",
                        .total_amount = 500,
                        .amount_with_discount = 500,
                        .status = "Pending",
                        .bill_month = "March 2026"});
    // Allocation 999 does not exist, so this has to come before the insert. The expenses below are
    // also added unchecked, so user 1 need not exist.
    db.exec("PRAGMA foreign_keys = OFF");
    insert_payment(db, {.allocation_id = 999,
                        .invoice_number = "INV-P5",
                        .created_date = "2026-03-07 10:00:00",
                        .total_amount = 400,
                        .amount_with_discount = 400,
                        .status = "paid",
                        .payment_method = "Bank",
                        .bill_month = "Mar 2026"});
    // Expenses of a user the hostel does not need for its figures.
    db.exec(
        "INSERT INTO expenses (user_id, expense_type, expense_category, price, created_date) VALUES "
        "(1, 'Bills', 'Utilities', 1200, '2026-03-01'), (1, 'Repairs', 'Maintenance', 300, '2026-03-02')");
    db.exec("PRAGMA foreign_keys = ON");
}

}  // namespace bunkhold::test
