/*
 * Builds small paths in an engine scene and checks their geometry with figures that can be worked
 * out by hand. PathScene owns the engine, a "Road" object and the path on it, and each test
 * appends control points in world coordinates before it asks for lengths, positions or directions.
 * Positions along a path are relative, from 0 at the first point to 1 at the last, in proportion
 * to arc length. The later tests move, scale and remove points between queries, so an answer must
 * reflect the scene as it is at the time of the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/route/control_point.h"
#include "platform/route/route_path.h"

using namespace puff;

namespace {

// The members depend on their order: obj refers into the engine's scene and path to the component
// on obj, so engine has to be constructed first.
struct PathScene {
    Engine engine;
    SceneObject& obj = engine.scene().createObject("Road");
    RoutePath& path = obj.add<RoutePath>();

    // Dereferences the result unchecked, so it suits only appends that succeed. The reference lets
    // a test move the new point afterwards.
    SceneObject& point(Vec3 p, Vec3 in = Vec3(0), Vec3 out = Vec3(0)) {
        SceneObject* o = path.appendPoint(p, in, out);
        return *o;
    }
};

}  // namespace

TEST(RoutePath, StraightSegmentsWithZeroHandles) {
    PathScene s;
    s.point({0, 0, 0});
    s.point({0, 0, 10});
    s.point({10, 0, 10});
    // Two legs of 10 make 20, so 0.25 is 5 units up the first leg and 0.75 is 5 units into the
    // second.
    EXPECT_NEAR(s.path.length(), 20, 1e-3f);
    EXPECT_NEAR(glm::length(s.path.pointAt(0.25) - Vec3(0, 0, 5)), 0, 1e-3f);
    EXPECT_NEAR(glm::length(s.path.pointAt(0.75) - Vec3(5, 0, 10)), 0, 1e-3f);
    EXPECT_NEAR(s.path.pointRel(1), 0.5, 1e-6);
    EXPECT_EQ(s.path.pointRel(2), 1.0);
    // Zero handles: the direction at a point is still the segment's.
    EXPECT_NEAR(glm::length(s.path.directionAt(0) - Vec3(0, 0, 1)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(s.path.directionAt(1) - Vec3(1, 0, 0)), 0, 1e-4f);
}

TEST(RoutePath, RelativePositionIsProportionalToArcLengthOnACurve) {
    PathScene s;
    // A quarter-circle-like bend with long handles, then a short straight: very uneven
    // parameter speed along the Bezier.
    s.point({0, 0, 0}, Vec3(0), {0, 0, 9});
    s.point({10, 0, 10}, {-1, 0, 0}, Vec3(0));
    s.point({12, 0, 10});
    const double len = s.path.length();
    // Distance walked along a fine polyline between equal steps of rel must be equal.
    const int steps = 20, sub = 50;
    std::vector<double> walked;
    Vec3 prev = s.path.pointAt(0);
    for (int i = 1; i <= steps; ++i) {
        double d = 0;
        for (int k = 1; k <= sub; ++k) {
            // With i = 1, k runs from 1 to 50 and rel from 0.001 to 0.05. prev carries over
            // between steps, so no piece of the curve is skipped.
            double rel = (i - 1 + static_cast<double>(k) / sub) / steps;
            Vec3 p = s.path.pointAt(rel);
            d += glm::length(p - prev);
            prev = p;
        }
        walked.push_back(d);
    }
    // A step is a twentieth of the length, so this tolerance is 2% of a step.
    for (double d : walked) EXPECT_NEAR(d, len / steps, len * 1e-3) << "step length";
    // The second control point sits where its share of the length says.
    EXPECT_GT(s.path.pointRel(1), 0.8);
    // The last segment has zero handles and is a straight line of 2 units, which puts the second
    // point at len - 2.
    EXPECT_NEAR(s.path.pointRel(1) * len, len - 2, 1e-2);
}

TEST(RoutePath, PointAtClampsOutsideZeroToOne) {
    PathScene s;
    s.point({0, 0, 0});
    s.point({0, 0, 10});
    EXPECT_EQ(s.path.pointAt(1.7), Vec3(0, 0, 10));
    EXPECT_EQ(s.path.pointAt(-0.3), Vec3(0, 0, 0));
    // NaN compares false with everything, so it needs a defined result of its own, which is the
    // start of the path.
    EXPECT_EQ(s.path.pointAt(std::nan("")), Vec3(0, 0, 0));
}

TEST(RoutePath, NearestRelativePositionInLocalCoordinates) {
    PathScene s;
    s.obj.transform().setPosition({100, 0, 0});
    s.obj.transform().setRotation(angleAxisDeg(90, kUp));  // local +Z runs along world +X
    s.point({100, 0, 0});
    s.point({120, 0, 0});
    s.point({120, 0, 20}, {0, 0, 0}, {0, 0, 0});
    // Beside the middle of the whole path (local coordinates), a bit off to one side.
    Vec3 worldBeside{120 + 1.5f, 0, 0};
    Vec3 local = s.obj.transform().inverseTransformPoint(worldBeside);
    // In world terms the path turns at (120, 0, 0), after 20 of its 40 units. The query lies 1.5
    // beyond that corner, so the corner is nearest and the answer is 0.5.
    EXPECT_NEAR(s.path.nearestRel(local), 0.5f, 1e-3f);
    EXPECT_NEAR(s.path.nearestRel(s.obj.transform().inverseTransformPoint({110, 3, 0})), 0.25f, 1e-3f);
    // This place lies 50 units before the first point, so the result stays at the start and does
    // not go negative.
    EXPECT_EQ(s.path.nearestRel(s.obj.transform().inverseTransformPoint({50, 0, 0})), 0.0f);
}

TEST(RoutePath, RebuildsWhenAPointOrTheHandlesMove) {
    PathScene s;
    s.point({0, 0, 0});
    SceneObject& end = s.point({0, 0, 10});
    EXPECT_NEAR(s.path.length(), 10, 1e-4f);
    end.transform().setLocalPosition({0, 0, 20});
    EXPECT_NEAR(s.path.length(), 20, 1e-4f);
    // The handle is a plain field written directly, so the path has to notice the change by
    // itself. The bend makes the curve longer than the straight 20.
    end.get<ControlPoint>()->handleIn = {5, 0, -5};
    EXPECT_GT(s.path.length(), 20.5f);
    // Doubling the parent's scale doubles world lengths: anything above 20.5 becomes more than 41.
    s.obj.transform().setLocalScale(Vec3(2));
    EXPECT_GT(s.path.length(), 41.0f);
    s.path.removePoint(0);
    EXPECT_EQ(s.path.pointCount(), 1);
    EXPECT_EQ(s.path.length(), 0.0f);
    // A single point leaves no length to divide by, yet a position is still returned: the
    // remaining point, local z 20 times scale 2.
    EXPECT_EQ(s.path.pointAt(0.5), Vec3(0, 0, 40));
}

TEST(RoutePath, AutomaticHandlesFollowTheDirectionFromThePreviousPoint) {
    PathScene s;
    s.point({0, 0, 0});
    // The last argument replaces the two zero handles with handles of length 2 along the line from
    // the previous point, here +Z for the outgoing one and -Z for the incoming one.
    SceneObject* p = s.path.appendPoint({0, 0, 10}, Vec3(0), Vec3(0), 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->get<ControlPoint>()->handleIn, Vec3(0, 0, -2));
    EXPECT_EQ(p->get<ControlPoint>()->handleOut, Vec3(0, 0, 2));
}
