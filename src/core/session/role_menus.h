#pragma once

#include <map>
#include <set>
#include <string>

namespace bunkhold::session {

// The sidebar labels each role may see. The sidebar's own entry list gives their order.
extern const std::map<std::string, std::set<std::string>> ROLE_MENUS;

// The labels of a role; an unknown or empty role gets none.
const std::set<std::string>& menu_labels(const std::string& role);

// Whether the role may work with extra charges: open the charges page, and make charge bills or take
// charge payments wherever they are offered (the student window's charges tab too). Every role but
// "Staff".
bool may_handle_charges(const std::string& role);

}  // namespace bunkhold::session
