#pragma once

#include <string>

namespace bunkhold::session {

// bcrypt ($2b$, cost 12) with a fresh salt: the same password hashes differently each time.
std::string hash_password(const std::string& password);
// False for a wrong password and for stored text that is not a bcrypt hash; never throws.
bool verify_password(const std::string& password, const std::string& hashed_password);
// Whether stored text has the form of a bcrypt hash (so callers can log bad rows).
bool looks_like_bcrypt(const std::string& text);

}  // namespace bunkhold::session
