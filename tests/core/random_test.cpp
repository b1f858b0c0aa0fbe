// Seeded random numbers: the ranges each draw promises, the same seed giving the same numbers,
// private generators that never disturb each other or the game's shared one, and the shared
// sequence itself, which seeded play and the level files depend on.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace puff {
namespace {

TEST(RandomNumbers, RangesAreInclusiveAndASeedRepeatsTheSequence) {
    Random.seed(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random.rangeInclusive(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random.rangeInclusive(5, 5), 5);
    EXPECT_EQ(Random.rangeInclusive(5, 1), 5);
    for (int i = 0; i < 100; ++i) {
        int v = Random.rangeInclusive(INT_MIN, INT_MAX);
        (void)v;  // no overflow (UBSan watches)
    }

    // Floats stay inside [lo, hi] even where rounding could push past hi.
    const std::pair<float, float> ranges[] = {
        {0.1f, 0.3f},   {-1e-3f, 7.7f}, {1000.1f, 1000.3f},
        {-3.3f, -3.1f}, {0, 1},         {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
    for (auto [lo, hi] : ranges) {
        float min = hi, max = lo;
        for (int i = 0; i < 20000; ++i) {
            float v = Random.rangeInclusive(lo, hi);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            min = std::min(min, v);
            max = std::max(max, v);
        }
        EXPECT_LT(min, lo + (hi / 2 - lo / 2) * 0.01f);
        EXPECT_GT(max, hi - (hi / 2 - lo / 2) * 0.01f);
    }
    EXPECT_EQ(Random.rangeInclusive(2.0f, 1.0f), 2.0f);
    for (int i = 0; i < 10000; ++i) {
        float v = Random.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }

    Random.seed(9);
    std::vector<std::uint64_t> a;
    for (int i = 0; i < 5; ++i) a.push_back(Random.next());
    Random.seed(9);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random.next(), a[i]);
    EXPECT_EQ(Random.currentSeed(), 9u);
    // The engine seeds it from its configuration.
    Engine e({.scenes = {}, .seed = 9});
    EXPECT_EQ(Random.next(), a[0]);
}

// The shared sequence must not drift: a seeded run replays the same game only while these hold.
TEST(RandomNumbers, TheSharedSequenceIsPinned) {
    struct Case {
        std::uint64_t seed;
        std::uint64_t first[3];
        float value;
        int integer;  // in [-1000, 1000]
        float real;   // in [0.5, 2.5]
    };
    const Case cases[] = {
        {1, {0xb3f2af6d0fc710c5ull, 0x853b559647364ceaull, 0x92f89756082a4514ull}, 0.702921808f, 483, 1.64821148f},
        {42, {0x15780b2e0c2ec716ull, 0x6104d9866d113a7eull, 0xae17533239e499a1ull}, 0.0838629603f, 827, 1.86008692f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Random.seed(c.seed);
        for (std::uint64_t expected : c.first) EXPECT_EQ(Random.next(), expected);
        Random.seed(c.seed);
        EXPECT_FLOAT_EQ(Random.value(), c.value);
        EXPECT_EQ(Random.rangeInclusive(-1000, 1000), c.integer);
        EXPECT_FLOAT_EQ(Random.rangeInclusive(0.5f, 2.5f), c.real);
    }
}

TEST(RandomNumbers, GeneratorsAreIndependentValues) {
    // A private generator of the shared one's seed draws the shared one's numbers.
    Random.seed(5);
    Rng mine(5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mine.next(), Random.next());

    // Drawing from private generators moves neither the shared one nor each other.
    Random.seed(77);
    const std::uint64_t sharedFirst = Rng(77).next();
    Rng a(3), b(3), other(4);
    std::vector<std::uint64_t> fromA;
    for (int i = 0; i < 100; ++i) fromA.push_back(a.next());
    for (int i = 0; i < 100; ++i) other.next();
    EXPECT_EQ(Random.next(), sharedFirst);
    for (std::uint64_t v : fromA) EXPECT_EQ(b.next(), v);
    EXPECT_NE(Rng(3).next(), Rng(4).next());

    // A copy goes on from where the original stood; reseeding starts over.
    Rng copy = a;
    EXPECT_EQ(copy.next(), a.next());
    a.seed(3);
    EXPECT_EQ(a.next(), fromA[0]);
    EXPECT_EQ(a.currentSeed(), 3u);
}

TEST(RandomNumbers, EveryDrawStaysInItsRangeAndReachesBothEnds) {
    struct Case {
        const char* name;
        std::function<double(Rng&)> draw;
        double lo, hi;
        bool hiIncluded;
    };
    constexpr double big = std::numeric_limits<double>::max();
    const Case cases[] = {
        {"value", [](Rng& r) { return r.value(); }, 0, 1, false},
        {"int -3..3", [](Rng& r) { return r.rangeInclusive(-3, 3); }, -3, 3, true},
        {"float 0.1..0.3", [](Rng& r) { return r.rangeInclusive(0.1f, 0.3f); }, 0.1f, 0.3f, true},
        {"double 0..1", [](Rng& r) { return r.range(0.0, 1.0); }, 0, 1, false},
        {"double 1000.1..1000.3", [](Rng& r) { return r.range(1000.1, 1000.3); }, 1000.1, 1000.3, false},
        {"double -3.3..-3.1", [](Rng& r) { return r.range(-3.3, -3.1); }, -3.3, -3.1, false},
        {"double, widest", [](Rng& r) { return r.range(-big, big); }, -big, big, false},
        {"pick 5", [](Rng& r) { return r.pick(5); }, 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rng rng(11);
        double min = c.hi, max = c.lo;
        for (int i = 0; i < 20000; ++i) {
            const double v = c.draw(rng);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, c.lo);
            if (c.hiIncluded) ASSERT_LE(v, c.hi);
            else ASSERT_LT(v, c.hi);
            min = std::min(min, v);
            max = std::max(max, v);
        }
        const double slack = (c.hi / 2 - c.lo / 2) * 0.01;
        EXPECT_LT(min, c.lo + slack);
        EXPECT_GT(max, c.hi - slack);
    }

    // Empty and reversed ranges give their lower end; chances at the edges are certain.
    Rng rng(12);
    EXPECT_EQ(rng.range(2.0, 2.0), 2.0);
    EXPECT_EQ(rng.range(2.0, 1.0), 2.0);
    EXPECT_EQ(rng.pick(1), 0);
    EXPECT_EQ(rng.pick(0), 0);
    EXPECT_EQ(rng.pick(-3), 0);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) {
        ASSERT_FALSE(rng.chance(0.0));
        ASSERT_TRUE(rng.chance(1.0));
        hits += rng.chance(0.25) ? 1 : 0;
    }
    EXPECT_NEAR(hits, 2500, 150);
}

}  // namespace
}  // namespace puff
