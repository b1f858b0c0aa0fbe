// Maths helpers and transforms: the conventions the authored data depends on (+Z forward,
// Euler Z then X then Y, Hermite keys).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/engine.h"

namespace puff {
namespace {

void expectVecNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Maths, LookRotationMapsForwardToTheGivenDirectionAndKeepsUpUp) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Vec3 bad : {Vec3(0), Vec3(1e-7f, 0, 0), Vec3(nan, 0, 1), Vec3(std::numeric_limits<float>::infinity(), 0, 0)}) {
        Quat q = lookRotation(bad);
        EXPECT_EQ(q, Quat(1, 0, 0, 0));
    }
    for (Vec3 f : {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 0, -3), Vec3(1, 1, 1), Vec3(-2, 0.5f, 0.1f), Vec3(0, 1, 0),
                   Vec3(0, -1, 0), Vec3(0.001f, 1, 0)}) {
        SCOPED_TRACE(testing::Message() << f.x << "," << f.y << "," << f.z);
        Quat q = lookRotation(f);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        expectVecNear(q * kForward, glm::normalize(f));
        // Right stays horizontal (no roll) and up leans towards world up.
        Vec3 right = q * kRight, up = q * kUp;
        if (std::fabs(glm::normalize(f).y) < 0.999f) {
            EXPECT_NEAR(right.y, 0.0f, 1e-5f);
            EXPECT_GT(up.y, 0.0f);
        }
        EXPECT_NEAR(glm::dot(right, up), 0.0f, 1e-5f);
    }
    // Left-handed: looking along +Z, right is +X.
    expectVecNear(lookRotation({0, 0, 1}) * kRight, {1, 0, 0});
    expectVecNear(lookRotation({1, 0, 0}) * kRight, {0, 0, -1});
}

TEST(Maths, EulerDegreesApplyZThenXThenY) {
    // X = 90 pitches the forward axis down, Y = 90 turns it to the right.
    expectVecNear(fromEulerDeg({90, 0, 0}) * kForward, {0, -1, 0});
    expectVecNear(fromEulerDeg({0, 90, 0}) * kForward, {1, 0, 0});
    expectVecNear(fromEulerDeg({0, 0, 90}) * kRight, {0, 1, 0});
    // The order: Z first, then X, then Y (each about the world axes).
    const Vec3 e(30, 50, 70);
    Quat byHand = angleAxisDeg(e.y, {0, 1, 0}) * angleAxisDeg(e.x, {1, 0, 0}) * angleAxisDeg(e.z, {0, 0, 1});
    for (Vec3 v : {kForward, kRight, kUp, Vec3(1, 2, 3)}) expectVecNear(fromEulerDeg(e) * v, byHand * v);
    // Pitching first and turning second differs from the reverse.
    expectVecNear(fromEulerDeg({90, 90, 0}) * kForward, {0, -1, 0});
    // toEulerDeg inverts it away from the poles.
    for (Vec3 d : {Vec3(10, 20, 30), Vec3(-45, 170, -90), Vec3(80, -120, 5), Vec3(0, 0, 0)}) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        Quat back = fromEulerDeg(toEulerDeg(fromEulerDeg(d)));
        for (Vec3 v : {kForward, kRight, kUp}) expectVecNear(back * v, fromEulerDeg(d) * v, 1e-4f);
    }
}

TEST(Maths, CurvesUseHermiteKeysScaledByTheSpanAndWrap) {
    // Linear keys (tangents equal to the slope) stay exactly linear, whatever the span.
    AnimCurve line = AnimCurve::linear(2, 0, 4, 2);
    for (float t : {2.0f, 2.5f, 3.0f, 3.7f, 4.0f}) EXPECT_NEAR(line.evaluate(t), t - 2, 1e-5f) << t;
    // Flat tangents: smoothstep.
    AnimCurve ease;
    ease.keys = {{0, 0, 0, 0}, {1, 1, 0, 0}};
    EXPECT_NEAR(ease.evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
    // The out tangent is the slope leaving a key, the in tangent the slope arriving.
    AnimCurve bump;
    bump.keys = {{0, 0, 0, 4}, {1, 0, -4, 0}};
    const float h = 1e-3f;
    EXPECT_NEAR(bump.evaluate(h) / h, 4.0f, 1e-2f);
    EXPECT_NEAR((bump.evaluate(1) - bump.evaluate(1 - h)) / h, -4.0f, 1e-2f);
    // Three keys: each segment uses its own pair.
    AnimCurve three;
    three.keys = {{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 0, 0, 0}};
    EXPECT_NEAR(three.evaluate(1), 10, 1e-5f);
    EXPECT_NEAR(three.evaluate(2), 5, 1e-5f);
    EXPECT_EQ(AnimCurve().evaluate(3), 0.0f);
    EXPECT_EQ(AnimCurve::constant(2).evaluate(-5), 2.0f);

    struct WrapCase {
        WrapMode mode;
        float t, want;
    };
    const WrapCase cases[] = {
        {WrapMode::Clamp, 5, 1},
        {WrapMode::Clamp, -1, 0},
        {WrapMode::Loop, 1.25f, 0.25f},
        {WrapMode::Loop, -0.25f, 0.75f},
        {WrapMode::Loop, 3.5f, 0.5f},
        {WrapMode::PingPong, 1.25f, 0.75f},
        {WrapMode::PingPong, 2.25f, 0.25f},
        {WrapMode::PingPong, -0.25f, 0.25f},
        {WrapMode::PingPong, 3, 1},
    };
    for (const auto& c : cases) {
        AnimCurve saw = AnimCurve::linear(0, 0, 1, 1);
        saw.preWrap = saw.postWrap = c.mode;
        EXPECT_NEAR(saw.evaluate(c.t), c.want, 1e-5f) << "mode " << static_cast<int>(c.mode) << " at " << c.t;
    }
}

TEST(Maths, GradientsBlendKeysAndHoldTheEnds) {
    Gradient g;
    g.keys = {{0.2f, Color(1, 0, 0, 1)}, {0.6f, Color(0, 0, 1, 0)}, {1, Color(0, 1, 0, 1)}};
    EXPECT_EQ(g.evaluate(0), Color(1, 0, 0, 1));
    EXPECT_EQ(g.evaluate(2), Color(0, 1, 0, 1));
    Color mid = g.evaluate(0.4f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
    Color late = g.evaluate(0.8f);
    EXPECT_NEAR(late.g, 0.5f, 1e-5f);
    EXPECT_NEAR(late.b, 0.5f, 1e-5f);
    EXPECT_EQ(Gradient().evaluate(0.5f), Color());
}

TEST(Maths, SafeNormalizeLerpAndFriends) {
    EXPECT_EQ(safeNormalize(Vec3(0)), Vec3(0));
    EXPECT_EQ(safeNormalize(Vec3(1e-6f, 0, 0)), Vec3(0));
    EXPECT_EQ(safeNormalize(Vec3(std::numeric_limits<float>::quiet_NaN(), 1, 0)), Vec3(0));
    EXPECT_EQ(safeNormalize(Vec3(std::numeric_limits<float>::infinity(), 0, 0)), Vec3(0));
    expectVecNear(safeNormalize(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
    EXPECT_EQ(lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(inverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(inverseLerp(2, 2, 3), 0.0f);
    EXPECT_EQ(moveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(moveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(roundToEven(2.5f), 2);
    EXPECT_EQ(roundToEven(3.5f), 4);
    EXPECT_EQ(roundToEven(-2.5f), -2);
}

TEST(Transforms, ReparentingKeepsWorldOrLocalPlacementAsAsked) {
    Engine e;
    Scene& s = e.scene();
    SceneObject& p = s.createObject("p");
    p.transform().setPosition({10, 0, 0});
    p.transform().setLocalRotation(fromEulerDeg({0, 90, 0}));
    p.transform().setLocalScale(Vec3(2));
    SceneObject& c = s.createObject("c");
    c.transform().setPosition({10, 0, 4});
    const std::uint64_t v0 = c.transform().version();

    c.transform().setParent(&p.transform(), true);  // keep world
    expectVecNear(c.transform().position(), {10, 0, 4});
    expectVecNear(c.transform().localPosition(), {-2, 0, 0});  // 4 ahead in world = 2 to the left, halved
    expectVecNear(c.transform().lossyScale(), Vec3(1));
    EXPECT_GT(c.transform().version(), v0);
    expectVecNear(p.transform().transformPoint({0, 0, 1}), {12, 0, 0});
    expectVecNear(p.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    expectVecNear(p.transform().forward(), {1, 0, 0});

    // Moving the parent moves the child and bumps its version.
    const std::uint64_t v1 = c.transform().version();
    p.transform().translate({0, 5, 0});
    expectVecNear(c.transform().position(), {10, 5, 4});
    EXPECT_GT(c.transform().version(), v1);

    c.transform().setParent(nullptr, false);  // keep local
    expectVecNear(c.transform().position(), {-2, 0, 0});
    c.transform().setParent(&p.transform(), false);
    expectVecNear(c.transform().position(), {10, 5, 4});
    c.transform().setPosition({0, 0, 0});
    expectVecNear(c.transform().position(), {0, 0, 0});
    c.transform().setRotation(Quat(1, 0, 0, 0));
    EXPECT_LT(angleDeg(c.transform().rotation(), Quat(1, 0, 0, 0)), 1e-3f);

    // A parent can't go under its own descendant.
    p.transform().setParent(&c.transform());
    EXPECT_EQ(p.transform().parent(), nullptr);
    EXPECT_TRUE(c.transform().isChildOf(p.transform()));
}

// A change stops walking down at a transform whose cached values are all dropped already and
// whose version nobody read since: whatever was read in between (down the chain or not), the
// next change must still reach every descendant's version and cached world values.
TEST(Transforms, ChangesReachEveryDescendantWhateverWasReadInBetween) {
    enum class Read { Nothing, LeafVersion, MiddleVersion, LeafPosition, LeafRotation, LeafScale, MiddleMatrix };
    for (Read read : {Read::Nothing, Read::LeafVersion, Read::MiddleVersion, Read::LeafPosition, Read::LeafRotation,
                      Read::LeafScale, Read::MiddleMatrix}) {
        SCOPED_TRACE(static_cast<int>(read));
        Engine e;
        Scene& s = e.scene();
        Transform& a = s.createObject("a").transform();
        Transform& b = s.createObject("b").transform();
        Transform& c = s.createObject("c").transform();
        Transform& d = s.createObject("d").transform();
        b.setParent(&a, false);
        c.setParent(&b, false);
        d.setParent(&c, false);
        b.setLocalPosition({0, 1, 0});
        c.setLocalPosition({0, 0, 2});
        d.setLocalPosition({1, 0, 0});
        for (int step = 1; step <= 4; ++step) {
            SCOPED_TRACE(step);
            const std::uint64_t seenLeaf = d.version(), seenMiddle = c.version();
            // Two changes in a row, nothing read between them; then one of the reads; then one more.
            a.setLocalPosition({float(step), 0, 0});
            a.setLocalRotation(fromEulerDeg({0, 90.0f * step, 0}));
            switch (read) {
                case Read::Nothing: break;
                case Read::LeafVersion: (void)d.version(); break;
                case Read::MiddleVersion: (void)b.version(); break;
                case Read::LeafPosition: (void)d.position(); break;
                case Read::LeafRotation: (void)d.rotation(); break;
                case Read::LeafScale: (void)d.lossyScale(); break;
                case Read::MiddleMatrix: (void)b.localToWorld(); break;
            }
            const std::uint64_t between = d.version();
            a.setLocalScale(Vec3(1.0f + step));
            EXPECT_NE(d.version(), seenLeaf);
            EXPECT_NE(d.version(), between);
            EXPECT_NE(c.version(), seenMiddle);
            // Where the leaf is, worked out by hand: a turned by 90 degrees per step about Y and scaled.
            const Quat r = fromEulerDeg({0, 90.0f * step, 0});
            const float k = 1.0f + step;
            const Vec3 want = Vec3(float(step), 0, 0) + r * (k * Vec3(1, 1, 2));
            expectVecNear(d.position(), want, 1e-4f);
            expectVecNear(c.position(), Vec3(float(step), 0, 0) + r * (k * Vec3(0, 1, 2)), 1e-4f);
            EXPECT_LT(angleDeg(d.rotation(), r), 1e-3f);
            expectVecNear(d.lossyScale(), Vec3(k));
        }
    }
}

// A value written again as it stands tells nothing below it; any other bits do, -0 over +0 too.
TEST(Transforms, WritingAValueAsItStandsChangesNothingAndAnyOtherBitsDo) {
    Engine e;
    Scene& s = e.scene();
    Transform& p = s.createObject("p").transform();
    Transform& c = s.createObject("c").transform();
    c.setParent(&p, false);
    p.setLocalPositionAndRotation({0, 1, 2}, fromEulerDeg({10, 20, 30}));
    p.setLocalScale(Vec3(2));
    c.setLocalPosition({1, 0, 0});
    const Vec3 where = c.position();
    const std::uint64_t v = c.version();
    p.setLocalPosition(p.localPosition());
    p.setLocalRotation(p.localRotation());
    p.setLocalPositionAndRotation(p.localPosition(), p.localRotation());
    p.setLocalScale(p.localScale());
    EXPECT_EQ(c.version(), v);
    expectVecNear(c.position(), where);

    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"-0 over +0",
         [&] {
             p.setLocalPosition({-0.0f, 1, 2});
             EXPECT_TRUE(std::signbit(p.localPosition().x));
         }},
        {"position",
         [&] {
             p.setLocalPosition({0, 1, 3});
         }},
        {"rotation",
         [&] {
             p.setLocalRotation(fromEulerDeg({10, 20, 31}));
         }},
        {"both",
         [&] {
             p.setLocalPositionAndRotation(p.localPosition(), fromEulerDeg({0, 0, 0}));
         }},
        {"scale", [&] { p.setLocalScale(Vec3(2, 2, 3)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::uint64_t before = c.version();
        k.write();
        EXPECT_NE(c.version(), before);
        expectVecNear(c.position(), p.transformPoint({1, 0, 0}));
    }
}

}  // namespace
}  // namespace puff
