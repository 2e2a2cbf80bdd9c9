#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace bunkhold::store {

// Makes whatever part of the main database's schema is missing; never drops or changes a column.
void initialize_database();
// The same steps on a given connection (committed by the caller's transaction or autocommit).
void create_schema(SQLite::Database& db);

// The app_settings table, for every reader and writer of settings.
void ensure_app_settings(SQLite::Database& db);
// pending_charge_units, for the pages that make it on first use.
void ensure_pending_charge_units(SQLite::Database& db);
// quick_booking, booking.booking_token and booking_money, for the bookings code on first use.
void ensure_booking_tables(SQLite::Database& db);
// charge_types, student_charges, charge_bills and pending_charge_units, each only when missing.
void create_charge_tables(SQLite::Database& db);

// Whether every file of this program has the table; the others are made by start-up when an older file
// lacks them.
bool is_core_table(const std::string& table);
// Whether start-up appends the column to an older file whose table lacks it.
bool is_added_column(const std::string& table, const std::string& column);

bool table_exists(SQLite::Database& db, const char* table);
bool column_exists(SQLite::Database& db, const char* table, const char* column);

}  // namespace bunkhold::store
