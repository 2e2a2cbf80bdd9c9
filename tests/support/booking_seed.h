#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bookings/token_fulfilment.h"

// Booking and payment rows for the allocation tests; each returns the new row's id.
namespace bunkhold::test {

struct BookingRow {
    std::int64_t student_id = 0;
    std::int64_t room_id = 0;
    std::int64_t bed_id = 0;
    std::int64_t meal_id = 0;
    std::string booking_type = "Booked";
    std::string booking_status = "Active";
    std::string allocation_date = "2026-03-10";
    std::string expected_checkout = "2026-09-10";
    std::string payment_cycle = "Monthly";
    int stay_days = 1;
    double rent_amount = 12000;
    double security_deposit = 0;
    double advance_paid = 0;
    double total_amount = 12000;
    std::string created_date = "2026-03-01 09:00:00";
};
std::int64_t insert_booking(SQLite::Database& db, const BookingRow& r);

struct HistoryPaymentRow {
    std::int64_t allocation_id = 0;
    std::string payment_type = "Monthly Rent";
    std::string payment_cycle = "Monthly";
    double total_amount = 0;
    std::optional<double> amount_with_discount = std::nullopt;
    std::string bill_month = "March 2026";
    std::string payment_method = "Cash";
    std::string status = "Paid";
    std::string invoice_number = "";  // made unique from the id when empty
    std::string created_date = "2026-03-01 09:00:00";
};
std::int64_t insert_history_payment(SQLite::Database& db, const HistoryPaymentRow& r);

// A fulfilment of the token's first two beds for "Guest 1" and "Guest 2" on `meal_id` (150 a month) at 600
// a month with `deposit`, from 2026-03-10 for a year, by "admin".
bookings::FulfilmentRequest two_guest_fulfilment(const bookings::TokenForFulfilment& token,
                                                 std::int64_t meal_id, const std::string& deposit);

}  // namespace bunkhold::test
