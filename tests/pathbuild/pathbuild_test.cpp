// The path builders: the raised point between platforms, the crossing of each platform, the
// arena list by name, on a live scene and on level files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/props/PathBuilding.h"
#include "game/route/MovingArena.h"
#include "game/route/MovingController.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/route/route_path.h"
#include "tools/pathbuild/path_build.h"

namespace {

using puff::Vec3;
using json = nlohmann::ordered_json;

// Compares axis by axis within 1 mm, since the expected points come from float square roots.
// EXPECT lets the other axes and the caller's loop continue after a mismatch, but the failure is
// reported at these lines, not at the caller's.
void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

// `last` is the exit of the platform just left and `entry` the way into the next one. `label` ends
// up in the test name, so it must be unique and hold only letters, digits or underscores.
struct RaiseCase {
    const char* label;
    Vec3 last, entry;
    Vec3 expected;
};

// Holds no state: RaisedPoint is a free function that needs no scene, so each case is just its
// parameter.
class Raise : public ::testing::TestWithParam<RaiseCase> {};

// UpDistance 2, Distance 3.
TEST_P(Raise, ThePointBetweenPlatforms) {
    const RaiseCase c = GetParam();
    expectNear(RaisedPoint(c.last, c.entry, 2, 3), c.expected);
}

// The distance is measured along the sloping line, while the height is simply UpDistance above the
// point it starts from. "Higher": the line is sqrt(125) = 11.18 long, so 3 m of it covers 2.68 in
// Z, giving z = 7.32 and y = 5 + 2 = 7. "FarLower": the line is 14.14 long, so z = 2.12 and y = 10
// + 2 = 12.
INSTANTIATE_TEST_SUITE_P(Cases, Raise,
                         ::testing::Values(
                             // Level platforms 10 m apart along +Z: 3 m back from the entry, 2 m up.
                             RaiseCase{"Level", {0, 0, 0}, {0, 0, 10}, {0, 2, 7}},
                             // A higher next platform: still back from its entry.
                             RaiseCase{"Higher", {0, 0, 0}, {0, 5, 10}, {0, 7, 10 - 3 * 10 / std::sqrt(125.0f)}},
                             // Exactly UpDistance lower: the second rule, forward from the exit.
                             RaiseCase{
                                 "ExactlyUpDistanceLower", {0, 2, 0}, {0, 0, 10}, {0, 4, 3 * 10 / std::sqrt(104.0f)}},
                             // Far lower: forward from the exit, the horizontal reach shortened by the drop.
                             RaiseCase{"FarLower", {0, 10, 0}, {0, 0, 10}, {0, 12, 3 * 10 / std::sqrt(200.0f)}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PathBuilders, OnALiveSceneTheyCrossEachPlatformAndListTheArenasByName) {
    puff::Engine engine;
    puff::Scene& s = engine.scene();
    auto& routeObj = s.createObject("Route");
    auto* path = &routeObj.add<puff::RoutePath>();
    auto& builderObj = s.createObject("Builder");
    auto& builder = builderObj.add<CreateSplineFromArena>();
    builder.Spline = path;
    // Makes a platform at the origin with its two markers as children, so the positions passed in
    // are also scene positions.
    auto platform = [&](const char* name, Vec3 in, Vec3 out) {
        auto& o = s.createObject(name);
        auto& p = o.add<PlatformHelper>();
        p.InPoint = &s.createObject("In", &o.transform());
        p.InPoint->transform().setPosition(in);
        p.OutPoint = &s.createObject("Out", &o.transform());
        p.OutPoint->transform().setPosition(out);
        return &p;
    };
    PlatformHelper* a = platform("A", {0, 0, 0}, {0, 0, 4});
    PlatformHelper* b = platform("B", {0, 0, 14}, {0, 0, 18});
    // The order matters: the raised point is computed from the exit of A, so A must be crossed
    // first, and B's own points must follow it. UpDistance and Distance are not set here, so the
    // expected (0, 2, 11) relies on the component's defaults.
    builder.AddControlToHelper(*a);
    builder.AddSecondPoint(*b);
    builder.AddControlToHelper(*b);
    // Stops the test on a wrong count, before the loop asks for points by index.
    ASSERT_EQ(path->pointCount(), 5);
    const Vec3 expected[] = {{0, 0, 0}, {0, 0, 4}, {0, 2, 11}, {0, 0, 14}, {0, 0, 18}};
    for (int i = 0; i < 5; ++i) expectNear(path->pointObject(i)->transform().position(), expected[i]);
    // Index 3 is the entry of B: two points of A and the raised one come before it.
    EXPECT_EQ(b->PointCurent.get(), path->pointObject(3));
    // The builder is left at the exit of B, ready for a further platform.
    expectNear(builder.LastPosition, {0, 0, 18});

    auto& mover = s.createObject("Player").add<MovingController>();
    builder.controller = &mover;
    // Created out of order, so a list in creation order would fail the checks below.
    for (const char* name : {"Arena2", "Arena10", "Arena1"}) s.createObject(name).add<MovingArena>();
    builder.TestSetPoints();
    ASSERT_EQ(mover.Objectives.size(), 3u);
    EXPECT_EQ(mover.Objectives[0]->object().name, "Arena1");
    EXPECT_EQ(mover.Objectives[1]->object().name, "Arena10") << "by text, not by number";
    EXPECT_EQ(mover.Objectives[2]->object().name, "Arena2");
}

// A level with a route that already has a start point, three platforms out of order (one
// inside a parent that moves it) and three arenas, and the builder given.
std::string levelWith(const std::string& builder) {
    return R"({"name": "Level", "children": [
  {"name": "Route", "id": "route", "position": [0, 0, 1], "components": [{"type": "RoutePath"}],
   "children": [{"name": "Start", "position": [0, 0, -1], "components": [{"type": "ControlPoint"}]}]},
  {"name": "Builder", "components": [)" +
           builder + R"(]},
  {"name": "Second", "components": [{"type": "PlatformHelper", "fields": {"CurentNumber": 2, "InPoint": {"ref": "in2"}, "OutPoint": {"ref": "out2"}}}],
   "children": [{"name": "In", "id": "in2", "position": [0, 0, 14]}, {"name": "Out", "id": "out2", "position": [0, 0, 18]}]},
  {"name": "Block", "position": [0, 6, 20], "children": [
    {"name": "Third", "components": [{"type": "PlatformHelper", "fields": {"CurentNumber": 3, "InPoint": {"ref": "in3"}, "OutPoint": {"ref": "out3"}}}],
     "children": [{"name": "In", "id": "in3", "position": [0, -6, 8]}, {"name": "Out", "id": "out3", "position": [0, -6, 12]}]}]},
  {"name": "First", "components": [{"type": "PlatformHelper", "fields": {"CurentNumber": 1, "InPoint": {"ref": "in1"}, "OutPoint": {"ref": "out1"}}}],
   "children": [{"name": "In", "id": "in1", "position": [0, 0, 0]}, {"name": "Out", "id": "out1", "position": [0, 0, 4]}]},
  {"name": "Arena2", "components": [{"type": "MovingArena", "id": "a2"}]},
  {"name": "Arena10", "components": [{"type": "MovingArena"}]},
  {"name": "Arena1", "components": [{"type": "MovingArena", "id": "a1"}]},
  {"template": "templates/level/Player", "id": "player"}
]})";
}

// Turns the route's child positions into level positions by adding the route's own. This is enough
// because the route sits at the root with a position and no rotation or scale. It relies on the
// route being the first child, and on its children all being points.
std::vector<Vec3> pointsOf(const json& level) {
    std::vector<Vec3> out;
    const json& route = level["children"][0];
    const Vec3 origin(route["position"][0], route["position"][1], route["position"][2]);
    for (auto& p : route["children"])
        out.push_back(origin + Vec3(p["position"][0], p["position"][1], p["position"][2]));
    return out;
}

// Platforms are taken by CurentNumber, not by file order. Third gets its place from Block: (0, 6,
// 20) + (0, -6, 8) = (0, 0, 28). Three platforms give six points plus two raised between them,
// eight in all.
TEST(PathBuildTool, TheArenaBuilderReplacesTheStartPointAndFillsTheFollowersList) {
    pathbuild::Result r;
    std::string error;
    ASSERT_TRUE(pathbuild::build("Level.json",
                                 levelWith(R"({"type": "CreateSplineFromArena", "fields": {"Spline": {"ref": "route"},
                                    "UpDistance": 2, "Distance": 3, "controller": {"ref": "player"}}})"),
                                 r, error))
        << error;
    const json level = json::parse(r.text);
    const std::vector<Vec3> got = pointsOf(level);
    const std::vector<Vec3> want = {{0, 0, 0},  {0, 0, 4},  {0, 2, 11}, {0, 0, 14},
                                    {0, 0, 18}, {0, 2, 25}, {0, 0, 28}, {0, 0, 32}};
    ASSERT_EQ(got.size(), want.size()) << r.text;
    for (std::size_t i = 0; i < want.size(); ++i) expectNear(got[i], want[i]);
    EXPECT_EQ(level["children"][0]["children"][0]["name"], "Point1") << "the start point went";
    // The player is a template instance and the last child, so its list is written under
    // "overrides". Arena10 has no id in the level, so the tool gives it one to refer to.
    const json& list = level["children"].back()["overrides"]["MovingController"]["Objectives"];
    EXPECT_EQ(list, json::parse(R"([{"ref": "a1"}, {"ref": "arenaArena10"}, {"ref": "a2"}])"));
    // What it did, line by line: eight points, one removed, an id, the list.
    ASSERT_EQ(r.changes.size(), 11u);
    // Changes 0 to 7 are the points in route order, 8 the removal, 9 the new id and 10 the list.
    // The position shown is in level space; the file holds z = 10, relative to the route at z = 1.
    EXPECT_EQ(r.changes[2], "Route: + Point3 at (0.00, 2.00, 11.00) (raised, before Second)");
    EXPECT_EQ(r.changes[8], "Route: - Start (RemoveFirstPoint)");
    EXPECT_EQ(r.changes[10], "player: MovingController.Objectives = Arena1, Arena10, Arena2");
}

TEST(PathBuildTool, TheRoofBuilderKeepsTheStartPointAndTakesTheSecondRuleDownhill) {
    // The roofs: the second platform 3 m below the first, the builder's platforms all of the file.
    std::string text = levelWith(R"({"type": "CreateSplineFromRoof", "fields": {"Spline": {"ref": "route"},
                                    "UpDistance": 2, "Distance": 3}})");
    const std::string from = R"("name": "In", "id": "in2", "position": [0, 0, 14])";
    // The searched text must match levelWith exactly: if it is not found, replace throws
    // std::out_of_range. Just the entry of Second is lowered; its exit stays at y = 0.
    text.replace(text.find(from), from.size(), R"("name": "In", "id": "in2", "position": [0, -3, 14])");
    pathbuild::Result r;
    std::string error;
    ASSERT_TRUE(pathbuild::build("Roofs.json", text, r, error)) << error;
    const std::vector<Vec3> got = pointsOf(json::parse(r.text));
    ASSERT_EQ(got.size(), 9u);
    expectNear(got[0], {0, 0, 0});  // the start point stays
    // From the exit (0, 0, 4) to the entry (0, -3, 14) is sqrt(109) = 10.44, so the reach is 2.87
    // and the point lands at z = 6.87. A drop of 3 exceeds UpDistance, which selects the second
    // rule.
    const float reach = 3 * 10 / std::sqrt(109.0f);
    expectNear(got[3], {0, 2, 4 + reach});  // forward from the exit of the first
    EXPECT_EQ(r.changes.size(), 8u) << "no arena list without a controller";
}

// Three stages are covered: text that does not parse, a valid level with no builder in it, and a
// builder whose Spline names an unknown id. The last error gives a JSON path, where /children/1 is
// Builder's place in levelWith, so moving that object changes the expected text.
TEST(PathBuildTool, BrokenFilesAreRefusedWithTheFileAndThePlace) {
    pathbuild::Result r;
    std::string error;
    EXPECT_FALSE(pathbuild::build("A.json", "{", r, error));
    EXPECT_NE(error.find("A.json: not valid JSON"), std::string::npos) << error;
    EXPECT_FALSE(pathbuild::build("B.json", levelWith(R"({"type": "RoutePath"})"), r, error));
    EXPECT_NE(error.find("nothing to build"), std::string::npos) << error;
    EXPECT_FALSE(pathbuild::build(
        "C.json", levelWith(R"({"type": "CreateSplineFromArena", "fields": {"Spline": {"ref": "nowhere"}}})"), r,
        error));
    EXPECT_NE(error.find("C.json: at /children/1/components/0/fields/Spline: dangling reference \"nowhere\""),
              std::string::npos)
        << error;
}

}  // namespace
