/*
 * Reads rooms and their beds with one joined query and folds the flat rows into one entry per
 * room, which works because the sort order keeps a room's rows next to each other.
 */
#include "catalogue/room_overview.h"

#include "store/db.h"

namespace bunkhold::catalogue {

std::vector<OverviewRoom> room_overview() {
    auto db = store::connect_db();
    // Left joins keep a room that has no beds or no matching type.
    SQLite::Statement q(
        db,
        "SELECT r.room_id, r.room_number, COALESCE(t.room_type, ''), b.bed_id, b.bed_number, "
        "COALESCE(b.status, '') FROM room r "
        "LEFT JOIN room_type t ON t.room_type_id = r.room_type_id "
        "LEFT JOIN bed b ON b.room_id = r.room_id "
        "ORDER BY CAST(r.room_number AS TEXT), r.room_id, CAST(b.bed_number AS INTEGER), b.bed_id");
    std::vector<OverviewRoom> out;
    while (q.executeStep()) {
        const std::int64_t room_id = q.getColumn(0).getInt64();
        // Comparing with the last entry is enough because room_id is part of the sort, even when
        // two rooms share a number. Rows (room 1, bed 5), (room 1, bed 6), (room 2, NULL) give
        // room 1 two beds and room 2 an empty list.
        if (out.empty() || out.back().room_id != room_id)
            out.push_back({room_id, q.getColumn(1).getString(), q.getColumn(2).getString(), {}});
        if (!q.getColumn(3).isNull())
            out.back().beds.push_back(
                {q.getColumn(3).getInt64(), q.getColumn(4).getInt64(), q.getColumn(5).getString()});
    }
    return out;
}

}  // namespace bunkhold::catalogue
