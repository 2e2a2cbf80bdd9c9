#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>

// Whether a stay may still be written on. A window can stay open while another ends the stay it was opened
// for, so every write that adds or changes rows about a stay asks this inside its own transaction, on its
// own connection, right before it writes. A stay whose row is gone is left to the foreign keys, which
// refuse every row about it with the database's own text.
namespace bunkhold::store {

inline constexpr const char* STAY_CHECKED_OUT_TEXT = "This stay has already been checked out.";
inline constexpr const char* STAY_NOT_ACTIVE_TEXT = "This allocation is no longer active.";

// The refusal for a stay whose stored status is `status`; nothing while it is "Active".
std::optional<std::string> stay_status_refusal(const std::string& status);

// The same for the stay as it is stored now; nothing when its row is gone.
std::optional<std::string> stay_refusal(SQLite::Database& db, std::int64_t allocation_id);

// Throws bunkhold::Error with the refusal when the stay is no longer "Active".
void require_active_stay(SQLite::Database& db, std::int64_t allocation_id);

}  // namespace bunkhold::store
