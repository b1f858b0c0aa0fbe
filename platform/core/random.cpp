#include "platform/core/random.h"

#include <algorithm>

namespace puff::Random {
namespace {
// xoshiro256** seeded through splitmix64: fast, good quality, identical on every platform.
std::uint64_t g_seed = 1;
std::uint64_t g_s[4];

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Init {
    Init() { seed(1); }
} g_init;
}  // namespace

void seed(std::uint64_t s) {
    g_seed = s;
    std::uint64_t x = s;
    for (auto& v : g_s) v = splitmix(x);
}

std::uint64_t currentSeed() { return g_seed; }

std::uint64_t next() {
    const std::uint64_t result = rotl(g_s[1] * 5, 7) * 9;
    const std::uint64_t t = g_s[1] << 17;
    g_s[2] ^= g_s[0];
    g_s[3] ^= g_s[1];
    g_s[1] ^= g_s[2];
    g_s[0] ^= g_s[3];
    g_s[2] ^= t;
    g_s[3] = rotl(g_s[3], 45);
    return result;
}

float value() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

int rangeInclusive(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

float rangeInclusive(float lo, float hi) {
    if (!(hi > lo)) return lo;
    // In double, so that wide ranges do not overflow; rounding back may not pass the ends.
    double t = static_cast<double>(next() >> 40) / 16777215.0;
    double v = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * t;
    return std::clamp(static_cast<float>(v), lo, hi);
}

}  // namespace puff::Random
