#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

#include "support/seed.h"

// A small hostel with one of every thing the home dashboard counts, dated around 2026-03-15 (pin the
// clock there): rooms full, half full, empty and without beds, stays overdue and due soon, fee rows over
// and at the high-unpaid limit, payments with and without discounts, linked and unlinked charge bills,
// expenses, walk-in tokens and student bookings. The expected figures are in the dashboard tests.
namespace bunkhold::test {

inline constexpr const char* DASHBOARD_TODAY = "2026-03-15 10:00:00";

void seed_dashboard_hostel(SQLite::Database& db);

// A walk-in token row as stored.
Id insert_quick_booking(SQLite::Database& db, const std::string& token, const std::string& status,
                        double advance, const std::string& created_date);
// A charge bill of an allocation, paid or not, linked to a payment or not (0 stored as 0, -1 as NULL).
Id insert_bill(SQLite::Database& db, Id allocation_id, double amount, const std::string& status,
               long long payment_id, const std::string& created_date);
Id insert_expense(SQLite::Database& db, double price, const std::string& created_date);

}  // namespace bunkhold::test
