// Seeded random numbers: xoshiro256** started through splitmix64, fast and the same on every
// machine and standard library for a given seed.
//
// `Rng` is a plain value: whoever needs a stream of its own (the autoplay bot, the level
// generator, a particle effect) owns one, and drawing from it never moves anyone else's.
// `Random` is the game's shared one, seeded by the engine from the run's seed (main thread
// only).
#pragma once
#include <cstdint>

namespace puff {

class Rng {
public:
    constexpr explicit Rng(std::uint64_t seed = 1) { this->seed(seed); }

    // Restarts the sequence: the same seed always gives the same numbers.
    constexpr void seed(std::uint64_t s) {
        seed_ = s;
        std::uint64_t x = s;
        for (auto& v : s_) v = splitmix(x);
    }
    constexpr std::uint64_t currentSeed() const { return seed_; }
    // Where the sequence stands (two generators that give the same next numbers agree).
    constexpr std::uint64_t stateWord(int i) const { return s_[i & 3]; }

    // Raw 64 random bits.
    constexpr std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // A float in [0, 1) (24 random bits).
    float value() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    // An int in [lo, hi], both ends included (lo > hi gives lo).
    int rangeInclusive(int lo, int hi);
    // A float in [lo, hi], both ends included (lo >= hi gives lo).
    float rangeInclusive(float lo, float hi);
    // A double in [lo, hi) (53 random bits; lo >= hi gives lo).
    double range(double lo, double hi);
    // True with probability p (p <= 0: never, p >= 1: always).
    bool chance(double p) { return unit() < p; }
    // An index in [0, n) (n <= 1 gives 0).
    int pick(int n) { return n > 1 ? rangeInclusive(0, n - 1) : 0; }

private:
    static constexpr std::uint64_t splitmix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    static constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // A double in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    std::uint64_t seed_ = 0;
    std::uint64_t s_[4] = {};
};

// The game's shared generator (seeded with 1 until the engine seeds it from the run).
extern Rng Random;

}  // namespace puff
