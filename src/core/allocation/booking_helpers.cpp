#include "allocation/booking_helpers.h"

#include "util/text.h"

namespace bunkhold::allocation {

std::optional<ActiveBooking> fetch_active_booking_for_bed(SQLite::Database& db, std::int64_t bed_id) {
    SQLite::Statement q(
        db,
        "SELECT b.booking_id, b.student_id, s.full_name, b.booking_type, b.allocation_date, "
        "b.expected_checkout FROM booking b JOIN student s ON s.student_id = b.student_id "
        "WHERE b.bed_id = ? AND b.booking_status = 'Active' ORDER BY b.booking_id DESC LIMIT 1");
    q.bind(1, static_cast<int64_t>(bed_id));
    if (!q.executeStep()) return std::nullopt;
    ActiveBooking b;
    b.booking_id = q.getColumn(0).getInt64();
    b.student_id = q.getColumn(1).getInt64();
    b.student_name = q.getColumn(2).getString();
    b.booking_type = q.getColumn(3).getString();
    b.allocation_date = q.getColumn(4).getString();
    b.expected_checkout = q.getColumn(5).getString();
    return b;
}

std::optional<util::Date> parse_iso_date(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return util::Date::parse(text.substr(0, 10));
}

std::vector<Reservation> fetch_all_bookings_for_bed(SQLite::Database& db, std::int64_t bed_id) {
    std::vector<Reservation> out;
    try {
        SQLite::Statement q(db,
                            "SELECT allocation_date, expected_checkout FROM booking "
                            "WHERE bed_id = ? AND booking_status = 'Active' ORDER BY booking_id");
        q.bind(1, static_cast<int64_t>(bed_id));
        while (q.executeStep())
            out.push_back({bed_id, q.getColumn(0).getString(), q.getColumn(1).getString(), "booking"});
    } catch (const SQLite::Exception&) {
    }
    try {
        SQLite::Statement q(db,
                            "SELECT bed_ids, booked_date, checkout_date FROM quick_booking "
                            "WHERE status = 'Active' ORDER BY quick_booking_id");
        while (q.executeStep()) {
            for (const auto& entry : util::split(q.getColumn(0).getString(), ',')) {
                std::string t = util::trim(entry);
                if (t.empty() || t[0] == '-' || t[0] == '+') continue;
                auto id = util::parse_int(t);
                if (id && *id == bed_id)
                    out.push_back({bed_id, q.getColumn(1).getString(), q.getColumn(2).getString(), "quick"});
            }
        }
    } catch (const SQLite::Exception&) {
    }
    return out;
}

bool is_bed_blocked(const std::string& booked_date, const std::string& expected_checkout,
                    const std::string& allocation_date) {
    auto booked = parse_iso_date(booked_date);
    if (booked && util::Date::today() >= *booked) return true;
    auto end = parse_iso_date(expected_checkout);
    auto wanted = parse_iso_date(allocation_date);
    return end && wanted && *end >= *wanted;
}

std::map<std::int64_t, BedMeta> classify_beds(SQLite::Database& db, const std::vector<BedRow>& beds,
                                              const TileOptions& options) {
    std::map<std::int64_t, BedMeta> meta;
    for (const auto& bed : beds) {
        const bool is_current = options.current_bed_id && *options.current_bed_id == bed.bed_id;
        const bool is_own = options.editable_booking_bed_id && *options.editable_booking_bed_id == bed.bed_id;
        BedMeta m;
        if (!options.allocation_date.empty() && !is_current && !is_own) {
            for (const auto& r : fetch_all_bookings_for_bed(db, bed.bed_id)) {
                if (is_bed_blocked(r.booked_date, r.expected_checkout, options.allocation_date)) {
                    m.status = TileKind::Blocked;
                    m.clickable = false;
                    m.blocking = r;
                    break;
                }
            }
        }
        if (m.status != TileKind::Blocked && bed.status == "Booked" && !is_own && !is_current) {
            if (auto b = fetch_active_booking_for_bed(db, bed.bed_id)) {
                m.status = TileKind::Booked;
                m.clickable = false;
                m.booking = b;
            }
        }
        if (m.status != TileKind::Blocked && m.status != TileKind::Booked) {
            m.status = is_current ? TileKind::Current : TileKind::Available;
            m.clickable = true;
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
        i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        ++count;
    }
    return s.substr(0, std::min(i, s.size()));
}
}  // namespace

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
