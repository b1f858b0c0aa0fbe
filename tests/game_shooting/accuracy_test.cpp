// The win panel's stars for the run's accuracy: one for any win, two from 60% of the throws
// hitting something, three from 85%.
#include <gtest/gtest.h>

#include "game/shooting/ThrowAccuracy.h"

namespace {

struct StarsCase {
    int throws, hits, stars;
};

TEST(ThrowAccuracyStars, FollowTheShareOfThrowsThatHit) {
    const StarsCase cases[] = {
        {10, 10, 3}, {20, 17, 3},  // 85% is three stars
        {20, 16, 2}, {10, 6, 2},   // 60% is two
        {10, 5, 1},  {4, 0, 1},    // a win below that still has one
        {0, 0, 3},                 // won without a throw: nothing was missed
        {3, 5, 3},                 // more hits than throws counts as every throw hitting
    };
    for (const StarsCase& c : cases)
        EXPECT_EQ(ThrowAccuracy::Stars(c.throws, c.hits), c.stars) << c.hits << " of " << c.throws;
    EXPECT_EQ(ThrowAccuracy::Stars(10, 7, 0.5f, 0.7f), 3) << "thresholds of the panel's own";
}

}  // namespace
