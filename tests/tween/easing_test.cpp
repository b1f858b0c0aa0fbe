/*
 * Checks the easing curves as plain functions of time: first that those from Linear to InOutBounce
 * meet the same end values and clamp time outside 0 to 1, then that chosen curves have the right
 * shape in between.
 */
#include <gtest/gtest.h>

#include "platform/tween/easing.h"

using namespace puff;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so Linear must stay the first curve and InOutBounce the last,
    // without gaps.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        Ease e = static_cast<Ease>(i);
        // The ends must be exact, not just near, so that a finished tween lands on its target.
        EXPECT_EQ(ease(e, 0), 0.0f) << i;
        EXPECT_EQ(ease(e, 1), 1.0f) << i;
        EXPECT_EQ(ease(e, -0.5f), 0.0f) << i;
        EXPECT_EQ(ease(e, 2), 1.0f) << i;
        // Continuous near both ends.
        EXPECT_NEAR(ease(e, 1e-6f), 0.0f, 0.01f) << i;
        EXPECT_NEAR(ease(e, 1 - 1e-6f), 1.0f, 0.01f) << i;
    }
}

TEST(Easing, ShapesAtTheMiddle) {
    struct Case {
        Ease e;
        float t, expected;
    };
    // Expected values follow from the formulas: OutQuint at 0.5 is 1 - 0.5^5 = 0.96875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},   {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289f},   {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, 0.86603f},  {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (auto& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.expected, 1e-4f) << static_cast<int>(c.e);
    // Back overshoots past the end before settling; elastic swings around it.
    float peak = 0;
    for (float t = 0; t <= 1; t += 0.01f) peak = std::max(peak, ease(Ease::OutBack, t));
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    EXPECT_LT(ease(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(ease(Ease::OutElastic, 0.1f), 1.0f);
}
