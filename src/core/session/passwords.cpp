/*
 * Hashes and checks secrets with bcrypt through the system crypt library. hash_password refuses
 * overlong input, makes a salt and returns one string holding salt, cost and digest.
 * verify_password needs nothing but that string: it hashes the typed password with the stored
 * settings and compares the results.
 */
#include "session/passwords.h"

#include <crypt.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace bunkhold::session {

namespace {
// bcrypt's cost is a power of two: 12 means 4096 rounds, and each step up doubles the time.
constexpr unsigned long WORK_FACTOR = 12;

// Differences are collected with OR instead of stopping at the first one, so the time taken does
// not tell how many leading characters match.
bool constant_time_equal(const char* a, const std::string& b) {
    std::size_t n = std::strlen(a);
    if (n != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

std::string secret_too_long_text(const std::string& what) {
    return "The " + what + " is too long: at most " + std::to_string(MAX_SECRET_BYTES) +
           " bytes are allowed (72 English letters, digits or signs, fewer with other letters).";
}

void check_secret_length(const std::string& secret, const std::string& what) {
    if (secret.size() > MAX_SECRET_BYTES) throw SecretTooLong(secret_too_long_text(what));
}

std::string hash_password(const std::string& password) {
    check_secret_length(password, "password");
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes passed in, the library draws its own for the salt.
    if (!crypt_gensalt_rn("$2b$", WORK_FACTOR, nullptr, 0, salt, sizeof salt))
        throw std::runtime_error("could not generate a password salt");
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* out = crypt_r(password.c_str(), salt, data.get());
    // crypt_r can report failure as a string starting with '*', so a null check alone would let
    // that marker be stored as a hash.
    if (!out || out[0] == '*') throw std::runtime_error("could not hash the password");
    return out;
}

bool looks_like_bcrypt(const std::string& text) {
    return text.size() == 60 && text[0] == '$' && text[1] == '2' && text[3] == '$' &&
           (text[2] == 'a' || text[2] == 'b' || text[2] == 'y');
}

bool verify_password(const std::string& password, const std::string& hashed_password) {
    if (!looks_like_bcrypt(hashed_password)) return false;
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* out = crypt_r(password.c_str(), hashed_password.c_str(), data.get());
    if (!out || out[0] == '*') return false;
    return constant_time_equal(out, hashed_password);
}

}  // namespace bunkhold::session
