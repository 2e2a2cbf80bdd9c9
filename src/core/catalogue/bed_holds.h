#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <set>
#include <string>

namespace bunkhold::catalogue {

// Bed ids named in a walk-in token's comma-separated list; entries that are not whole numbers are skipped.
std::set<std::int64_t> parse_bed_ids(const std::string& bed_ids);

// Every bed id that an "Active" walk-in token holds.
std::set<std::int64_t> token_held_bed_ids(SQLite::Database& db);

}  // namespace bunkhold::catalogue
