#pragma once

#include <cstdint>
#include <string>

namespace bunkhold::util {

// The one source of random digits (invoice numbers, tokens); tests seed it.
int random_int(int low, int high);
// A string of `count` random decimal digits.
std::string random_digits(int count);
void seed_random(std::uint64_t seed);

}  // namespace bunkhold::util
