#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "allocation/booking_helpers.h"
#include "util/error.h"

// What the allocation form reads and writes: its pick lists (each one query), the total it shows, the save of
// a new allocation with its bed and student, and the follow-up writes after that save.
namespace bunkhold::allocation {

inline constexpr const char* FIRST_FEE_TYPE = "Rent & Security Deposit";
inline constexpr const char* CYCLE_MONTHLY = "Monthly";
inline constexpr const char* CYCLE_DAILY = "Daily";

// ---- pick lists ----

struct StudentChoice {
    std::int64_t student_id = 0;
    std::string full_name;
    std::string roll_number;
};
// "{full name} (ID: {id}, Roll: {roll number})"
std::string student_entry(const StudentChoice& s);

// Every "Inactive" student, in id order.
std::vector<StudentChoice> load_inactive_students(SQLite::Database& db);
// "Inactive" students whose full name or roll number contains the term, without regard to the case of
// English letters; the term is taken as typed, never as a pattern.
std::vector<StudentChoice> search_inactive_students(SQLite::Database& db, const std::string& term);
// One student whatever the status (the form opened for a fixed student).
std::optional<StudentChoice> load_student_choice(SQLite::Database& db, std::int64_t student_id);

struct StudentDetails {
    std::int64_t student_id = 0;
    std::string full_name, college, roll_number, phone, email, status;
};
std::optional<StudentDetails> load_student_details(SQLite::Database& db, std::int64_t student_id);

struct MealChoice {
    std::int64_t meal_id = 0;
    std::string meal_type;
    double price = 0;
};
// "{meal name} - {symbol} {price as stored}"
std::string meal_entry(const MealChoice& m, const std::string& symbol);
std::vector<MealChoice> load_meal_choices(SQLite::Database& db);

struct RoomTypeChoice {
    std::int64_t room_type_id = 0;
    std::string name;
    double daily_price = 0;
    double monthly_price = 0;
    std::string description;
};
// "{type name} - {symbol} {monthly price as stored}/month"
std::string room_type_entry(const RoomTypeChoice& t, const std::string& symbol);
std::vector<RoomTypeChoice> load_room_type_choices(SQLite::Database& db);

struct RoomChoice {
    std::int64_t room_id = 0;
    std::string room_number;
    std::int64_t open_beds = 0;  // beds "Available" or "Booked"
    std::int64_t number_of_beds = 0;
};
// "Room {number} - {count} beds (free or booked)"
std::string room_entry(const RoomChoice& r);
// The rooms of a type with at least one "Available" or "Booked" bed, in id order; `also_room_id` is listed
// whatever its beds (the room of an allocation being edited).
std::vector<RoomChoice> load_open_rooms(SQLite::Database& db, std::int64_t room_type_id,
                                        std::optional<std::int64_t> also_room_id = std::nullopt);
// A room's "Available" and "Booked" beds by bed number, plus `also_bed_id` (the bed being edited).
std::vector<BedRow> load_open_beds(SQLite::Database& db, std::int64_t room_id,
                                   std::optional<std::int64_t> also_bed_id = std::nullopt);

struct BedLocation {
    std::int64_t bed_id = 0;
    std::int64_t room_id = 0;
    std::string room_number;
    std::int64_t room_type_id = 0;
};
// Where a bed is, for a form opened on a chosen bed; nothing when the bed or its room is gone.
std::optional<BedLocation> locate_bed(SQLite::Database& db, std::int64_t bed_id);

// ---- totals ----

// The form's fields as typed.
struct TotalsInput {
    std::string rent_type = CYCLE_MONTHLY;
    std::string rent;
    std::string deposit;
    std::string stay_days;  // read on "Daily" only
    double advance = 0;
    double meal_price = 0;
};
// "Monthly": rent + deposit + meal - advance. "Daily": the rent already covers the stay, so only the meal is
// multiplied: rent + deposit + meal x days - advance (fewer than one day count as one). Nothing when a field
// cannot be read as a number.
std::optional<double> compute_total(const TotalsInput& in);

// A money field as typed (blanks around it allowed); throws Error naming the field otherwise.
double read_amount(const std::string& text, const std::string& field);

// ---- saving a new allocation ----

struct NewAllocation {
    std::int64_t student_id = 0;
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    std::string bed_status_seen;  // the bed's status when its tile was drawn
    std::int64_t meal_id = 0;
    std::string allocation_date;  // yyyy-mm-dd
    std::string expected_checkout;
    std::string rent_type = CYCLE_MONTHLY;
    std::string rent;  // as typed
    std::string deposit;
    std::string stay_days;
    double advance = 0;
};

struct CommittedAllocation {
    std::int64_t allocation_id = 0;
    std::int64_t student_id = 0;
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    double rent_amount = 0;  // as stored: the rent plus the meal plan's price
    double first_fee_amount = 0;
    std::string allocation_date;
};

// A save the form's rules refuse before anything is written; the page shows it in its own way.
class SaveRefused : public Error {
public:
    enum class Kind { InvalidMeal, CheckoutBeforeAllocation, BedTaken };
    SaveRefused(Kind kind, const std::string& text) : Error(text), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

inline constexpr const char* INVALID_MEAL_TEXT = "Invalid meal plan selected";
inline constexpr const char* CHECKOUT_BEFORE_TEXT =
    "Expected checkout date cannot be before the allocation date.";
inline constexpr const char* BED_TAKEN_TEXT =
    "This bed was taken meanwhile. Please choose another bed; the beds have been reloaded.";

// One new stay as both allocation forms write it.
struct ActiveStay {
    std::int64_t student_id = 0, room_id = 0, bed_id = 0, meal_id = 0;
    std::string allocation_date, expected_checkout;
    double rent_amount = 0, security_deposit = 0, advance_paid = 0;
    std::string payment_cycle;
};

// The steps of placing a student, inside the caller's transaction: the "Active" allocation row (returns its
// id), the bed set "Occupied" only while it still has `expected_status` (false when it changed meanwhile),
// and the student set "Active" (throws Error when the student no longer exists).
std::int64_t insert_active_allocation(SQLite::Database& db, const ActiveStay& stay);
bool occupy_bed(SQLite::Database& db, std::int64_t bed_id, const std::string& expected_status);
void activate_student(SQLite::Database& db, std::int64_t student_id);

// Inserts the "Active" allocation, sets its bed "Occupied" and its student "Active", as one transaction on
// the caller's connection. The bed is taken only while it still has the status it was shown with and no
// reservation holds it for the allocation date. Throws SaveRefused or Error (unreadable amounts) before any
// write, SaveRefused (bed taken) or a database error with everything undone.
CommittedAllocation commit_new_allocation(SQLite::Database& db, const NewAllocation& in);

// ---- follow-up steps, each on its own ----

// The student-history event "allocation_created"; the ids stand in for a missing room or bed. Never throws.
void record_allocation_created(SQLite::Database& db, const CommittedAllocation& a,
                               const std::string& username);

struct FirstFee {
    bool written = false;  // false: the allocation is gone
    bool monthly = true;
    std::int64_t fee_id = 0;
    std::string month;
    int year = 0;
    double amount = 0;
};
// The allocation's first fee row ("Rent & Security Deposit") in monthly_fees or daily_fees by its cycle, on a
// connection of its own. Written once, right after the allocation is made, so a student who comes back to
// the same room in the same month gets the new stay's row too. Throws database errors.
FirstFee create_first_fee(std::int64_t allocation_id, double amount);

}  // namespace bunkhold::allocation
