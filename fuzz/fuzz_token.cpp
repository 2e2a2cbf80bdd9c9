// A token number typed in the fulfilment window, looked up in a database holding one token whose stored
// bed list is part of the input: the lookup gives the token or a refusal, never anything else.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "bookings/token_fulfilment.h"
#include "bookings/tokens.h"
#include "store/schema.h"
#include "util/error.h"
#include "util/refusal.h"

namespace {

SQLite::Database& database() {
    static SQLite::Database db = [] {
        SQLite::Database d(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        bunkhold::store::create_schema(d);
        d.exec(
            "INSERT INTO room_type (room_type_id, room_type, daily_price, monthly_price) VALUES (1, 'Dorm', "
            "5, 9)");
        d.exec(
            "INSERT INTO room (room_id, room_type_id, room_number, number_of_beds) VALUES (1, 1, '101', 2)");
        d.exec(
            "INSERT INTO bed (bed_id, room_id, bed_number, status) VALUES (1, 1, 1, 'Booked'), "
            "(2, 1, 2, 'Booked')");
        d.exec(
            "INSERT INTO quick_booking (quick_booking_id, token_number, guest_name, bed_ids, bed_count, "
            "advance_amount, status, created_date, booked_date) VALUES (1, '482913', 'Guest', '1,2', 2, 0, "
            "'Active', '2026-03-01', '2026-03-01')");
        return d;
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first line is the token typed, the rest the bed list stored with the token.
    const auto cut = input.find('\n');
    const std::string typed = input.substr(0, cut);
    const std::string stored = cut == std::string::npos ? "1,2" : input.substr(cut + 1);
    auto& db = database();
    SQLite::Transaction tx(db);
    {
        SQLite::Statement set(db, "UPDATE quick_booking SET bed_ids = ? WHERE quick_booking_id = 1");
        set.bind(1, stored);
        set.exec();
    }
    try {
        const auto token = bunkhold::bookings::load_token_for_fulfilment(db, typed);
        if (token.beds.empty()) __builtin_trap();
    } catch (const bunkhold::Refusal&) {
    }
    (void)bunkhold::bookings::token_taken(db, typed);
    return 0;  // the transaction is rolled back, so every input starts from the same token
}
