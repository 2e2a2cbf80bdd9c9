/*
 * Fills a database with a small hostel whose rows sit on both sides of the limits a dashboard
 * figure can have: dates, letter case of a status, discounts and links. Rooms, beds and students
 * go in first, as the stays, fees, payments, bills and bookings after them use their ids. The
 * single-row helpers can also be called alone to add to the scene. Amounts are chosen row by row,
 * so changing one shifts the totals that tests expect.
 */
#include "support/dashboard_seed.h"

#include "support/booking_seed.h"

namespace bunkhold::test {

// Guest, bed list and bed count are the same for each token; rows differ only in the four
// arguments.
Id insert_quick_booking(SQLite::Database& db, const std::string& token, const std::string& status,
                        double advance, const std::string& created_date) {
    SQLite::Statement q(db,
                        "INSERT INTO quick_booking (token_number, guest_name, bed_ids, bed_count, "
                        "advance_amount, status, created_date) VALUES (?, 'Guest', '1', 1, ?, ?, ?)");
    q.bind(1, token);
    // The advance is bound before the status, following the column order of the INSERT and not
    // that of the parameters.
    q.bind(2, advance);
    q.bind(3, status);
    q.bind(4, created_date);
    q.exec();
    return db.getLastInsertRowid();
}

// Month, year and the student charge id 1 are fixed, and no row is made for that charge. On a
// connection that enforces foreign keys the caller must have one in place.
Id insert_bill(SQLite::Database& db, Id allocation_id, double amount, const std::string& status,
               long long payment_id, const std::string& created_date) {
    SQLite::Statement q(db,
                        "INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, amount, "
                        "status, created_date, payment_id) VALUES (1, ?, 'March', 2026, ?, ?, ?, ?)");
    q.bind(1, allocation_id);
    q.bind(2, amount);
    q.bind(3, status);
    q.bind(4, created_date);
    // A bind with an index and no value stores NULL. Only negative ids go that way, so 0 reaches
    // the table as a real 0 and both forms of "no payment" can be set up.
    if (payment_id < 0)
        q.bind(5);
    else
        q.bind(5, static_cast<std::int64_t>(payment_id));
    q.exec();
    return db.getLastInsertRowid();
}

Id insert_expense(SQLite::Database& db, double price, const std::string& created_date) {
    SQLite::Statement q(db,
                        "INSERT INTO expenses (user_id, expense_type, expense_category, price, created_date) "
                        "VALUES (1, 'Utilities', 'Electricity', ?, ?)");
    q.bind(1, price);
    q.bind(2, created_date);
    q.exec();
    return db.getLastInsertRowid();
}

void seed_dashboard_hostel(SQLite::Database& db) {
    // Rows refer to one another loosely here (a bill without its assigned charge); the figures only read.
    db.exec("PRAGMA foreign_keys = OFF");
    const Id single = insert_room_type(db, {.name = "Single Room"});
    const Id dorm = insert_room_type(db, {.name = "Dorm"});
    const Id meal = insert_meal(db);
    // Between them the rooms cover each state: 101 has two of four beds occupied, 102 is full, 103
    // has no one in it, and 104 has no beds at all.
    const Id r101 = insert_room(db, {.room_type_id = single, .room_number = "101", .number_of_beds = 4});
    const Id r102 = insert_room(db, {.room_type_id = dorm, .room_number = "102", .number_of_beds = 2});
    const Id r103 = insert_room(db, {.room_type_id = dorm, .room_number = "103", .number_of_beds = 2});
    insert_room(db, {.room_type_id = dorm, .room_number = "104", .number_of_beds = 0});
    // Beds of one room are inserted one after another, and the bookings further down rely on that
    // to reach a bed by its offset from the first.
    const Id b101_1 = insert_bed(db, {.room_id = r101, .bed_number = 1, .status = "Occupied"});
    const Id b101_2 = insert_bed(db, {.room_id = r101, .bed_number = 2, .status = "Occupied"});
    insert_bed(db, {.room_id = r101, .bed_number = 3, .status = "Booked"});
    insert_bed(db, {.room_id = r101, .bed_number = 4, .status = "Available"});
    const Id b102_1 = insert_bed(db, {.room_id = r102, .bed_number = 1, .status = "Occupied"});
    const Id b102_2 = insert_bed(db, {.room_id = r102, .bed_number = 2, .status = "Occupied"});
    const Id b103_1 = insert_bed(db, {.room_id = r103, .bed_number = 1, .status = "Available"});
    insert_bed(db, {.room_id = r103, .bed_number = 2, .status = "Out of Order"});

    const Id ali = insert_student(db, {.full_name = "Ali", .status = "Active"});
    const Id sara = insert_student(db, {.full_name = "Sara", .status = "Active"});
    const Id omar = insert_student(db, {.full_name = "Omar", .status = "Active"});
    const Id zara = insert_student(db, {.full_name = "Zara", .status = "Active"});
    // Hina has no stay, only the bookings below, and Bilal's stay has ended, so neither belongs
    // among the current residents.
    const Id hina = insert_student(db, {.full_name = "Hina", .status = "Inactive"});
    const Id bilal = insert_student(db, {.full_name = "Bilal", .status = "Checked out"});

    const auto stay = [&](Id student, Id room, Id bed, const char* from, const char* until, double deposit,
                          const char* status = "Active", std::optional<std::string> out = std::nullopt) {
        return insert_allocation(db, {.student_id = student,
                                      .room_id = room,
                                      .bed_id = bed,
                                      .meal_id = meal,
                                      .allocation_date = from,
                                      .expected_checkout_date = until,
                                      .checkout_date = out,
                                      .status = status,
                                      .security_deposit = deposit});
    };
    // Due dates are measured from 2026-03-15. Omar at 7 days and Zara at 8 stand on either side of
    // a one-week window. The four active deposits add up to 3500; taking in Bilal's ended stay
    // would make it 3800.
    const Id a_ali = stay(ali, r101, b101_1, "2026-03-01", "2026-03-14", 1000);    // overdue
    const Id a_sara = stay(sara, r101, b101_2, "2026-03-15", "2026-03-18", 2000);  // in 3 days
    const Id a_omar = stay(omar, r102, b102_1, "2026-02-10", "2026-03-22", 0);     // in 7 days
    const Id a_zara = stay(zara, r102, b102_2, "2026-01-05", "2026-03-23", 500);   // in 8 days
    // Checked out on the pinned day itself, which is why bed 1 of room 103 is "Available" again.
    stay(bilal, r103, b103_1, "2025-12-01", "2026-03-15", 300, "Checked Out", "2026-03-15");

    // The status is passed through as spelled, so that mixed case reaches the table.
    const auto fee = [&](Id student, double amount, const char* status) {
        insert_monthly_fee(db, {.student_id = student,
                                .month = "March",
                                .year = 2026,
                                .room_id = r101,
                                .amount = amount,
                                .status = status});
    };
    // Ali owes 3000 + 2000.5 = 5000.5 over two rows, which shows only if rows are summed per
    // student and case is ignored. The unpaid monthly rows come to 10000.5; matching "unpaid"
    // exactly would give 8000.
    fee(ali, 3000, "unpaid");
    fee(ali, 2000.5, "Unpaid");  // over the high-unpaid limit together
    fee(sara, 5000, "unpaid");   // exactly at it
    fee(omar, 4000, "paid");
    fee(omar, 700, "cancelled");
    // Zara has daily fees and no monthly ones, so her 9000 tells whether a figure takes in both
    // tables.
    insert_daily_fee(db, {.student_id = zara, .room_id = r102, .amount = 9000, .status = "unpaid"});
    insert_daily_fee(db, {.student_id = zara, .room_id = r102, .amount = 1000, .status = "PAID"});

    // The id is kept because a bill below is linked to this payment. Ali's 900 after discount and
    // Sara's 500 without one make 1400 for March; adding up total_amount instead would give 1500.
    const Id p_ali = insert_history_payment(db, {.allocation_id = a_ali,
                                                 .total_amount = 1000,
                                                 .amount_with_discount = 900,
                                                 .status = "Paid",
                                                 .created_date = "2026-03-15 09:00:00"});
    insert_history_payment(db, {.allocation_id = a_sara,
                                .total_amount = 500,
                                .status = "paid",
                                .created_date = "2026-03-02 12:00:00"});
    // A status that is neither paid nor unpaid, in an earlier month than the March rows.
    insert_history_payment(db, {.allocation_id = a_omar,
                                .total_amount = 700,
                                .amount_with_discount = 700,
                                .status = "weird",
                                .created_date = "2026-02-20 08:00:00"});
    insert_history_payment(db, {.allocation_id = a_zara,
                                .total_amount = 100,
                                .status = "Paid",
                                .created_date = "2025-09-10 08:00:00"});

    // Unlinked bills come in two forms, NULL and 0. A query that looks only for NULL finds the 50
    // and misses the 20, while the 70 is already tied to Ali's payment.
    insert_bill(db, a_ali, 50, "paid", -1, "2026-03-15 08:00:00");     // unlinked, today
    insert_bill(db, a_ali, 70, "Paid", p_ali, "2026-03-10 08:00:00");  // paid through a payment
    insert_bill(db, a_sara, 30, "unpaid", -1, "2026-03-10 08:00:00");
    insert_bill(db, a_omar, 20, "paid", 0, "2026-01-05 08:00:00");  // unlinked, an older month

    // March holds 300 + 200 = 500; the January row brings the whole to 900.
    insert_expense(db, 300, "2026-03-03");
    insert_expense(db, 200, "2026-03-10");
    insert_expense(db, 400, "2026-01-15");

    // Two tokens are active once case is ignored, with 1500 in advances between them. The
    // cancelled one is dated the pinned day, so a filter on date alone would add its 800.
    insert_quick_booking(db, "111111", "Active", 1500, "2026-03-15 10:00:00");
    insert_quick_booking(db, "222222", "active", 0, "2026-03-01 10:00:00");
    insert_quick_booking(db, "333333", "Cancelled", 800, "2026-03-15 09:30:00");

    const auto book = [&](const char* type, const char* status, const char* until, double advance,
                          const char* created) {
        // b101_1 + 2 is the third bed of room 101, the one set to "Booked" above.
        insert_booking(db, {.student_id = hina,
                            .room_id = r101,
                            .bed_id = b101_1 + 2,
                            .meal_id = meal,
                            .booking_type = type,
                            .booking_status = status,
                            .expected_checkout = until,
                            .advance_paid = advance,
                            .created_date = created});
    };
    // Taken by the hour this booking is 7 days and 1 hour before the pinned 10:00, so an age in
    // hours would already make it older than a week; by calendar date it is exactly 7 days.
    book("Booked", "Active", "2026-03-20", 500, "2026-03-08 09:00:00");  // day -7 with a time: not yet old
    book("Token Booking", "active", "2026-09-01", 0, "2026-03-07 12:00:00");  // day -8: old
    book("Booked", "Cancelled", "2026-03-16", 900, "2026-03-15 11:00:00");
    // Turning the keys back on does not check rows already stored, so the loose bills stay.
    db.exec("PRAGMA foreign_keys = ON");
}

}  // namespace bunkhold::test
