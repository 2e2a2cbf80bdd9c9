/*
 * Decides how each bed appears in a form's bed grid and words the tile for it. classify_beds tries
 * the cases in a fixed order: a reservation that clashes with the allocation date, then an active
 * booking, then current or available. tile_text relies on that result, because the reservation or
 * booking it prints is the one classify_beds stored for the tile.
 */
#include "allocation/booking_helpers.h"

#include "util/bed_status.h"

namespace bunkhold::allocation {

// The result is keyed and sorted by bed id, so a caller that wants the order of the list must walk
// `beds` and look each one up.
std::map<std::int64_t, BedMeta> classify_beds(SQLite::Database& db, const std::vector<BedRow>& beds,
                                              const TileOptions& options) {
    std::map<std::int64_t, BedMeta> meta;
    for (const auto& bed : beds) {
        const bool is_current = options.current_bed_id && *options.current_bed_id == bed.bed_id;
        const bool is_own = options.editable_booking_bed_id && *options.editable_booking_bed_id == bed.bed_id;
        BedMeta m;
        // The current bed and the bed of the booking being converted skip the date check, so their
        // reservations cannot make them unclickable.
        if (!options.allocation_date.empty() && !is_current && !is_own) {
            for (const auto& r : fetch_all_bookings_for_bed(db, bed.bed_id)) {
                if (is_bed_blocked(r.booked_date, r.expected_checkout, options.allocation_date)) {
                    m.status = TileKind::Blocked;
                    m.clickable = false;
                    // The first clashing reservation is kept for the tile's text; later ones are
                    // not looked at.
                    m.blocking = r;
                    break;
                }
            }
        }
        // The stored status alone is not enough: a "Booked" bed for which no active booking is
        // found falls through and is offered as available.
        if (m.status != TileKind::Blocked && util::parse_bed_status(bed.status) == util::BedStatus::Booked &&
            !is_own && !is_current) {
            if (auto b = fetch_active_booking_for_bed(db, bed.bed_id)) {
                m.status = TileKind::Booked;
                m.clickable = false;
                m.booking = b;
            }
        }
        if (m.status != TileKind::Blocked && m.status != TileKind::Booked) {
            m.status = is_current ? TileKind::Current : TileKind::Available;
            m.clickable = true;
            // A bed that is both current and the booking's own shows as current, without the
            // booking mark.
            m.own_booking = is_own && !is_current;
        }
        meta[bed.bed_id] = m;
    }
    return meta;
}

namespace {
std::string or_dash(const std::string& s) {
    return s.empty() ? "—" : s;
}

// The first n characters (not bytes) of UTF-8 text.
std::string first_chars(const std::string& s, std::size_t n) {
    std::size_t count = 0, i = 0;
    while (i < s.size() && count < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the character: 0xC3 shifted right by 5 is 6, so "é"
        // counts as one character and skips two bytes.
        i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        ++count;
    }
    // A character cut short at the end of the text can carry i past the size, hence the cap.
    return s.substr(0, std::min(i, s.size()));
}
}  // namespace

// A Blocked tile must have `blocking` set and a Booked one `booking`, since both are dereferenced
// unchecked.
std::string tile_text(const BedRow& bed, const BedMeta& meta) {
    const std::string head = "Bed " + std::to_string(bed.bed_number);
    switch (meta.status) {
        case TileKind::Blocked: {
            const auto& r = *meta.blocking;
            return head + (r.source == "quick" ? "\n[Quick Booking]\n" : "\n[Regular Booking]\n") +
                   or_dash(r.booked_date) + " →\n" + or_dash(r.expected_checkout);
        }
        case TileKind::Booked: {
            const auto& b = *meta.booking;
            return head + "\n[" + b.booking_type + "]\nby " + first_chars(b.student_name, 14) + "\n→ " +
                   b.allocation_date;
        }
        case TileKind::Current:
            return head + "\n(current bed)";
        case TileKind::Available:
            return meta.own_booking ? head + " (your booking)" : head;
    }
    return head;
}

const char* tile_kind_name(TileKind kind) {
    switch (kind) {
        case TileKind::Blocked:
            return "Blocked";
        case TileKind::Booked:
            return "Booked";
        case TileKind::Current:
            return "Current";
        case TileKind::Available:
            return "Available";
    }
    return "";
}

}  // namespace bunkhold::allocation
