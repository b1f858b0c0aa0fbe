// Data files: what a level author writes is built as written, and a broken file is refused
// with the file, the JSON path and what was wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include "platform/core/source_dir.h"

#include "platform/core/engine.h"
#include "platform/core/json_file.h"
#include "platform/core/value_type.h"
#include "platform/data/assets.h"
#include "platform/data/catalogue.h"

using namespace puff;
namespace fs = std::filesystem;

namespace {

struct Waypoint {
    PUFF_STRUCT(Waypoint)
    static void describe(Schema<Waypoint>& s) { s.field("Target", &Waypoint::Target).field("Wait", &Waypoint::Wait); }
    Ref<SceneObject> Target;
    float Wait = 0;
};
PUFF_DEFINE(Waypoint, void)

class Walker : public Behaviour {
    PUFF_TYPE(Walker)
public:
    static void describe(Schema<Walker>& s) {
        s.field("Speed", &Walker::Speed)
            .field("Lives", &Walker::Lives)
            .field("Angry", &Walker::Angry)
            .field("Title", &Walker::Title)
            .field("Offset", &Walker::Offset)
            .field("Tint", &Walker::Tint)
            .field("Fade", &Walker::Fade)
            .field("Buddy", &Walker::Buddy)
            .field("Head", &Walker::Head)
            .field("Route", &Walker::Route)
            .field("Friends", &Walker::Friends)
            .field("Spawn", &Walker::Spawn)
            .field("OnDone", &Walker::OnDone)
            .field("Rate", &Walker::Rate)
            .range(0, 1000)
            .op("Hit", &Walker::Hit)
            .op("SetSpeed", &Walker::SetSpeed);
    }
    float Speed = 1;
    int Lives = 3;
    bool Angry = false;
    std::string Title;
    Vec3 Offset{0};
    Color Tint;
    AnimCurve Fade;
    Ref<Walker> Buddy;
    Ref<SceneObject> Head;
    std::vector<Waypoint> Route;
    std::vector<Ref<Walker>> Friends;
    TemplateRef Spawn;
    Event OnDone;
    float Rate = 0;
    int hits = 0;
    void Hit() { ++hits; }
    void SetSpeed(float v) { Speed = v; }
};
PUFF_DEFINE(Walker, Behaviour)

class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::add(Walker::staticType());
        data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/tests/fixtures/data");
        std::array<std::string, 32> layers{};
        layers[0] = "Default";
        layers[8] = "NoCollision";
        data::setLayerNames(layers);
    }
    TemplateRef build(const std::string& text, std::string& err) {
        return data::buildTemplate(text, "inline.json", err);
    }
};

TEST_F(DataFiles, BuildsEveryFieldKindAndResolvesReferences) {
    std::string err;
    auto t = build(R"({"name": "Root", "layer": "NoCollision", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [{"type": "Walker", "id": "w1", "fields": {
        "Speed": 2.5, "Lives": 7, "Angry": true, "Title": "boss", "Offset": [0, 1, 0], "Tint": "#FF000080",
        "Fade": {"keys": [[0, 0], [1, 1, 1, 1]], "post": "loop"},
        "Buddy": {"ref": "w2"}, "Head": {"ref": "head"},
        "Route": [{"Target": {"ref": "head"}, "Wait": 0.5}],
        "Friends": [{"ref": "w2"}, {"ref": "kid"}],
        "Spawn": {"asset": "templates/Small"},
        "OnDone": [{"target": "w2", "call": "SetSpeed", "arg": 9}, {"target": "head", "call": "SetActive", "arg": false}]}}],
      "children": [{"name": "Head", "id": "head"},
                   {"name": "Kid", "id": "kid", "components": [{"type": "Walker", "id": "w2"}]}]})",
                   err);
    ASSERT_TRUE(t) << err;
    SceneObject& root = t->root();
    EXPECT_EQ(root.layer, 8);
    EXPECT_FLOAT_EQ(root.transform().localPosition().y, 2);
    auto* w = root.get<Walker>();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->Speed, 2.5f);
    EXPECT_EQ(w->Lives, 7);
    EXPECT_TRUE(w->Angry);
    EXPECT_EQ(w->Title, "boss");
    EXPECT_NEAR(w->Tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(w->Fade.postWrap, WrapMode::Loop);
    SceneObject& kid = root.transform().child(1)->object();
    EXPECT_EQ(w->Buddy.get(), kid.get<Walker>());
    EXPECT_EQ(w->Head.get(), &root.transform().child(0)->object());
    ASSERT_EQ(w->Route.size(), 1u);
    EXPECT_EQ(w->Route[0].Target.get(), w->Head.get());
    ASSERT_EQ(w->Friends.size(), 2u);
    EXPECT_EQ(w->Friends[1].get(), kid.get<Walker>()) << "an object id stands for its component of the wanted type";
    ASSERT_TRUE(w->Spawn);
    EXPECT_EQ(w->OnDone.persistent.size(), 2u);
}

TEST_F(DataFiles, InstantiatedCopiesAreWiredToThemselvesAndRunTheirEvents) {
    std::string err;
    auto t = build(R"({"name": "Root", "components": [{"type": "Walker", "fields": {
        "Buddy": {"ref": "w2"}, "OnDone": [{"target": "w2", "call": "SetSpeed", "arg": 9}]}}],
      "children": [{"name": "Kid", "components": [{"type": "Walker", "id": "w2"}]}]})",
                   err);
    ASSERT_TRUE(t) << err;
    Engine engine;
    SceneObject& a = engine.scene().instantiate(*t);
    SceneObject& b = engine.scene().instantiate(*t);
    auto* wa = a.get<Walker>();
    auto* kidA = a.transform().child(0)->object().get<Walker>();
    EXPECT_EQ(wa->Buddy.get(), kidA);
    EXPECT_NE(b.get<Walker>()->Buddy.get(), kidA);
    wa->OnDone.raise();
    EXPECT_FLOAT_EQ(kidA->Speed, 9);
    EXPECT_FLOAT_EQ(b.transform().child(0)->object().get<Walker>()->Speed, 1);
}

TEST_F(DataFiles, NestedTemplateWithOverrides) {
    std::string err;
    auto t = build(R"({"name": "Level", "children": [
        {"template": "templates/Small", "name": "A", "position": [5, 0, 0], "overrides": {"Walker": {"Speed": 4}, "Eye:Walker": {"Lives": 1}}},
        {"template": "templates/Small", "name": "B"}]})",
                   err);
    ASSERT_TRUE(t) << err;
    SceneObject& a = t->root().transform().child(0)->object();
    SceneObject& b = t->root().transform().child(1)->object();
    EXPECT_EQ(a.name, "A");
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 5);
    EXPECT_FLOAT_EQ(a.get<Walker>()->Speed, 4);
    EXPECT_FLOAT_EQ(b.get<Walker>()->Speed, 2);
    EXPECT_EQ(a.transform().child(0)->object().get<Walker>()->Lives, 1);
    EXPECT_EQ(b.transform().child(0)->object().get<Walker>()->Lives, 3);
}

struct BadCase {
    const char* label;
    const char* json;
    const char* path;
    const char* what;
};

class BadFiles : public DataFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFiles, AreRefusedWithFilePathAndReason) {
    std::string err;
    auto t = build(GetParam().json, err);
    EXPECT_FALSE(t);
    EXPECT_NE(err.find("inline.json"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().path), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().what), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Loader, BadFiles,
    ::testing::Values(
        BadCase{"badjson", R"({"name": )", "inline.json", "not valid JSON"},
        BadCase{"unknownType", R"({"components": [{"type": "Nope"}]})", "/components/0/type",
                "unknown component type \"Nope\""},
        BadCase{"unknownField", R"({"components": [{"type": "Walker", "fields": {"Sped": 1}}]})",
                "/components/0/fields/Sped", "unknown field \"Sped\""},
        BadCase{"wrongType", R"({"components": [{"type": "Walker", "fields": {"Speed": "fast"}}]})",
                "/components/0/fields/Speed", "expected a number, got a string"},
        BadCase{"intGotFloat", R"({"components": [{"type": "Walker", "fields": {"Lives": 1.5}}]})",
                "/components/0/fields/Lives", "expected an integer"},
        BadCase{"dangling", R"({"components": [{"type": "Walker", "fields": {"Buddy": {"ref": "ghost"}}}]})",
                "/components/0/fields/Buddy", "dangling reference \"ghost\""},
        BadCase{
            "wrongRefType",
            R"({"id": "me", "children": [{"id": "plain"}], "components": [{"type": "Walker", "fields": {"Buddy": {"ref": "plain"}}}]})",
            "/components/0/fields/Buddy", "is not a Walker"},
        BadCase{
            "badOperation",
            R"({"components": [{"type": "Walker", "id": "w", "fields": {"OnDone": [{"target": "w", "call": "Jump"}]}}]})",
            "/components/0/fields/OnDone/0/call", "Walker has no operation \"Jump\""},
        BadCase{
            "missingArg",
            R"({"components": [{"type": "Walker", "id": "w", "fields": {"OnDone": [{"target": "w", "call": "SetSpeed"}]}}]})",
            "/components/0/fields/OnDone/0", "needs an \"arg\""},
        BadCase{"badVector", R"({"position": [1, 2]})", "/position", "list of 3 numbers"},
        BadCase{"badLayer", R"({"layer": "Lava"})", "/layer", "layer name"},
        BadCase{"duplicateId", R"({"id": "x", "children": [{"id": "x"}]})", "/children/0/id", "used twice"},
        BadCase{"unknownKey", R"({"nmae": "typo"})", "/nmae", "unknown key"},
        BadCase{"missingTemplate", R"({"children": [{"template": "templates/Missing"}]})", "/children/0/template",
                "cannot open file"},
        BadCase{"selfTemplate", R"({"children": [{"template": "templates/Loop"}]})", "/children/0/template",
                "contains itself"},
        // Numbers: beyond double range, past an int, past the float bound, outside a field's range.
        BadCase{"beyondDouble", R"({"components": [{"type": "Walker", "fields": {"Speed": 1e400}}]})",
                "/components/0/fields/Speed", "number overflow"},
        BadCase{"beyondDoubleInList", R"({"position": [1, -1e999, 3]})", "/position/1", "number overflow"},
        BadCase{"intWraps", R"({"components": [{"type": "Walker", "fields": {"Lives": 4294967301}}]})",
                "/components/0/fields/Lives", "out of range"},
        BadCase{"intBelow", R"({"components": [{"type": "Walker", "fields": {"Lives": -2147483649}}]})",
                "/components/0/fields/Lives", "out of range"},
        BadCase{"hugeFloatIntoInt", R"({"components": [{"type": "Walker", "fields": {"Lives": 1e300}}]})",
                "/components/0/fields/Lives", "out of range"},
        BadCase{"floatPastBound", R"({"components": [{"type": "Walker", "fields": {"Speed": 3e38}}]})",
                "/components/0/fields/Speed", "out of range"},
        BadCase{"vectorPastBound", R"({"components": [{"type": "Walker", "fields": {"Offset": [0, 1e20, 0]}}]})",
                "/components/0/fields/Offset/1", "out of range"},
        BadCase{"outsideFieldRange", R"({"components": [{"type": "Walker", "fields": {"Rate": 5000}}]})",
                "/components/0/fields/Rate", "out of range (0 to 1000)"},
        BadCase{"curveKeyPastBound", R"({"components": [{"type": "Walker", "fields": {"Fade": [[0, 1e30]]}}]})",
                "/components/0/fields/Fade/keys/0/1", "out of range"},
        BadCase{"hugeLayer", R"({"layer": 4294967296})", "/layer", "layer number"},
        BadCase{
            "hugeEventArg",
            R"({"components": [{"type": "Walker", "id": "w", "fields": {"OnDone": [{"target": "w", "call": "Hit", "arg": 99999999999}]}}]})",
            "/components/0/fields/OnDone/0/arg", "out of range"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DataFiles, DeepNestingIsRefusedBeforeAnythingRecursesIntoIt) {
    // Deep enough to overflow the stack of a loader that recursed into it.
    for (const char* open : {R"({"children": [)", "[", R"({"a": )"}) {
        const std::string o = open;
        const std::string close = o == "[" ? "]" : (o.back() == '[' ? "]}" : "}");
        std::string text;
        for (int i = 0; i < 20000; ++i) text += o;
        text += "{}";
        for (int i = 0; i < 20000; ++i) text += close;
        std::string err;
        EXPECT_FALSE(build(text, err));
        EXPECT_NE(err.find("inline.json: at /"), std::string::npos) << err.substr(0, 200);
        EXPECT_NE(err.find("nesting deeper than 64 levels"), std::string::npos) << err.substr(0, 200);
        EXPECT_LT(err.size(), 200u) << "the path is cut short";
    }
    // Within the limit a tree builds.
    std::string text;
    for (int i = 0; i < 20; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < 20; ++i) text += "]}";
    std::string err;
    EXPECT_TRUE(build(text, err)) << err;
}

TEST_F(DataFiles, ANonRegularFileIsRefusedWithoutBlockingOnIt) {
    const fs::path dir = fs::temp_directory_path() / ("puff-data-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Level3.json");
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{dir};
    const std::pair<std::string, const char*> cases[] = {
        {(dir / "Level3.json").string(), "is a folder"},
        {(dir / "pipe.json").string(), "is a pipe"},
        {"/dev/zero", "is a device"},
        {(dir / "absent.json").string(), "cannot open file"},
    };
    for (const auto& [file, what] : cases) {
        std::vector<std::string> problems;
        EXPECT_FALSE(data::validateFile(file, problems)) << file;
        ASSERT_EQ(problems.size(), 1u) << file;
        EXPECT_EQ(problems[0].rfind(file + ": ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(what), std::string::npos) << problems[0];
    }
}

TEST_F(DataFiles, SceneFileLoadsEveryRootAsOneBatch) {
    Engine engine({.scenes = {"scenes/Two"}});
    engine.setSceneLoader(data::loadSceneFile);
    std::string err;
    ASSERT_TRUE(engine.loadScene(0, &err)) << err;
    auto roots = engine.scene().roots();
    ASSERT_EQ(roots.size(), 2u);
    // The first root's walker points at the second root's walker across trees.
    EXPECT_EQ(roots[0]->get<Walker>()->Buddy.get(), roots[1]->get<Walker>());
}

TEST_F(DataFiles, NestingIsCountedOutsideStringsOnly) {
    const auto nest = [](int n, const std::string& inner = "1") {
        return std::string(static_cast<std::size_t>(n), '[') + inner + std::string(static_cast<std::size_t>(n), ']');
    };
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {nest(kMaxJsonDepth), true},
        {nest(kMaxJsonDepth + 1), false},
        // Brackets and escaped quotes inside strings are no nesting...
        {R"({"a": "[[[[{{{{\"[[[[", "b": [")" + std::string(100, '[') + R"("]})", true},
        // ...and strings ending in an escaped backslash, or holding an escaped quote, hide
        // none that follow.
        {R"(["\\", )" + nest(kMaxJsonDepth) + "]", false},
        {R"(["\"", )" + nest(kMaxJsonDepth) + "]", false},
        {R"(["\\\"", )" + nest(kMaxJsonDepth - 1) + "]", true},
    };
    for (const auto& c : cases) {
        nlohmann::json out;
        std::string err;
        EXPECT_EQ(parseJsonText(c.text, "nest.json", out, err), c.ok) << c.text.substr(0, 80) << "\n" << err;
        if (!c.ok) {
            EXPECT_NE(err.find("nest.json: at /"), std::string::npos) << err;
            EXPECT_NE(err.find("nesting deeper than 64 levels"), std::string::npos) << err;
        }
    }
}

TEST_F(DataFiles, CatalogueLoadsOnAWorkerAndReportsMissingNames) {
    auto h = data::Catalogue::loadAsync("Level1");
    while (!h.done()) {
    }
    ASSERT_TRUE(h.ok()) << h.error();
    EXPECT_EQ(h.result()->root().name, "Level");
    auto missing = data::Catalogue::loadAsync("Level99");
    while (!missing.done()) {
    }
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("Level99.json"), std::string::npos);
}

}  // namespace
