// The one shared, seedable random generator of the game (main thread only).
#pragma once
#include <cstdint>

namespace puff::Random {

void seed(std::uint64_t s);
std::uint64_t currentSeed();
// A value in [0, 1).
float value();
// An int in [lo, hi], both ends included (lo > hi gives lo).
int rangeInclusive(int lo, int hi);
// A float in [lo, hi].
float rangeInclusive(float lo, float hi);
// Raw 64 random bits, for code that needs its own derived stream.
std::uint64_t next();

}  // namespace puff::Random
