/*
 * Turns an allocation's stored status into a refusal text, or nullopt when nothing stands in the
 * way; require_active_stay throws that text as an Error.
 */
#include "store/stay_state.h"

#include "util/allocation_status.h"
#include "util/error.h"

namespace bunkhold::store {

std::optional<std::string> stay_status_refusal(const std::string& status) {
    const auto stored = util::parse_allocation_status(status);
    if (stored == util::AllocationStatus::Active) return std::nullopt;
    if (stored == util::AllocationStatus::CheckedOut) return STAY_CHECKED_OUT_TEXT;
    return STAY_NOT_ACTIVE_TEXT;
}

std::optional<std::string> stay_refusal(SQLite::Database& db, std::int64_t allocation_id) {
    SQLite::Statement q(db, "SELECT COALESCE(allocation_status, '') FROM allocation WHERE allocation_id = ?");
    q.bind(1, allocation_id);
    // An id without a row also gives nullopt, so require_active_stay lets it pass just like an
    // active stay.
    if (!q.executeStep()) return std::nullopt;
    return stay_status_refusal(q.getColumn(0).getString());
}

void require_active_stay(SQLite::Database& db, std::int64_t allocation_id) {
    if (auto refusal = stay_refusal(db, allocation_id)) throw Error(*refusal);
}

}  // namespace bunkhold::store
