#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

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

bool table_exists(SQLite::Database& db, const char* table);
bool column_exists(SQLite::Database& db, const char* table, const char* column);

}  // namespace bunkhold::store
