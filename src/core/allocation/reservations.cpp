/*
 * Reads which student bookings and walk-in tokens hold a bed, and takes a bed out of the tokens
 * once a stay has it. A booking names one bed in a column, while a token keeps a comma-separated
 * list, so the token paths go through parse_bed_ids and match in memory. The date test in
 * is_bed_blocked works on the texts that fetch_all_bookings_for_bed returns.
 */
#include "allocation/reservations.h"

#include <algorithm>

#include "store/columns.h"
#include "util/text.h"

namespace bunkhold::allocation {

using store::text_or_empty;

std::vector<std::int64_t> parse_bed_ids(const std::string& bed_ids) {
    std::vector<std::int64_t> out;
    for (const auto& piece : util::split(bed_ids, ',')) {
        const std::string t = util::trim(piece);
        // Pieces with a sign are skipped before parsing: "12, ,+5,0,20" gives 12 and 20.
        if (t.empty() || t[0] == '-' || t[0] == '+') continue;
        if (auto id = util::parse_int(t); id && *id > 0) out.push_back(*id);
    }
    return out;
}

int drop_bed_from_tokens(SQLite::Database& db, std::int64_t bed_id) {
    struct Change {
        std::int64_t id;
        std::vector<std::int64_t> left;
    };
    // Changes are gathered first and written after the SELECT is closed, so no row is updated
    // while the same table is being read.
    std::vector<Change> changes;
    {
        SQLite::Statement q(db,
                            "SELECT quick_booking_id, bed_ids FROM quick_booking WHERE status = 'Active'");
        while (q.executeStep()) {
            std::vector<std::int64_t> beds = parse_bed_ids(text_or_empty(q, 1));
            // Takes out every occurrence: "12,13,12" without 12 leaves "13", and bed_count becomes
            // 1.
            const auto gone = std::remove(beds.begin(), beds.end(), bed_id);
            if (gone == beds.end()) continue;
            beds.erase(gone, beds.end());
            changes.push_back({q.getColumn(0).getInt64(), std::move(beds)});
        }
    }
    SQLite::Statement shrink(db,
                             "UPDATE quick_booking SET bed_ids = ?, bed_count = ? "
                             "WHERE quick_booking_id = ? AND status = 'Active'");
    SQLite::Statement cancel(db,
                             "UPDATE quick_booking SET status = 'Cancelled' "
                             "WHERE quick_booking_id = ? AND status = 'Active'");
    for (const Change& c : changes) {
        if (c.left.empty()) {
            cancel.bind(1, c.id);
            cancel.exec();
            // The statement is used again for the next token, and SQLite needs a reset before it
            // can be bound and run again.
            cancel.reset();
            continue;
        }
        std::string list;
        for (std::int64_t id : c.left) list += (list.empty() ? "" : ",") + std::to_string(id);
        shrink.bind(1, list);
        shrink.bind(2, static_cast<std::int64_t>(c.left.size()));
        shrink.bind(3, c.id);
        shrink.exec();
        shrink.reset();
    }
    return int(changes.size());
}

std::optional<ActiveBooking> fetch_active_booking_for_bed(SQLite::Database& db, std::int64_t bed_id) {
    SQLite::Statement q(
        db,
        "SELECT b.booking_id, b.student_id, s.full_name, b.booking_type, b.allocation_date, "
        "b.expected_checkout FROM booking b JOIN student s ON s.student_id = b.student_id "
        "WHERE b.bed_id = ? AND b.booking_status = 'Active' ORDER BY b.booking_id DESC LIMIT 1");
    // The inner join leaves out a booking whose student row is missing, so an older booking on the
    // bed may be returned instead.
    q.bind(1, bed_id);
    if (!q.executeStep()) return std::nullopt;
    return ActiveBooking{q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), text_or_empty(q, 2),
                         text_or_empty(q, 3),       text_or_empty(q, 4),       text_or_empty(q, 5)};
}

std::optional<util::Date> parse_iso_date(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Ten characters cover yyyy-mm-dd, so a time stored after the date is ignored.
    return util::Date::parse(text.substr(0, 10));
}

std::vector<Reservation> fetch_all_bookings_for_bed(SQLite::Database& db, std::int64_t bed_id) {
    std::vector<Reservation> out;
    try {
        SQLite::Statement q(db,
                            "SELECT allocation_date, expected_checkout FROM booking "
                            "WHERE bed_id = ? AND booking_status = 'Active' ORDER BY booking_id");
        q.bind(1, bed_id);
        while (q.executeStep()) out.push_back({bed_id, text_or_empty(q, 0), text_or_empty(q, 1), "booking"});
    } catch (const SQLite::Exception&) {
    }
    try {
        SQLite::Statement q(db,
                            "SELECT bed_ids, booked_date, checkout_date FROM quick_booking "
                            "WHERE status = 'Active' ORDER BY quick_booking_id");
        while (q.executeStep()) {
            for (std::int64_t id : parse_bed_ids(text_or_empty(q, 0)))
                if (id == bed_id) out.push_back({bed_id, text_or_empty(q, 1), text_or_empty(q, 2), "quick"});
        }
    } catch (const SQLite::Exception&) {
    }
    return out;
}

bool is_bed_blocked(const std::string& booked_date, const std::string& expected_checkout,
                    const std::string& allocation_date) {
    auto booked = parse_iso_date(booked_date);
    // Once the booked date is reached, the end date is not looked at.
    if (booked && util::Date::today() >= *booked) return true;
    auto end = parse_iso_date(expected_checkout);
    auto wanted = parse_iso_date(allocation_date);
    // Before that, only the end counts: a reservation ending on 25 March blocks a stay wanted from
    // 25 March or earlier, but not one from 26 March. A missing date on either side does not
    // block.
    return end && wanted && *end >= *wanted;
}

}  // namespace bunkhold::allocation
