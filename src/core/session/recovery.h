#pragma once

#include <optional>
#include <string>

namespace bunkhold::session {

// The three steps of password recovery. Each step logs its outcome; database errors reach the caller.

// Step 1: the account of the (trimmed) username, matched exactly. Returns the verified username.
std::optional<std::string> recovery_find_user(const std::string& typed_username);

// Step 2: whether the (trimmed) word matches the verified account's stored recovery word.
bool recovery_check_word(const std::string& verified_username, const std::string& typed_word);

enum class NewPasswordProblem { None, Missing, TooShort, TooLong, Mismatch };

inline constexpr std::size_t MIN_RECOVERY_PASSWORD_LENGTH = 6;

// Step 3's checks on the two typed fields (trimmed; the least length counted in characters, the most,
// MAX_SECRET_BYTES, in bytes).
NewPasswordProblem check_new_password(const std::string& typed_password, const std::string& typed_confirm);

// Step 3: stores the (trimmed) new password's hash for the verified account and logs the reset.
// Throws bunkhold::Error when the account no longer exists.
void recovery_reset_password(const std::string& verified_username, const std::string& typed_password);

}  // namespace bunkhold::session
