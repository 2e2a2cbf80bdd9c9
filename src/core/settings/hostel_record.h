#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace bunkhold::settings {

inline constexpr const char* HOSTEL_TYPES[] = {"Boys", "Girls", "Co-Hostel"};

// The one hostel record as the settings page edits it; every field is text, an empty year meaning none.
struct HostelRecord {
    std::string hostel_name;
    std::string hostel_type;
    std::string established_year;
    std::string description;
    std::string owner_name;
    std::string phone_number;
    std::string email;
    std::string address;
    std::string city;
    std::string area;
    std::string postal_code;
};

// The first hostel row, or an empty record when there is none. Without a connection it opens its own.
HostelRecord read_hostel_record(SQLite::Database& db);
HostelRecord read_hostel_record();

// Trims every field and checks the required ones and the year; throws ValidationError with the
// user's wording. Returns the trimmed record.
HostelRecord validate_hostel_record(const HostelRecord& typed);

// Saves the hostel record (updating the first row, or inserting one when there is none) and then the
// currency of `country`. Returns the currency code now in force. The hostel row stays saved when the
// currency cannot be stored; that failure is thrown.
std::string save_hostel_settings(const HostelRecord& typed, const std::string& country);

}  // namespace bunkhold::settings
