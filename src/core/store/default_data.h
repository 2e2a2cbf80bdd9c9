#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

namespace bunkhold::store {

// Inserts the default meal plans and room types when both catalogues are empty.
void initialize_default_data();

bool is_first_run(SQLite::Database& db);
void insert_default_meals(SQLite::Database& db);
void insert_default_room_types(SQLite::Database& db);

}  // namespace bunkhold::store
