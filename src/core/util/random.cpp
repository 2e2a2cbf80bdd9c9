/*
 * Draws its numbers from one shared engine, seeded from std::random_device on first use and
 * restarted by seed_random.
 */
#include "util/random.h"

#include <random>

namespace bunkhold::util {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
}  // namespace

// Both ends can come up; low must not exceed high.
int random_int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine()); }

std::string random_digits(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += char('0' + random_int(0, 9));
    return s;
}

void seed_random(std::uint64_t seed) { engine().seed(seed); }

}  // namespace bunkhold::util
