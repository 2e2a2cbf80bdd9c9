#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>

#include "support/seed.h"

// Stays with fee rows and payments, for the payment pages' tests.
namespace bunkhold::test {

// A student with a roll number and an allocation in a room of its own (bed 1).
struct Stay {
    Id student_id = 0;
    Id allocation_id = 0;
    Id room_id = 0;
    Id bed_id = 0;
};
struct StayRow {
    std::string full_name = "Sara Khan";
    std::string roll_number = "R-1";
    std::string room_number = "101";
    std::string payment_cycle = "Monthly";
    std::string status = "Active";
    double rent_amount = 12000;
    double meal_price = 0;
};
Stay insert_stay(SQLite::Database& db, const StayRow& r = {});
// A further allocation of the same student in another room.
Id insert_second_stay(SQLite::Database& db, Id student_id, const std::string& room_number,
                      const std::string& status = "Active");

struct PaymentRow {
    Id allocation_id = 0;
    std::string invoice_number = "INV-1";
    std::string created_date = "2026-03-01 09:00:00";
    double total_amount = 1000;
    double discount_percentage = 0;
    double amount_with_discount = 1000;
    std::string status = "Paid";
    std::string payment_type = "Monthly Rent";
    std::string payment_cycle = "Monthly";
    std::string payment_method = "Cash";
    std::string bill_month = "March 2026";
};
Id insert_payment(SQLite::Database& db, const PaymentRow& r);

// An unpaid "Monthly Rent" row of the stay's student and room.
Id insert_rent_fee(SQLite::Database& db, const Stay& stay, double amount, const std::string& month = "March",
                   int year = 2026);

// A fixed charge's bill for a month, owed through the given monthly fee row.
Id insert_charge_bill(SQLite::Database& db, Id allocation_id, Id monthly_fee_id, double amount,
                      const std::string& month = "March", int year = 2026);

}  // namespace bunkhold::test
