/*
 * Builds the rows that payment tests start from, each function writing to the given database and
 * returning the ids that the next one needs. A stay comes first: its student, room and allocation
 * ids are what the rent fee, the payment and the charge bill hang from. A charge bill also needs
 * the id of a monthly fee row, so that row has to be inserted before it.
 */
#include "support/payment_seed.h"

namespace bunkhold::test {

Stay insert_stay(SQLite::Database& db, const StayRow& r) {
    Ground g = insert_ground(db, {}, {.meal_type = "Standard", .price = r.meal_price}, 1, r.room_number);
    Stay s;
    s.room_id = g.room_id;
    s.bed_id = g.first_bed_id;
    s.student_id = insert_student(db, {.full_name = r.full_name, .status = "Active"});
    // The roll number and college go in by a separate update, which needs the id that
    // insert_student has just returned.
    SQLite::Statement roll(
        db, "UPDATE student SET roll_number = ?, college = 'City College' WHERE student_id = ?");
    roll.bind(1, r.roll_number);
    roll.bind(2, s.student_id);
    roll.exec();
    // The stay spans all of 2026, so the default month of the fees, bills and payments here, March
    // 2026, falls inside it.
    s.allocation_id = insert_allocation(db, {.student_id = s.student_id,
                                             .room_id = g.room_id,
                                             .bed_id = g.first_bed_id,
                                             .meal_id = g.meal_id,
                                             .allocation_date = "2026-01-01",
                                             .expected_checkout_date = "2026-12-31",
                                             .status = r.status,
                                             .rent_amount = r.rent_amount,
                                             .payment_cycle = r.payment_cycle});
    return s;
}

Id insert_second_stay(SQLite::Database& db, Id student_id, const std::string& room_number,
                      const std::string& status) {
    // The further stay gets a ground of its own under another room number. Its dates end on
    // 2025-06-30, before insert_stay's begin on 2026-01-01, so the two periods do not overlap even
    // when both are "Active".
    Ground g = insert_ground(db, {}, {}, 1, room_number);
    return insert_allocation(db, {.student_id = student_id,
                                  .room_id = g.room_id,
                                  .bed_id = g.first_bed_id,
                                  .meal_id = g.meal_id,
                                  .allocation_date = "2025-01-01",
                                  .expected_checkout_date = "2025-06-30",
                                  .status = status});
}

Id insert_payment(SQLite::Database& db, const PaymentRow& r) {
    // Amounts are stored as given and none is worked out from another: a discount_percentage of 10
    // on 1000 still stores 1000 as amount_with_discount unless the caller sets 900.
    SQLite::Statement q(
        db,
        "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month, "
        "payment_method, discount_percentage, amount_with_discount, status, invoice_number, "
        "created_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, r.allocation_id);
    q.bind(2, r.payment_type);
    q.bind(3, r.payment_cycle);
    q.bind(4, r.total_amount);
    q.bind(5, r.bill_month);
    q.bind(6, r.payment_method);
    q.bind(7, r.discount_percentage);
    q.bind(8, r.amount_with_discount);
    q.bind(9, r.status);
    q.bind(10, r.invoice_number);
    q.bind(11, r.created_date);
    q.exec();
    // The row id belongs to the connection's latest insert, so it has to be read before anything
    // else is inserted.
    return db.getLastInsertRowid();
}

Id insert_rent_fee(SQLite::Database& db, const Stay& stay, double amount, const std::string& month,
                   int year) {
    return insert_monthly_fee(db, {.student_id = stay.student_id,
                                   .month = month,
                                   .year = year,
                                   .room_id = stay.room_id,
                                   .amount = amount,
                                   .type = "Monthly Rent"});
}

Id insert_charge_bill(SQLite::Database& db, Id allocation_id, Id monthly_fee_id, double amount,
                      const std::string& month, int year) {
    // The rows are chained: the assignment needs the type's id and the bill needs the
    // assignment's. Each call adds a type and an assignment of its own instead of looking for
    // existing ones.
    Id type = insert_charge_type(db, {.name = "Wi-Fi", .default_amount = amount});
    Id assignment = insert_student_charge(
        db, {.allocation_id = allocation_id, .charge_type_id = type, .amount_per_unit = amount});
    // The amount is bound directly and not multiplied from units: a bill of 500 stays 500 although
    // units_used is 0.
    SQLite::Statement q(
        db,
        "INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, units_used, amount, "
        "status, monthly_fee_id) VALUES (?, ?, ?, ?, 0, ?, 'unpaid', ?)");
    q.bind(1, assignment);
    q.bind(2, allocation_id);
    q.bind(3, month);
    q.bind(4, year);
    q.bind(5, amount);
    q.bind(6, monthly_fee_id);
    q.exec();
    return db.getLastInsertRowid();
}

}  // namespace bunkhold::test
