#pragma once

#include <cstddef>
#include <string>

#include "util/error.h"

namespace bunkhold::session {

// bcrypt reads only the first 72 bytes of a secret, so two longer ones that share them would be the same
// password. Longer secrets are refused where they are set.
inline constexpr std::size_t MAX_SECRET_BYTES = 72;

// A password or recovery word longer than MAX_SECRET_BYTES; the text is shown to the user.
class SecretTooLong : public Error {
public:
    using Error::Error;
};

// The refusal of a secret longer than MAX_SECRET_BYTES; `what` names it ("password", "recovery word").
std::string secret_too_long_text(const std::string& what);
// Throws SecretTooLong when the secret is longer than MAX_SECRET_BYTES; `what` names it in the
// message ("password", "recovery word").
void check_secret_length(const std::string& secret, const std::string& what);

// bcrypt ($2b$, cost 12) with a fresh salt: the same password hashes differently each time. Throws
// SecretTooLong for a password longer than bcrypt reads, so none is ever cut short silently.
std::string hash_password(const std::string& password);
// False for a wrong password and for stored text that is not a bcrypt hash; never throws.
bool verify_password(const std::string& password, const std::string& hashed_password);
// Whether stored text has the form of a bcrypt hash (so callers can log bad rows).
bool looks_like_bcrypt(const std::string& text);

}  // namespace bunkhold::session
