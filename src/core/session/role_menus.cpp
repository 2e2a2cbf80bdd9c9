/*
 * Maps each role to the set of sidebar labels it may see, and answers separately whether a role
 * may handle charges. Role names are compared exactly, including letter case.
 */
#include "session/role_menus.h"

#include "session/state.h"

namespace bunkhold::session {

const std::map<std::string, std::set<std::string>> ROLE_MENUS = {
    {"Admin",
     {"Dashboard", "Students", "Rooms", "Meal Plans", "Allocations", "Bookings", "Payments", "Charges",
      "Invoices", "Checkout", "Expenses", "Reports", "Settings", "Help", "About", "Policies", "Logs",
      "Logout"}},
    {"Manager",
     {"Dashboard", "Students", "Rooms", "Meal Plans", "Allocations", "Bookings", "Payments", "Charges",
      "Invoices", "Checkout", "Expenses", "About", "Policies", "Logout"}},
    {"Staff",
     {"Dashboard", "Students", "Rooms", "Meal Plans", "Allocations", "Bookings", "Payments", "Invoices",
      "Checkout", "About", "Logout"}},
};

const std::set<std::string>& menu_labels(const std::string& role) {
    // The result is returned by reference, so the empty set must be static to outlive the call.
    static const std::set<std::string> none;
    auto it = ROLE_MENUS.find(role);
    return it == ROLE_MENUS.end() ? none : it->second;
}

bool may_handle_charges(const std::string& role) {
    return role != ROLE_STAFF;
}

}  // namespace bunkhold::session
