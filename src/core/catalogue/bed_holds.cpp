/*
 * Gathers the beds held by walk-in tokens into one set, from the comma-separated bed_ids text of
 * the 'Active' quick_booking rows.
 */
#include "catalogue/bed_holds.h"

#include "util/text.h"

namespace bunkhold::catalogue {

std::set<std::int64_t> parse_bed_ids(const std::string& bed_ids) {
    std::set<std::int64_t> out;
    for (const auto& entry : util::split(bed_ids, ',')) {
        const std::string t = util::trim(entry);
        // Entries with a sign are skipped like empty ones, so "5,,-3,5" gives just 5.
        if (t.empty() || t[0] == '-' || t[0] == '+') continue;
        if (auto id = util::parse_int(t)) out.insert(*id);
    }
    return out;
}

std::set<std::int64_t> token_held_bed_ids(SQLite::Database& db) {
    std::set<std::int64_t> out;
    SQLite::Statement q(db, "SELECT bed_ids FROM quick_booking WHERE status = 'Active'");
    while (q.executeStep()) {
        auto ids = parse_bed_ids(q.getColumn(0).getString());
        out.insert(ids.begin(), ids.end());
    }
    return out;
}

}  // namespace bunkhold::catalogue
