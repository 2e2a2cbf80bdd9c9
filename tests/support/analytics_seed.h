#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

// A small hostel with every kind of row the analytics page reads, for a clock pinned to 2026-04-10:
// four rooms numbered 1, 2, 10 and 20 (the last without beds) of two room types, 10 beds of which 6 are
// "Occupied", 10 students (7 "Active", 2 "Inactive", 1 "Checked out"; 2 created in April 2026), 7 allocations
// (5 active, one student holding two; 2 checked out after 10 and 15 days), monthly and daily fee rows, five
// payments (one with a discount, one without a discounted amount, one not paid, one of a missing allocation
// with an unreadable bill month) and two expenses. The figures it gives are stated in the tests.
namespace bunkhold::test {

void seed_analytics_hostel(SQLite::Database& db);

}  // namespace bunkhold::test
