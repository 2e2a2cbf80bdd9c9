/*
 * Records the one hostel the program manages and then brings the dependent data into line.
 * save_hostel refuses a second hostel, missing fields or a bad year with a status, and inserts the
 * row in a transaction. Only after the commit does it set the currency, sync the users and write
 * the log, each through follow_up, so a failure there is collected in the result while the hostel
 * stays stored.
 */
#include "session/hostel_record.h"

#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "activity/log_store.h"
#include "session/currency.h"
#include "session/hostel_sync.h"
#include "session/state.h"
#include "store/db.h"
#include "util/text.h"

namespace bunkhold::session {

using activity::log_action;

namespace {
// Stricter than a number parser: signs, points and inner blanks are refused, and so is an empty
// text.
bool digits_only(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A failure after the commit never undoes the hostel; it is only reported on the console.
void follow_up(HostelResult& result, const char* step, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        std::cout << "[hostel] " << step << " failed: " << e.what() << std::endl;
        // The step's name goes in front, giving for example "currency: unknown country
        // 'Atlantis'". The next step still runs.
        result.follow_up_errors.push_back(std::string(step) + ": " + e.what());
    }
}
}  // namespace

HostelResult save_hostel(const HostelForm& f) {
    // No line below sets a status on success, so the default of HostelResult is what the caller
    // then gets.
    HostelResult result;
    const std::string user = current_user();
    const std::string name = util::trim(f.hostel_name);
    const std::string type = util::trim(f.hostel_type);
    const std::string city = util::trim(f.city);
    const std::string country = util::trim(f.country);
    const std::string owner = util::trim(f.owner_name);
    const std::string phone = util::trim(f.phone_number);
    const std::string email = util::trim(f.email);
    const std::string address = util::trim(f.address);
    const std::string year = util::trim(f.established_year);

    try {
        SQLite::Database db = store::connect_db();
        // Checked before the fields, so even an incomplete form gets AlreadyExists once a hostel
        // is stored.
        if (store::count_rows(db, "hostel") > 0) {
            log_action(user, "Add Hostel Failed", "Attempted to add hostel when one already exists");
            result.status = HostelStatus::AlreadyExists;
            return result;
        }
        if (name.empty() || type.empty() || city.empty() || country.empty() || owner.empty() ||
            phone.empty() || email.empty() || address.empty()) {
            log_action(user, "Add Hostel Failed", "Required fields missing in Add Hostel form");
            result.status = HostelStatus::MissingFields;
            return result;
        }
        // "1998" gives 1998 and "19a8" gives nothing. An empty year gives nothing too, but it is
        // allowed, so the next test refuses only a text that was typed.
        const std::optional<long long> year_value = digits_only(year) ? util::parse_int(year) : std::nullopt;
        if (!year.empty() && !year_value) {
            log_action(user, "Add Hostel Failed", "Invalid established year in Add Hostel form");
            result.status = HostelStatus::InvalidYear;
            return result;
        }
        SQLite::Transaction tx(db);
        SQLite::Statement q(db,
                            "INSERT INTO hostel (hostel_name, hostel_type, description, established_year, "
                            "owner_name, phone_number, email, address, city, area, postal_code) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        q.bind(1, name);
        q.bind(2, type);
        q.bind(3, util::trim(f.description));
        // bind with an index alone stores NULL, which keeps "no year given" distinct from a
        // number.
        if (year.empty())
            q.bind(4);
        else
            q.bind(4, static_cast<int64_t>(*year_value));
        q.bind(5, owner);
        q.bind(6, phone);
        q.bind(7, email);
        q.bind(8, address);
        q.bind(9, city);
        q.bind(10, f.area);
        q.bind(11, f.postal_code);
        q.exec();
        tx.commit();
    } catch (const std::exception& e) {
        // The transaction and connection are already gone here, so an uncommitted insert has been
        // rolled back before the error is logged.
        log_action(user, "Add Hostel Error", e.what());
        throw;
    }

    // The country has no column in the insert above; it is kept through the currency settings.
    // This step precedes the log step, which reads the currency code from the state.
    follow_up(result, "currency", [&] {
        const CurrencyOption* option = find_currency_option(country);
        if (!option) throw std::runtime_error("unknown country '" + country + "'");
        save_currency_to_db(option->country, option->code, option->symbol);
    });
    follow_up(result, "user sync", [] { sync_user_hostel_info(); });
    follow_up(result, "log", [&] {
        log_action(user, "Hostel Added",
                   "New hostel added | Name: '" + name + "', Type: '" + type + "', Owner: '" + owner +
                       "', Phone: '" + phone + "', Email: '" + email + "', City: '" + city + "', Country: '" +
                       country + "', Currency: '" + currency_state().currency_code + "', Address: '" +
                       address + "'");
    });
    return result;
}

}  // namespace bunkhold::session
