/*
 * Fills a database with one fixed hostel whose rooms, beds, stays, fees and bookings cover the
 * cases a room map has to tell apart. Rows go in by dependency: types, meal and rooms, then beds
 * and students, then what refers to them, with the ids kept in the returned struct for later
 * inserts and for the tests. Bed statuses are written by hand and not derived from stays or
 * bookings, so some of them disagree on purpose with the rows around them.
 */
#include "support/room_map_seed.h"

#include <string>

#include "support/booking_seed.h"
#include "support/seed.h"

namespace bunkhold::test {

namespace {

Id bed(SQLite::Database& db, Id room, int number, const std::string& status) {
    // The status is stored as given; an allocation or booking added below has to be matched with
    // it by hand.
    return insert_bed(db, {.room_id = room, .bed_number = number, .status = status});
}

}  // namespace

MapHostel seed_map_hostel(SQLite::Database& db) {
    MapHostel h;
    const Id single = insert_room_type(db, {.name = "Single", .monthly_price = 9000});
    const Id dorm = insert_room_type(db, {.name = "Dorm", .monthly_price = 6000});
    h.meal = insert_meal(db);
    // Inserted out of order, so the map's sorting shows.
    h.room2 = insert_room(db, {.room_type_id = dorm, .room_number = "2", .number_of_beds = 4});
    h.roomB1 = insert_room(db, {.room_type_id = dorm, .room_number = "B1", .number_of_beds = 2});
    // Room numbers are text: "10" sorts before "2" because its first character is smaller, whereas
    // an order by value would give 2, 7, 10.
    h.room10 = insert_room(db, {.room_type_id = single, .room_number = "10", .number_of_beds = 3});
    // No type inserted here is given the id 999, so looking up this room's type is meant to find
    // nothing. It also claims two beds while no bed rows follow, which separates the stated number
    // from the beds that exist.
    h.room7 = insert_room(db, {.room_type_id = 999, .room_number = "7", .number_of_beds = 2});

    // Beds inserted with bed 2 before bed 1, so the order by number shows.
    h.r10b2 = bed(db, h.room10, 2, "Booked");
    h.r10b1 = bed(db, h.room10, 1, "Occupied");
    h.r10b3 = bed(db, h.room10, 3, "Booked");
    h.r2b1 = bed(db, h.room2, 1, "Available");
    h.r2b2 = bed(db, h.room2, 2, "Occupied");
    h.r2b3 = bed(db, h.room2, 3, "Booked");
    h.r2b4 = bed(db, h.room2, 4, "Out of Order");
    // No allocation below names this bed, so it is occupied without a guest to show.
    h.b1b1 = bed(db, h.roomB1, 1, "Occupied");
    h.b1b2 = bed(db, h.roomB1, 2, "Booked");

    h.hamza = insert_student(db, {.full_name = "Hamza Qureshi", .phone = "0300-1111111", .status = "Active"});
    h.bilal = insert_student(db, {.full_name = "Bilal Hassan", .phone = "0300-2222222", .status = "Active"});
    h.sara = insert_student(
        db, {.full_name = "Sara Ahmed", .gender = "Female", .phone = "0301", .status = "Booked"});
    h.zainab = insert_student(
        db, {.full_name = "Zainab Noor", .gender = "Female", .phone = "0302", .status = "Booked"});
    const Id gone = insert_student(db, {.full_name = "Old Guest", .status = "Checked out"});

    h.hamza_allocation = insert_allocation(db, {.student_id = h.hamza,
                                                .room_id = h.room10,
                                                .bed_id = h.r10b1,
                                                .meal_id = h.meal,
                                                .allocation_date = "2026-02-01",
                                                .expected_checkout_date = "2026-08-01",
                                                .rent_amount = 9000});
    insert_allocation(db, {.student_id = h.bilal,
                           .room_id = h.room2,
                           .bed_id = h.r2b2,
                           .meal_id = h.meal,
                           .rent_amount = 6000});
    // This ended stay points at a bed that is "Available". A query that ignored the stay's status
    // would put the old guest on a free bed.
    insert_allocation(db, {.student_id = gone,
                           .room_id = h.room2,
                           .bed_id = h.r2b1,
                           .meal_id = h.meal,
                           .checkout_date = "2025-06-01",
                           .status = "Checked Out"});
    insert_monthly_fee(db, {.student_id = h.hamza,
                            .month = "March",
                            .year = 2026,
                            .room_id = h.room10,
                            .amount = 9000,
                            .type = "Monthly Rent"});
    // Bilal lives in room 2, where his fee is paid; his other fee belongs to room 10. Matching
    // dues by student alone would charge him 500 in room 2, and matching by room alone would raise
    // room 10 from Hamza's 9000 to 9500.
    insert_monthly_fee(db, {.student_id = h.bilal, .room_id = h.room2, .amount = 6000, .status = "paid"});
    insert_monthly_fee(db, {.student_id = h.bilal, .room_id = h.room10, .amount = 500, .type = "Wi-Fi"});

    const Id sara_booking = insert_booking(db, {.student_id = h.sara,
                                                .room_id = h.room10,
                                                .bed_id = h.r10b2,
                                                .meal_id = h.meal,
                                                .allocation_date = "2026-04-01",
                                                .expected_checkout = "2026-10-01",
                                                .advance_paid = 2000});
    // The returned id is dropped because this booking gets no token, unlike Sara's.
    insert_booking(db, {.student_id = h.zainab,
                        .room_id = h.room10,
                        .bed_id = h.r10b3,
                        .meal_id = h.meal,
                        .allocation_date = "2026-04-15",
                        .expected_checkout = "2026-09-15",
                        .advance_paid = 1500});
    // This booking names the bed Bilal already occupies through his allocation, so its token
    // belongs to a booking that has been turned into a stay.
    const Id allocated = insert_booking(db, {.student_id = h.bilal,
                                             .room_id = h.room2,
                                             .bed_id = h.r2b2,
                                             .meal_id = h.meal,
                                             .booking_status = "Allocated"});
    SQLite::Statement token(db, "UPDATE booking SET booking_token = ? WHERE booking_id = ?");
    for (auto [id, t] : {std::pair{sara_booking, "775533"}, std::pair{allocated, "999000"}}) {
        token.bind(1, t);
        token.bind(2, id);
        token.exec();
        // SQLite refuses new values on a statement that has run and was not reset, so the second
        // pass depends on this.
        token.reset();
    }

    SQLite::Statement walk_in(db,
                              "INSERT INTO quick_booking (token_number, guest_name, guest_phone, bed_ids, "
                              "bed_count, advance_amount, status, created_date, booked_date, checkout_date) "
                              "VALUES (?, ?, '0333', ?, ?, ?, ?, '2026-03-01 09:00:00', '2026-03-01', "
                              "'2026-03-20')");
    // Both walk-in tokens go through the one prepared statement, which the lambda holds by
    // reference and resets after each run. Phone and dates are fixed in its SQL and so are the
    // same for both.
    auto add_token = [&](const std::string& number, const std::string& guest, const std::string& beds,
                         int count, double advance, const std::string& status) {
        walk_in.bind(1, number);
        walk_in.bind(2, guest);
        walk_in.bind(3, beds);
        walk_in.bind(4, count);
        walk_in.bind(5, advance);
        walk_in.bind(6, status);
        walk_in.exec();
        walk_in.reset();
    };
    // The list is untidy on purpose: with bed ids 6 and 9 it reads "6, 9,x". A reader has to trim
    // the blank and pass over the "x", which is no id, to reach the two beds that the count
    // states.
    add_token("482913", "Walk Guest", std::to_string(h.r2b3) + ", " + std::to_string(h.b1b2) + ",x", 2, 3000,
              "Active");
    // The cancelled token names the free bed of room 2, which must not appear booked because of
    // it.
    add_token("111111", "Gone Guest", std::to_string(h.r2b1), 1, 0, "Cancelled");
    return h;
}

}  // namespace bunkhold::test
