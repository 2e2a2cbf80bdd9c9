#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>
#include <vector>

namespace bunkhold::store {

// How a database file's schema differs from the one this program makes, one plain sentence per
// difference (empty when it is the program's own). Compared are the tables with their columns (name,
// declared type, NOT NULL, default, key), foreign keys, UNIQUE constraints and indexes; a trigger, a view
// or a table the program does not make is a difference. A table or column that start-up adds to older
// files may be missing, and so may an index start-up makes. The expected schema is the one start-up
// creates, made afresh in memory, so it always follows the schema code.
std::vector<std::string> schema_differences(SQLite::Database& db);

}  // namespace bunkhold::store
