// Every write that acts on a stay, a token, a booking, a bed, a charge assignment, a fee row or a payment,
// called after another window ended what it acts on: it must refuse in the user's words and leave every
// table of the main database as it was.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "allocation/allocation_edit.h"
#include "allocation/extra_charges.h"
#include "allocation/placement.h"
#include "bookings/quick_bookings.h"
#include "bookings/student_bookings.h"
#include "bookings/token_fulfilment.h"
#include "charges/allocation_charges.h"
#include "charges/charge_assignments.h"
#include "charges/charge_engine.h"
#include "charges/charge_payments.h"
#include "checkout/checkout.h"
#include "payments/rent_payments.h"
#include "payments/student_fees.h"
#include "store/db.h"
#include "store/stay_state.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/faults.h"
#include "support/payment_seed.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

// Spelled out here, unlike the stay and placement refusals that come from constants of the
// program, so a new wording has to be repeated in this place.
const char* const FEE_PAID_TEXT =
    "One of the selected fees has been paid in the meantime. Nothing was recorded.";
const char* const TOKEN = "482913";

// One student's stay with what the windows act on: a March rent row, a fixed Wi-Fi charge with its March
// bill, a token holding two beds and a booking holding a third.
struct World {
    // The ids are filled once by seed() and then used by the ending and the write alike, so both
    // act on the same rows.
    Stay stay;
    Id rent_fee = 0;
    Id wifi_fee = 0;
    Id wifi_bill = 0;
    Id wifi = 0;  // the assignment
    Id wifi_type = 0;
    Ground spare;  // beds 1-2 held by the token, bed 3 by the booking, bed 4 free
    Id token = 0;
    Id booked_student = 0;
    Id booking = 0;
    // What a window read before the target ended.
    bookings::TokenForFulfilment loaded_token;
};

World seed(SQLite::Database& db) {
    World w;
    w.stay = insert_stay(db, {.full_name = "Hina Baig"});
    // Has no WHERE, so it must run before the spare room is inserted, or the beds there would be
    // occupied too.
    db.exec("UPDATE bed SET status = 'Occupied'");
    w.rent_fee = insert_rent_fee(db, w.stay, 12000, "March");
    w.wifi_fee = insert_monthly_fee(db, {.student_id = w.stay.student_id,
                                         .month = "March",
                                         .year = 2026,
                                         .room_id = w.stay.room_id,
                                         .amount = 500,
                                         .type = "Wi-Fi"});
    // The bill points at the Wi-Fi fee row just made, and both carry 500.
    w.wifi_bill = insert_charge_bill(db, w.stay.allocation_id, w.wifi_fee, 500);
    // The helper returns only the bill's id, so the assignment and its type are read back. Neither
    // query has a WHERE: they rely on this being the only bill and the only assignment in the
    // database.
    w.wifi = scalar_int(db, "SELECT student_charge_id FROM charge_bills");
    w.wifi_type = scalar_int(db, "SELECT charge_type_id FROM student_charges");

    w.spare = insert_ground(db, {.name = "Shared", .daily_price = 500, .monthly_price = 600},
                            {.meal_type = "Lunch", .price = 150}, 4, "J-1");
    const Id b1 = w.spare.first_bed_id;
    // Relies on the four beds having consecutive ids. If the first is 10, beds 10 to 12 become
    // Booked and 13 keeps the status it was inserted with.
    db.exec("UPDATE bed SET status = 'Booked' WHERE bed_id IN (" + std::to_string(b1) + ", " +
            std::to_string(b1 + 1) + ", " + std::to_string(b1 + 2) + ")");
    // The token's beds are stored as comma-separated text, "10,11" for a first bed 10, and
    // bed_count has to agree with that list.
    db.exec(
        "INSERT INTO quick_booking (token_number, guest_name, bed_ids, bed_count, advance_amount, status, "
        "created_date, booked_date) VALUES ('" +
        std::string(TOKEN) + "', 'Guest', '" + std::to_string(b1) + "," + std::to_string(b1 + 1) +
        "', 2, 0, 'Active', '2026-03-01', '2026-03-01')");
    // Must be read before the next insert on this connection, which would replace the last row id.
    w.token = db.getLastInsertRowid();
    w.booked_student = insert_student(db, {.full_name = "Amna", .status = "Booked"});
    // Takes the third booked bed, the one the token does not list.
    w.booking = insert_booking(db, {.student_id = w.booked_student,
                                    .room_id = w.spare.room_id,
                                    .bed_id = b1 + 2,
                                    .meal_id = w.spare.meal_id});
    return w;
}

// ---- how another window ends a target ----

void check_out(World& w) {
    auto db = store::connect_db();
    // The March rent and the Wi-Fi fee are still unpaid at this point, so the decision is to keep
    // them unpaid. CheckOut_StayCheckedOut calls this same function a second time as its write.
    checkout::check_out(db,
                        {.allocation_id = w.stay.allocation_id,
                         .checkout_date = "2026-03-10",
                         .remarks = "",
                         .decision = checkout::FeeDecision::KeepUnpaid,
                         .role = "Admin"},
                        "Rs");
}

void switch_off_then_check_out(World& w) {
    // The order matters: once the stay is checked out, deactivating is itself refused, and the
    // reactivation needs an assignment that is already off.
    ASSERT_TRUE(charges::deactivate_assignment(w.wifi, false));
    check_out(w);
}

// The March rent paid on the payments page.
void pay_rent(const World& w, const std::string& invoice) {
    // Called both as the other window's payment and as the late one. The invoice number differs
    // between the two, so a repeated number cannot be what stops the second.
    auto db = store::connect_db();
    payments::PaymentForm form;
    form.allocation_id = w.stay.allocation_id;
    form.payment_cycle = "Monthly";
    form.bill_month = "March 2026";
    form.total_amount = 12000;
    form.invoice_number = invoice;
    payments::process_payment(db, form, {w.rent_fee});
}

void pay_rent_elsewhere(World& w) {
    pay_rent(w, "INV-OTHER-WINDOW");
}

void pay_wifi_bill(World& w) {
    // One bill in the result proves that the payment went through; otherwise the later refusal
    // would test nothing.
    ASSERT_EQ(charges::pay_charge_bills({w.wifi_bill}, "Cash", 0).bills.size(), 1u);
}

void cancel_token(World& w) {
    auto db = store::connect_db();
    // Cancels by id and leaves w.loaded_token untouched, so the window keeps its outdated copy.
    bookings::cancel_quick_booking(db, "admin", "Admin", w.token, false);
}

void cancel_the_booking(World& w) {
    auto db = store::connect_db();
    ASSERT_TRUE(bookings::cancel_booking(db, "admin", "Admin", w.booking, false));
}

void occupy_free_bed(World& w) {
    // Bed 4 is first_bed_id + 3. Only its status is changed; no stay is created for it.
    exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " +
              std::to_string(w.spare.first_bed_id + 3));
}

void load_token(World& w) {
    auto db = store::connect_db();
    // Runs as before_end, while the token is still active.
    w.loaded_token = bookings::load_token_for_fulfilment(db, TOKEN);
}

// ---- the writes, as their windows make them; each returns what the user is told ----

charges::AssignmentInput wifi_input(double amount) {
    return {.amount_per_unit = amount, .start_date = "2026-03-10", .end_date = std::nullopt, .notes = ""};
}

// With a hold, the request places the student from a booking; with nullopt it is a plain
// placement. Rent and deposit are passed as text, as the form fields hold them.
allocation::PlacementRequest placement(const World& w, Id bed, std::optional<allocation::BookingHold> hold) {
    allocation::PlacementRequest in;
    in.student_id = w.booked_student;
    in.room_id = w.spare.room_id;
    in.bed_id = bed;
    in.meal_id = w.spare.meal_id;
    in.allocation_date = "2026-03-10";
    in.expected_checkout = "2026-09-10";
    in.rent = "600";
    in.deposit = "0";
    in.booking = hold;
    in.record_history = false;
    return in;
}

// The stay as the student window hands it to the edit form and the voucher.
allocation::AllocationSummary edited_stay(SQLite::Database& db, const World& w) {
    // The result is dereferenced without a check, so a summary must exist for the student. The
    // callers run after the check-out and therefore rely on it still being found then.
    auto record = *allocation::load_allocation_summary(db, w.stay.student_id);
    record.student_id = w.stay.student_id;
    return record;
}

// Turns a result that reports failure by value into the same form as the other writes: empty for
// success, otherwise the words for the user.
std::string message_of(const charges::BillResult& r) {
    return r.success ? "" : r.message;
}

// One case of the sweep. A write reports a refusal either by throwing Error or by returning its
// message, and returns an empty string when it went through.
struct Row {
    const char* name;
    std::function<void(World&)> end;
    std::function<std::string(World&)> write;
    std::string refusal;
    // Optional step for what a window had read while the target was still alive; most cases leave
    // it null.
    std::function<void(World&)> before_end = nullptr;
};

// gtest finds this overload through the namespace of Row and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Built while gtest registers the tests, before a fixture has run, so the entries only hold
// functions and must not open the database here.
std::vector<Row> table() {
    const std::string checked_out = store::STAY_CHECKED_OUT_TEXT;
    return {
        {"AssignCharge_StayCheckedOut", check_out,
         [](World& w) {
             charges::assign_charge(w.stay.allocation_id, w.wifi_type, wifi_input(500), true);
             return std::string();
         },
         checked_out},
        {"UpdateAssignment_StayCheckedOut", check_out,
         [](World& w) {
             // 650 differs from the 500 in the seed, so an update that went through would show in
             // the dump.
             charges::update_assignment(w.wifi, wifi_input(650), true);
             return std::string();
         },
         checked_out},
        {"DeactivateAssignment_StayCheckedOut", check_out,
         [](World& w) {
             charges::deactivate_assignment(w.wifi, true);
             return std::string();
         },
         checked_out},
        {"ReactivateAssignment_StayCheckedOut", switch_off_then_check_out,
         [](World& w) {
             charges::reactivate_assignment(w.wifi);
             return std::string();
         },
         checked_out},
        {"GenerateSingleBill_StayCheckedOut", check_out,
         [](World& w) { return message_of(charges::_generate_single_bill(w.wifi, "April", 2026)); },
         checked_out},
        {"GenerateStudentChargeBill_StayCheckedOut", check_out,
         [](World& w) {
             // April has no bill in the seed, so an already existing bill cannot be the reason for
             // the refusal.
             auto db = store::connect_db();
             return message_of(charges::generate_student_charge_bill(db, w.wifi, {"April", 2026}, 0));
         },
         checked_out},
        {"SavePendingUnits_StayCheckedOut", check_out,
         [](World& w) {
             charges::_save_pending_units(w.wifi, "April", 2026, 12);
             return std::string();
         },
         checked_out},
        {"AllocationExtraCharges_StayCheckedOut", check_out,
         [](World& w) {
             auto db = store::connect_db();
             // Goes through the extra charges of the allocation form rather than the charges page,
             // and must refuse in the same words.
             allocation::assign_charges(db, w.stay.allocation_id, "2026-03-10",
                                        {{w.wifi_type, "500", 500, false}});
             return std::string();
         },
         checked_out},
        {"RentAdjustmentVoucher_StayCheckedOut", check_out,
         [](World& w) {
             auto db = store::connect_db();
             allocation::_insert_rent_diff_payment(edited_stay(db, w), 750, "Cash", "rent raised", "admin");
             return std::string();
         },
         checked_out},
        {"EditAllocation_StayCheckedOut", check_out,
         [](World& w) {
             auto db = store::connect_db();
             const auto record = edited_stay(db, w);
             // Room, bed and meal are those of the loaded record, so a change of bed cannot be
             // what is refused. This path answers with STAY_NOT_ACTIVE_TEXT instead of the text
             // the other stay cases share.
             allocation::_save_edit_changes(db, record,
                                            {.room_id = record.room_id,
                                             .bed_id = record.bed_id,
                                             .meal_id = record.meal_id,
                                             .rent = 13000,
                                             .expected_checkout = "2026-12-31",
                                             .allocation_date = "2026-03-10"});
             return std::string();
         },
         store::STAY_NOT_ACTIVE_TEXT},
        {"CheckOut_StayCheckedOut", check_out,
         [](World& w) {
             check_out(w);
             return std::string();
         },
         checked_out},
        {"ProcessPayment_FeeRowPaid", pay_rent_elsewhere,
         [](World& w) {
             pay_rent(w, "INV-THIS-WINDOW");
             return std::string();
         },
         FEE_PAID_TEXT},
        {"PayStudentFee_FeeRowPaid", pay_rent_elsewhere,
         [](World& w) {
             auto db = store::connect_db();
             // The listed amount equals the seeded rent, which leaves the paid status as the
             // reason to refuse.
             payments::pay_student_fee(db, {.student_id = w.stay.student_id,
                                            .allocation_id = w.stay.allocation_id,
                                            .allocation_cycle = "Monthly",
                                            .fee_id = w.rent_fee,
                                            .payment_name = "Monthly Rent",
                                            .listed_amount = 12000});
             return std::string();
         },
         FEE_PAID_TEXT},
        {"PayStudentChargeBill_BillPaid", pay_wifi_bill,
         [](World& w) {
             auto db = store::connect_db();
             // This function reports the refusal in its result instead of throwing, so the message
             // is handed on by the return below.
             const auto paid = charges::pay_student_charge_bill(
                 db, {.student_id = w.stay.student_id, .charge_bill_id = w.wifi_bill});
             return paid.paid ? std::string() : paid.message;
         },
         "Bill not payable."},
        {"FulfilToken_TokenCancelled", cancel_token,
         [](World& w) {
             auto db = store::connect_db();
             // Built from the copy read before the cancelling; the write has to look at the
             // token's present state and not trust that copy.
             bookings::fulfil_token(db, two_guest_fulfilment(w.loaded_token, w.spare.meal_id, "0"));
             return std::string();
         },
         "This token is no longer active.", load_token},
        {"PlaceBookedStudent_BookingCancelled", cancel_the_booking,
         [](World& w) {
             auto db = store::connect_db();
             // Asks for bed 4, which is free, while the hold names bed 3. The bed is therefore no
             // obstacle and the cancelled booking must be what stops the placement.
             allocation::place_student(
                 db, placement(w, w.spare.first_bed_id + 3,
                               allocation::BookingHold{w.booking, w.spare.first_bed_id + 2, 0}));
             return std::string();
         },
         allocation::BOOKING_GONE_TEXT},
        {"PlaceStudent_BedOccupied", occupy_free_bed,
         [](World& w) {
             auto db = store::connect_db();
             // Same bed as in the case above, but without a hold and occupied in the meantime.
             allocation::place_student(db, placement(w, w.spare.first_bed_id + 3, std::nullopt));
             return std::string();
         },
         allocation::BED_TAKEN_TEXT},
    };
}

class EndedTargetTest : public AppTest, public ::testing::WithParamInterface<Row> {
protected:
    // Agrees with the check-out and placement dates used above, so those writes are dated today.
    util::ScopedFixedClock clock{"2026-03-10 10:00:00"};
};

TEST_P(EndedTargetTest, RefusesInPlainWordsAndWritesNothing) {
    const Row& row = GetParam();
    World w;
    {
        // The inner block closes the seeding connection before the ending and the write open their
        // own.
        auto db = store::connect_db();
        w = seed(db);
    }
    if (row.before_end) row.before_end(w);
    row.end(w);
    // Taken after the ending, so that only what the refused write leaves behind counts as a
    // change.
    const TableDump before = dump_main_tables();
    std::string told;
    try {
        // A write that goes through yields an empty string, which then fails the comparison with
        // the refusal. An exception that is not an Error is not caught here and fails the test.
        told = row.write(w);
    } catch (const Error& e) {
        told = e.what();
    }
    EXPECT_EQ(told, row.refusal);
    EXPECT_EQ(changed_tables(before, dump_main_tables()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Writes, EndedTargetTest, ::testing::ValuesIn(table()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // gtest needs these names to be unique and made of letters, digits
                             // and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
