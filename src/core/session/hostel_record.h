#pragma once

#include <string>
#include <vector>

namespace bunkhold::session {

// What the hostel form collects, as typed.
struct HostelForm {
    std::string hostel_name;
    std::string hostel_type;
    std::string owner_name;
    std::string phone_number;
    std::string email;
    std::string established_year;
    std::string country;
    std::string description;
    std::string address;
    std::string city;
    std::string area;
    std::string postal_code;
};

enum class HostelStatus { Added, AlreadyExists, MissingFields, InvalidYear };

struct HostelResult {
    HostelStatus status = HostelStatus::Added;
    // Steps after the hostel row was committed that failed (printed on the console; the hostel stays).
    std::vector<std::string> follow_up_errors;
};

// Stores the one hostel record, then the chosen country's currency, copies the hostel's name and city
// into every user and logs it. Refusals are logged; database errors before the commit are logged and
// rethrown with nothing stored.
HostelResult save_hostel(const HostelForm& form);

}  // namespace bunkhold::session
