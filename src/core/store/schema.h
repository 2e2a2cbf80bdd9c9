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

// Whether every file of this program has the table; the others are made by start-up when an older file
// lacks them.
bool is_core_table(const std::string& table);
// Whether start-up appends the column to an older file whose table lacks it.
bool is_added_column(const std::string& table, const std::string& column);

bool table_exists(SQLite::Database& db, const char* table);
bool column_exists(SQLite::Database& db, const char* table, const char* column);

}  // namespace bunkhold::store
