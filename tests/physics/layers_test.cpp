// The layer table and collision matrix from the settings, and the matrix at work.
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include "platform/core/source_dir.h"

#include "tests/physics/physics_test_support.h"

namespace puff::testing {
namespace {

// The layer table is shared static state. The base fixture resets it before and after each test,
// so a table loaded here doesn't reach the next one.
class LayerSettings : public PhysicsTest {};

// Guards against the settings file and the built-in table drifting apart: the whole matrix is read
// before and after loading the file and must be the same.
TEST_F(LayerSettings, TheShippedSettingsMatchTheBuiltInDefaults) {
    // Built from the source directory, so the test doesn't depend on where it is started.
    std::ifstream in(std::string(PUFF_SOURCE_DIR) + "/assets/settings.json");
    ASSERT_TRUE(in) << "assets/settings.json";
    std::stringstream text;
    text << in.rdbuf();
    auto whole = nlohmann::json::parse(text.str());
    // The matrix flattened row by row, with pair (a, b) at a * kLayerCount + b. It must be read
    // before load, which replaces the table.
    std::vector<bool> before;
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = 0; b < kLayerCount; ++b) before.push_back(Layers::collides(a, b));
    std::string error;
    // load takes text, so the "physics" section is turned back into a string first.
    ASSERT_TRUE(Layers::load(whole["physics"].dump(), "settings.json", error)) << error;
    std::vector<bool> after;
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = 0; b < kLayerCount; ++b) after.push_back(Layers::collides(a, b));
    // This compares the matrix alone; the layer names are checked one by one below.
    EXPECT_EQ(before, after);
    EXPECT_EQ(Layers::number("NoCollision"), 9) << "the layer the hittable hostage is put on";
    EXPECT_EQ(Layers::number("Default"), 0);
    EXPECT_EQ(Layers::number("UI"), 5);
    EXPECT_FALSE(Layers::collides(9, 9));
    EXPECT_FALSE(Layers::collides(9, 0));
    EXPECT_TRUE(Layers::collides(9, Layers::number("Syringe"))) << "hit boxes are touched by flying syringes only";
    EXPECT_TRUE(Layers::collides(Layers::number("Syringe"), 0));
    EXPECT_TRUE(Layers::collides(0, 12));
    // A mask has one bit per layer number: bits 0 and 9 give 1 + 512 = 513.
    EXPECT_EQ(Layers::mask({"Default", "NoCollision"}).bits, (1u << 0) | (1u << 9));
    // An unknown name gives -1, which callers must not use as a layer.
    EXPECT_EQ(Layers::number("nonsense"), -1);
}

// Pairs may mix names, numbers and "*" for every layer. The second load has no "layers" key yet
// still uses "Ghost", so the names of the first load stay in force.
TEST_F(LayerSettings, AMatrixFromSettingsKeepsLayersApart) {
    std::string error;
    ASSERT_TRUE(Layers::load(R"({"layers": {"Default": 0, "Ghost": 20, "NoCollision": 8},
                                 "noCollisions": [["Ghost", "Default"], [8, "*"]]})",
                             "test", error))
        << error;
    EXPECT_EQ(Layers::number("Ghost"), 20);
    EXPECT_EQ(Layers::number("UI"), -1) << "the table is replaced";
    ground();
    SceneObject& ghost = object("ghost", {0, 1, 0});
    ghost.layer = 20;
    sphere(ghost, 0.25f);
    body(ghost);
    ticks(60);
    // The ground box reaches down to -1, so the ghost has left it entirely.
    EXPECT_LT(ghost.transform().position().y, -1) << "fell through the ground";

    // Put back by an exception after the list that took it out.
    ASSERT_TRUE(Layers::load(R"({"noCollisions": [["Ghost", "*"]], "collisions": [["Default", 20]]})", "test", error))
        << error;
    // "noCollisions" first cuts layer 20 off from everything, then "collisions" restores the pair
    // with layer 0.
    EXPECT_TRUE(Layers::collides(20, 0));
    EXPECT_FALSE(Layers::collides(20, 8));
    ghost.transform().setPosition({0, 1, 0});
    // Moving the transform keeps the velocity, so the speed gained in the fall has to be cleared
    // by hand.
    ghost.get<RigidBody>()->setVelocity({0, 0, 0});
    ticks(60);
    EXPECT_NEAR(ghost.transform().position().y, 0.25f, 0.05f) << "a changed matrix applies to live pairs";
}

// A settings text that load must refuse, and a piece of the message that has to point at the
// fault.
struct BadSettings {
    const char* text;
    const char* expected;
};
void PrintTo(const BadSettings& b, std::ostream* os) { *os << b.text; }

class BadLayerSettings : public LayerSettings, public ::testing::WithParamInterface<BadSettings> {};

// A failed load must change nothing. With two names for number 3, the fault shows up only at the
// second name, and by then the first must not have replaced the table.
TEST_P(BadLayerSettings, AreRefusedWithTheKeyAndLeaveTheTableAlone) {
    std::string error;
    EXPECT_FALSE(Layers::load(GetParam().text, "settings.json", error));
    EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    // The default number and pair still hold, so the refused text left no trace in them.
    EXPECT_EQ(Layers::number("NoCollision"), 9);
    EXPECT_FALSE(Layers::collides(9, 0));
}

// Faults are located by a path into the settings, such as layers.A or noCollisions[0], where the
// index counts from zero.
INSTANTIATE_TEST_SUITE_P(Cases, BadLayerSettings,
                         ::testing::Values(BadSettings{"{", "not valid JSON"}, BadSettings{"[]", "expected an object"},
                                           BadSettings{R"({"layers": {"A": 40}})", "layers.A"},
                                           BadSettings{R"({"layers": {"A": 3, "B": 3}})", "already named"},
                                           BadSettings{R"({"noCollisions": [["Default"]]})", "noCollisions[0]"},
                                           BadSettings{R"({"noCollisions": [["Default", "Nowhere"]]})",
                                                       "noCollisions[0]"},
                                           BadSettings{R"({"collisions": [[0, "Nowhere"]]})", "collisions[0]"},
                                           BadSettings{R"({"gravity": [0, "down", 0]})", "gravity"},
                                           BadSettings{R"({"layer": {}})", "unknown setting"}));

}  // namespace
}  // namespace puff::testing
