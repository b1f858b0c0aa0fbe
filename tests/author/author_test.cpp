// The authoring tools on small rigs: colliders copied by object names, body parts made on
// colliders, the finders' counts, and the command printing what it changes and writing only
// when asked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/command.h"
#include "tools/author/author.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Five colliders, four on active objects. Tail's has no fields and Tail has no namesake in the
// target; Ghost is inactive here but active there, so it shows that the reference's own active
// flag counts.
const json kRef = json::parse(R"({"name": "RefRig", "children": [
  {"name": "Hips", "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [0.4, 0.3, 0.2], "isTrigger": true}}],
   "children": [
     {"name": "Head", "components": [{"type": "SphereCollider", "fields": {"center": [0, 0.1, 0], "radius": 0.15}}]},
     {"name": "LeftArm", "components": [{"type": "CapsuleCollider", "fields": {"center": [0.2, 0, 0], "radius": 0.05, "height": 0.5, "direction": 0}}]},
     {"name": "Tail", "components": [{"type": "BoxCollider"}]},
     {"name": "Ghost", "active": false, "components": [{"type": "BoxCollider"}]}
   ]}
]})");

// The inactive Head comes before the active one, so a search that ignored the flag would pick the
// wrong object.
const json kTarget = json::parse(R"({"name": "NewRig", "children": [
  {"name": "Head", "active": false},
  {"name": "Hips", "children": [{"name": "Head", "id": "head"}, {"name": "LeftArm"}, {"name": "Ghost"}]}
]})");

// Walks child indices down from the root: {1, 0} is the first child of the root's second child.
// Every index must exist, since the const lookup does not create missing entries. The result
// points into the given document and lasts only as long as that does.
const json* child(const json& o, std::initializer_list<int> path) {
    const json* at = &o;
    for (int i : path) at = &(*at)["children"][static_cast<std::size_t>(i)];
    return at;
}

TEST(AuthorTools, CollidersGoToTheFirstActiveObjectOfTheSameName) {
    json target = kTarget;
    const author::Report r = author::copyColliders(kRef, target);
    EXPECT_EQ(r.changes, 3) << "Hips, Head, LeftArm; no Tail there, Ghost is inactive in the reference";
    EXPECT_EQ(r.lines.front(), "finded Hips");
    EXPECT_FALSE(child(target, {0})->contains("components")) << "the inactive Head is passed over";
    const json& hips = (*child(target, {1}))["components"][0];
    EXPECT_EQ(hips["type"], "BoxCollider");
    EXPECT_EQ(hips["fields"]["size"], json::parse("[0.4, 0.3, 0.2]"));
    EXPECT_FALSE(hips["fields"].contains("isTrigger")) << "the shape, not the settings";
    const json& head = (*child(target, {1, 0}))["components"][0];
    EXPECT_EQ(head["fields"]["radius"], 0.15);
    const json& arm = (*child(target, {1, 1}))["components"][0];
    EXPECT_EQ(arm["type"], "CapsuleCollider");
    EXPECT_EQ(arm["fields"]["height"], 0.5);
    EXPECT_EQ(arm["fields"]["direction"], 0);
}

TEST(AuthorTools, EveryColliderBecomesABodyPartWithItsController) {
    json rig = kRef;
    const author::Report r = author::setParts(rig);
    EXPECT_EQ(r.changes, 4) << "the four active colliders";
    const json& head = (*child(rig, {0, 0}))["components"];
    // The original collider stays at index 0, followed by the part and then its controller.
    ASSERT_EQ(head.size(), 3u);
    EXPECT_EQ(head[1]["type"], "DamagiablePart");
    EXPECT_EQ(head[2]["type"], "CharacterPartController");
    // The controller refers to the part by id, so the two values must match exactly.
    EXPECT_EQ(head[2]["fields"]["Parts"][0]["ref"], head[1]["id"]);
    EXPECT_EQ((*child(rig, {0, 3}))["components"].size(), 1u) << "inactive objects are left alone";
    // Ids stay unique in the file.
    json again = rig;
    // A second run on a rig that already has parts adds more after the first three components, so
    // index 3 is the first new one. Its id must differ from the part made earlier.
    author::setParts(again);
    EXPECT_NE((*child(again, {0, 0}))["components"][3]["id"], head[1]["id"]);
}

TEST(AuthorTools, FindersCountActiveObjects) {
    EXPECT_EQ(author::findByName(kTarget, "Head").size(), 1u) << "the inactive Head is not found";
    // Hips and Tail; Ghost has a BoxCollider too but is inactive.
    EXPECT_EQ(author::countWithComponent(kRef, "BoxCollider"), 2);
    json withRig = kTarget;
    // Placed on the root itself, to show that the count includes the root and not just its
    // descendants.
    withRig["components"] = json::parse(R"([{"type": "Puppet"}])");
    EXPECT_EQ(author::countWithComponent(withRig, "Puppet"), 1);
}

// Error output is merged into the returned text so that failure messages can be matched as well.
// Only the executable is quoted here; callers quote the paths in their arguments.
std::string run(const std::string& args) {
    return puff::test::runCommand("'" + std::string(AUTHOR_EXECUTABLE) + "' " + args + " 2>&1").out;
}

TEST(AuthorTools, TheCommandPrintsItsChangesAndWritesOnlyWhenAsked) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("puff_author_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path ref = dir / "ref.json", target = dir / "target.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(ref) << kRef.dump();
    std::ofstream(target) << kTarget.dump();
    const std::string dry = run("copy-colliders '" + ref.string() + "' '" + target.string() + "'");
    EXPECT_NE(dry.find("finded LeftArm"), std::string::npos) << dry;
    EXPECT_NE(dry.find("3 change(s); nothing written"), std::string::npos) << dry;
    // Parses the file afresh on each call, so it shows what is on disk at that moment.
    auto load = [&] {
        std::ifstream in(target);
        return json::parse(in);
    };
    // Compares parsed content, so this holds whatever the whitespace in the file.
    EXPECT_EQ(load(), kTarget);
    const std::string wet = run("copy-colliders '" + ref.string() + "' '" + target.string() + "' --write");
    EXPECT_NE(wet.find("3 change(s) written"), std::string::npos) << wet;
    // Index 1 is the active Hips, whose first component is now the collider copied from the
    // reference.
    EXPECT_EQ(load()["children"][1]["components"][0]["type"], "BoxCollider");
    EXPECT_NE(run("find-named '" + target.string() + "' Head").find("Finded 1"), std::string::npos);
    // This file is not created above, so the command has to report that it could not open it.
    EXPECT_NE(run("set-parts '" + (dir / "missing.json").string() + "'").find("cannot open"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
