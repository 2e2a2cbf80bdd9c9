/*
 * Sets up one room with its beds and a meal, then fills it with students so that charges have
 * allocations to hang on. The constructor inserts the room once, stay gives each new student the
 * next bed, and assign ties a charge to an allocation id that stay returned.
 */
#include "support/charge_seed.h"

namespace bunkhold::test {

// Keeps a reference to db, so the connection must outlive this object.
ChargeGround::ChargeGround(SQLite::Database& db, int beds)
    : db_(db), ground_(insert_ground(db, {}, {}, beds)) {}

// The first stay takes first_bed_id, the third first_bed_id + 2. The counter never goes back, so
// make at most `beds` stays.
Id ChargeGround::stay(const std::string& full_name, const std::string& cycle, const std::string& status) {
    const Id student = insert_student(db_, {.full_name = full_name, .status = "Active"});
    return insert_allocation(db_, {.student_id = student,
                                   .room_id = ground_.room_id,
                                   .bed_id = ground_.first_bed_id + next_bed_++,
                                   .meal_id = ground_.meal_id,
                                   .status = status,
                                   .payment_cycle = cycle});
}

Id ChargeGround::assign(Id allocation_id, Id charge_type_id, double amount, const std::string& start_date,
                        const std::optional<std::string>& end_date, int is_active) {
    return insert_student_charge(db_, {.allocation_id = allocation_id,
                                       .charge_type_id = charge_type_id,
                                       .amount_per_unit = amount,
                                       .is_active = is_active,
                                       .start_date = start_date,
                                       .end_date = end_date});
}

}  // namespace bunkhold::test
