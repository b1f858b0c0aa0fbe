#include "platform/core/random.h"

#include <algorithm>
#include <cmath>

namespace puff {

// Constant-initialised, so code that runs before main() already finds it seeded.
constinit Rng Random{1};

int Rng::rangeInclusive(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

float Rng::rangeInclusive(float lo, float hi) {
    if (!(hi > lo)) return lo;
    // In double, so that wide ranges do not overflow; rounding back may not pass the ends.
    const double t = static_cast<double>(next() >> 40) / 16777215.0;
    const double v = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * t;
    return std::clamp(static_cast<float>(v), lo, hi);
}

double Rng::range(double lo, double hi) {
    if (!(hi > lo)) return lo;
    const double t = unit();
    // Weighted rather than lo + (hi - lo) * t, so that wide ranges do not overflow; rounding
    // can still reach hi when t is just below 1.
    const double v = std::max(lo, lo * (1 - t) + hi * t);
    return v < hi ? v : std::nextafter(hi, lo);
}

}  // namespace puff
