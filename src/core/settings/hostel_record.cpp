/*
 * Reads, checks and saves the hostel record shown in the settings. Only the row with the lowest
 * hostel_id counts: reading returns it, and saving updates it or inserts a first one. Saving
 * validates the typed record, looks up the country, commits the hostel row and then hands the
 * currency to the session code, so invalid input or an unknown country stops it before any write.
 */
#include "settings/hostel_record.h"

#include <algorithm>
#include <cstdint>

#include "session/currency.h"
#include "settings/validation.h"
#include "store/columns.h"
#include "store/db.h"
#include "util/text.h"

namespace bunkhold::settings {

using store::text_or_empty;

HostelRecord read_hostel_record() {
    SQLite::Database db = store::connect_direct();
    return read_hostel_record(db);
}

HostelRecord read_hostel_record(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT hostel_name, hostel_type, established_year, description, owner_name, "
                        "phone_number, email, address, city, area, postal_code FROM hostel "
                        "ORDER BY hostel_id LIMIT 1");
    // Without a row the caller gets this record with its fields empty, not an error.
    HostelRecord r;
    if (!q.executeStep()) return r;
    // The pointers must stand in the same order as the columns in the SELECT, because the loop
    // pairs them by index; the bound of 11 must change with them.
    std::string* fields[] = {&r.hostel_name, &r.hostel_type, &r.established_year,
                             &r.description, &r.owner_name,  &r.phone_number,
                             &r.email,       &r.address,     &r.city,
                             &r.area,        &r.postal_code};
    for (int i = 0; i < 11; ++i) *fields[i] = text_or_empty(q.getColumn(i));
    return r;
}

// Works on a copy and returns it trimmed, so callers must store the result and not the text they
// passed in.
HostelRecord validate_hostel_record(const HostelRecord& typed) {
    HostelRecord r = typed;
    for (std::string* f : {&r.hostel_name, &r.hostel_type, &r.established_year, &r.description, &r.owner_name,
                           &r.phone_number, &r.email, &r.address, &r.city, &r.area, &r.postal_code})
        *f = util::trim(*f);
    // Year, description, area and postal code are missing from this list because they may stay
    // blank.
    for (const std::string* f :
         {&r.hostel_name, &r.hostel_type, &r.owner_name, &r.phone_number, &r.email, &r.address, &r.city})
        if (f->empty()) throw ValidationError("Please fill all required fields (*)");
    // all_of is true for an empty range, so a blank year passes. "1998" passes too, while "-5" and
    // "19a" fail.
    bool digits = std::all_of(r.established_year.begin(), r.established_year.end(),
                              [](unsigned char c) { return c >= '0' && c <= '9'; });
    // A year of many digits would overflow the column's integer; no real year is that long.
    if (!digits || r.established_year.size() > 9) throw ValidationError("Established year must be numeric");
    return r;
}

std::string save_hostel_settings(const HostelRecord& typed, const std::string& country) {
    HostelRecord r = validate_hostel_record(typed);
    const session::CurrencyOption* option = session::find_currency_option(country);
    if (!option) throw Error("Unknown country: " + country);
    {
        SQLite::Database db = store::connect_direct();
        SQLite::Transaction tx(db);
        SQLite::Statement find(db, "SELECT hostel_id FROM hostel ORDER BY hostel_id LIMIT 1");
        bool exists = find.executeStep();
        long long id = exists ? find.getColumn(0).getInt64() : 0;
        // The id has been copied, so the read is ended before the same table is written.
        find.reset();
        // Both statements list the first eleven columns in the same order, which lets them share
        // the binds below; only the UPDATE has a twelfth placeholder, for the id.
        SQLite::Statement write(
            db,
            exists
                ? "UPDATE hostel SET hostel_name = ?, hostel_type = ?, established_year = ?, description = "
                  "?, "
                  "owner_name = ?, phone_number = ?, email = ?, address = ?, city = ?, area = ?, "
                  "postal_code = ? WHERE hostel_id = ?"
                : "INSERT INTO hostel (hostel_name, hostel_type, established_year, description, owner_name, "
                  "phone_number, email, address, city, area, postal_code) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        write.bind(1, r.hostel_name);
        write.bind(2, r.hostel_type);
        // Binding an index without a value stores NULL, which keeps a blank year apart from the
        // number 0.
        if (r.established_year.empty())
            write.bind(3);
        else
            write.bind(3, static_cast<std::int64_t>(util::parse_int(r.established_year).value_or(0)));
        write.bind(4, r.description);
        write.bind(5, r.owner_name);
        write.bind(6, r.phone_number);
        write.bind(7, r.email);
        write.bind(8, r.address);
        write.bind(9, r.city);
        write.bind(10, r.area);
        write.bind(11, r.postal_code);
        if (exists) write.bind(12, static_cast<std::int64_t>(id));
        write.exec();
        tx.commit();
    }
    // Runs after the hostel transaction has committed and its connection has closed. If this
    // throws, the hostel changes stay stored.
    session::save_currency_to_db(option->country, option->code, option->symbol);
    // The code comes from the session's currency state, not from the option looked up above.
    return session::currency_state().currency_code;
}

}  // namespace bunkhold::settings
