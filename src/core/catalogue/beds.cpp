/*
 * Lists and searches beds together with their room numbers, and changes one bed's status by hand.
 * Both reads put their own ending on a shared SELECT prefix and go through one row reader, so the
 * prefix's column order and the reader's indexes must change together. The status change takes no
 * lock between showing a bed and writing it: the status the caller last saw goes into the UPDATE's
 * condition.
 */
#include "catalogue/beds.h"

#include <algorithm>

#include "store/db.h"
#include "util/error.h"
#include "util/text.h"

namespace bunkhold::catalogue {

namespace {

// The inner join leaves out a bed that has no matching room, and a NULL status reads as empty
// text. Callers append directly to this text, so it must keep its trailing space.
const char* const BED_SELECT =
    "SELECT b.bed_id, r.room_number, b.bed_number, COALESCE(b.status, '') "
    "FROM bed b JOIN room r ON r.room_id = b.room_id ";

std::vector<BedRow> read_beds(SQLite::Statement& q) {
    std::vector<BedRow> out;
    while (q.executeStep()) {
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getInt64(),
                       q.getColumn(3).getString()});
    }
    return out;
}

}  // namespace

std::vector<BedRow> list_beds() {
    auto db = store::connect_db();
    // Room numbers sort as text, so "10" comes before "2", while bed numbers sort as integers, so
    // 2 comes before 10.
    SQLite::Statement q(db,
                        std::string(BED_SELECT) +
                            "ORDER BY CAST(r.room_number AS TEXT), CAST(b.bed_number AS INTEGER), b.bed_id");
    return read_beds(q);
}

std::vector<BedRow> search_beds(const std::string& text) {
    auto db = store::connect_db();
    SQLite::Statement q(db, std::string(BED_SELECT) +
                                "WHERE r.room_number LIKE ?1 OR CAST(b.bed_number AS TEXT) LIKE ?1 "
                                "OR b.status LIKE ?1 ORDER BY b.bed_id");
    q.bind(1, util::like_pattern(text));
    return read_beds(q);
}

bool set_bed_status(std::int64_t bed_id, const std::string& expected_status, util::BedStatus new_status) {
    // This tests the status the caller passed in, not the stored one. A bed that became occupied
    // since then is caught by the UPDATE's status condition, which matches no row.
    if (util::parse_bed_status(expected_status) == util::BedStatus::Occupied)
        throw Error("Occupied beds cannot be changed manually!");
    if (std::find(BED_STATUS_OPTIONS.begin(), BED_STATUS_OPTIONS.end(), new_status) ==
        BED_STATUS_OPTIONS.end())
        throw Error(std::string("A bed can only be set to \"") +
                    util::bed_status_text(BED_STATUS_OPTIONS[0]) + "\" or \"" +
                    util::bed_status_text(BED_STATUS_OPTIONS[1]) + "\" by hand.");
    auto db = store::connect_db();
    SQLite::Statement q(db, "UPDATE bed SET status = ? WHERE bed_id = ? AND status = ?");
    q.bind(1, util::bed_status_text(new_status));
    q.bind(2, bed_id);
    q.bind(3, expected_status);
    return q.exec() == 1;
}

}  // namespace bunkhold::catalogue
