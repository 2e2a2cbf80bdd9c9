#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>

// Money that changes hands for a booking before any allocation exists: advances taken and refunds given.
// Each row is written inside the transaction of the save or cancellation it belongs to.
namespace bunkhold::bookings {

inline constexpr const char* MONEY_BOOKING_ADVANCE = "Booking Advance";
inline constexpr const char* MONEY_TOKEN_ADVANCE = "Token Advance";
inline constexpr const char* MONEY_ADVANCE_REFUND = "Advance Refund";

struct MoneyRow {
    std::string kind;
    double amount = 0;  // a refund is negative
    std::string payment_date;
    std::string payment_method;
    std::string reference;
    std::string notes;
    std::optional<std::int64_t> student_id;
    std::optional<std::int64_t> booking_id;
    std::optional<std::int64_t> quick_booking_id;
    std::string token;
    std::string created_by;
    std::string created_date;
};

std::int64_t record_booking_money(SQLite::Database& db, const MoneyRow& row);

}  // namespace bunkhold::bookings
