#pragma once

#include <string>

namespace bunkhold::test {

// The hostel record.
void seed_hostel(const std::string& name = "Maple House", const std::string& city = "Lahore");

}  // namespace bunkhold::test
