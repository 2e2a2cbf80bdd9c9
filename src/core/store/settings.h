#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>

namespace bunkhold::store {

// Reads one app_settings value on a given connection; nullopt when the key or the table is missing.
std::optional<std::string> read_setting(SQLite::Database& db, const std::string& key);
// Upserts one value; creates app_settings when missing.
void write_setting(SQLite::Database& db, const std::string& key, const std::string& value);

// One value through a direct connection; the default when the key or table is missing or anything
// fails. Never creates the table.
std::string load_setting(const std::string& key, const std::string& fallback = "");

// Writes one value through a direct connection and commits; throws on failure.
void save_setting(const std::string& key, const std::string& value);

}  // namespace bunkhold::store
