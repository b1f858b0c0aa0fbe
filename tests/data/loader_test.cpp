// Data files: what a level author writes is built as written, and a broken file is refused
// with the file, the JSON path and what was wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

// Feeds JSON to the data loader, inline or from files, and checks the object trees it builds or
// the errors it reports. Two small types, one a plain struct and one a component, describe their
// fields to the schema, and the loader fills them by those names. Inline text becomes a template
// that tests inspect or instantiate, while scene files go through an Engine that has been given
// the loader. The type registry, asset root, layer names and the switch for keeping parsed files
// are shared by all tests, so the fixture sets the first three before each test and the scratch
// folder restores what it changes.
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
        // The strings are the names data files must use. A range applies to the field declared
        // just before it, so 0 to 1000 limits Rate alone and has to stay directly behind it.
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
    // The events test relies on this default: a copy whose event was not raised must still show a
    // speed of 1.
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
    // Takes an argument where Hit takes none, so the tests cover both kinds of operation: a call
    // to this one without an "arg" in the file is refused.
    void SetSpeed(float v) { Speed = v; }
};
PUFF_DEFINE(Walker, Behaviour)

class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes "type": "Walker" known to the loader; a name that is not registered is refused as
        // an unknown component type.
        TypeRegistry::add(Walker::staticType());
        // An absolute path into the source tree, so names such as templates/Small are found
        // whatever folder the tests are started from.
        data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/tests/fixtures/data");
        // The position in the array is the layer number, so "NoCollision" in a file becomes 8. The
        // other slots stay empty, and a name found in none of them, such as "Lava", is an error.
        std::array<std::string, 32> layers{};
        layers[0] = "Default";
        layers[8] = "NoCollision";
        data::setLayerNames(layers);
    }
    TemplateRef build(const std::string& text, std::string& err) {
        // The text comes from memory; "inline.json" is just the label that error messages have to
        // carry.
        return data::buildTemplate(text, "inline.json", err);
    }
};

TEST_F(DataFiles, BuildsEveryFieldKindAndResolvesReferences) {
    std::string err;
    // The root's component refers to "w2", "head" and "kid", which appear only further down the
    // text, so a reference may name something defined later. The ids name objects as well as
    // components.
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
    // The last two digits of the colour are its alpha: hex 80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(w->Tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(w->Fade.postWrap, WrapMode::Loop);
    // Children keep the order of the file: Head is 0 and Kid is 1.
    SceneObject& kid = root.transform().child(1)->object();
    EXPECT_EQ(w->Buddy.get(), kid.get<Walker>());
    EXPECT_EQ(w->Head.get(), &root.transform().child(0)->object());
    ASSERT_EQ(w->Route.size(), 1u);
    EXPECT_EQ(w->Route[0].Target.get(), w->Head.get());
    ASSERT_EQ(w->Friends.size(), 2u);
    EXPECT_EQ(w->Friends[1].get(), kid.get<Walker>()) << "an object id stands for its component of the wanted type";
    ASSERT_TRUE(w->Spawn);
    // One listener calls an operation of a Walker with a number, the other calls SetActive on a
    // plain object with a bool.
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
    // Both copies come from the same template, so any reference still pointing into the template
    // or into the other copy would show up below.
    SceneObject& a = engine.scene().instantiate(*t);
    SceneObject& b = engine.scene().instantiate(*t);
    auto* wa = a.get<Walker>();
    auto* kidA = a.transform().child(0)->object().get<Walker>();
    EXPECT_EQ(wa->Buddy.get(), kidA);
    EXPECT_NE(b.get<Walker>()->Buddy.get(), kidA);
    // Raised on the first copy only: its own child goes from 1 to 9, and the second copy's child
    // must stay at 1.
    wa->OnDone.raise();
    EXPECT_FLOAT_EQ(kidA->Speed, 9);
    EXPECT_FLOAT_EQ(b.transform().child(0)->object().get<Walker>()->Speed, 1);
}

TEST_F(DataFiles, NestedTemplateWithOverrides) {
    std::string err;
    // An override is keyed by component type for the nested template's root, or by child name and
    // type for an object below it, as in "Eye:Walker". Only A has overrides, so B shows what the
    // template itself holds.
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
    // The 2 comes from the template, since Walker's own default is 1. It also shows that A's
    // override did not change the template that B is built from.
    EXPECT_FLOAT_EQ(b.get<Walker>()->Speed, 2);
    EXPECT_EQ(a.transform().child(0)->object().get<Walker>()->Lives, 1);
    EXPECT_EQ(b.transform().child(0)->object().get<Walker>()->Lives, 3);
}

struct BadCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* label;
    const char* json;
    // The place in the document as a JSON path, where list items are counted from 0:
    // /components/0/fields/Speed is a field of the first component.
    const char* path;
    // A part of the message, not all of it, so the wording around it can change without breaking
    // the case.
    const char* what;
};

// Inherits the fixture, so each case starts with Walker registered and the layer names set.
class BadFiles : public DataFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFiles, AreRefusedWithFilePathAndReason) {
    std::string err;
    auto t = build(GetParam().json, err);
    EXPECT_FALSE(t);
    // File, path and reason are looked for separately, so their order in the message is not
    // tested.
    EXPECT_NE(err.find("inline.json"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().path), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().what), std::string::npos) << err;
}

// Several numbers are picked because a narrowing cast would hide them: 4294967301 is 2^32 + 5 and
// would wrap to 5 lives, and layer 4294967296 would wrap to 0, the valid "Default". 3e38 fits in a
// float but is still refused, so the bound is tighter than the type's. A curve given as a bare
// list is reported under /keys, as if written in the long form. An event argument is range checked
// even for Hit, which takes none.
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
        // Closes whatever the opener opened: "[" needs "]", an opener ending in a bracket needs
        // "]}", and the bare object needs "}". The text is therefore well formed, and depth is the
        // only thing wrong with its syntax.
        const std::string close = o == "[" ? "]" : (o.back() == '[' ? "]}" : "}");
        std::string text;
        for (int i = 0; i < 20000; ++i) text += o;
        text += "{}";
        for (int i = 0; i < 20000; ++i) text += close;
        std::string err;
        EXPECT_FALSE(build(text, err));
        EXPECT_NE(err.find("inline.json: at /"), std::string::npos) << err.substr(0, 200);
        EXPECT_NE(err.find("nesting deeper than 64 levels"), std::string::npos) << err.substr(0, 200);
        // Each child list adds two levels, so the limit is reached after 32 of them. Written out
        // in full, 32 times "/children/0" would already take 352 characters.
        EXPECT_LT(err.size(), 200u) << "the path is cut short";
    }
    // Within the limit a tree builds.
    std::string text;
    // Twenty objects with a list each, plus the innermost object, make 41 levels, under the limit
    // of 64.
    for (int i = 0; i < 20; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < 20; ++i) text += "]}";
    std::string err;
    EXPECT_TRUE(build(text, err)) << err;
}

TEST_F(DataFiles, ANonRegularFileIsRefusedWithoutBlockingOnIt) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("puff-data-" + std::to_string(::getpid()));
    // A folder with the name of a data file, so the name alone cannot tell them apart.
    fs::create_directories(dir / "Level3.json");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever
    // and hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    struct Cleanup {
        fs::path p;
        // Removes the folder on every way out of the test from here on, including an ASSERT that
        // returns early.
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{dir};
    // Reading /dev/zero never reaches an end, so the kind of file has to be checked before its
    // contents are read. The absent file shows that a missing path gets a message of its own.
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
        // Searching backwards from position 0 can match only at the start, so this means "begins
        // with the file name". The later tests use the same idiom.
        EXPECT_EQ(problems[0].rfind(file + ": ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(what), std::string::npos) << problems[0];
    }
}

TEST_F(DataFiles, SceneFileLoadsEveryRootAsOneBatch) {
    Engine engine({.scenes = {"scenes/Two"}});
    // Has to come before loadScene, because this is what connects the engine to the JSON loader.
    // The 0 passed to loadScene is the index into the scenes list above.
    engine.setSceneLoader(data::loadSceneFile);
    std::string err;
    ASSERT_TRUE(engine.loadScene(0, &err)) << err;
    // The roots are expected in the order of the file, since the check below tells them apart by
    // index.
    auto roots = engine.scene().roots();
    ASSERT_EQ(roots.size(), 2u);
    // The first root's walker points at the second root's walker across trees.
    EXPECT_EQ(roots[0]->get<Walker>()->Buddy.get(), roots[1]->get<Walker>());
}

TEST_F(DataFiles, NestingIsCountedOutsideStringsOnly) {
    // Wraps the inner text in n lists: nest(2) gives [[1]].
    const auto nest = [](int n, const std::string& inner = "1") {
        return std::string(static_cast<std::size_t>(n), '[') + inner + std::string(static_cast<std::size_t>(n), ']');
    };
    // The first two rows sit on either side of the limit. In the last three the outer list adds a
    // level of its own: around 64 lists it makes 65 and is refused, around 63 it makes 64 and
    // passes. A scan that misread the backslashes would take the string as still open and not
    // count the brackets after it.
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
        // Calls the parser directly, so bare lists will do here; the text need not describe an
        // object.
        EXPECT_EQ(parseJsonText(c.text, "nest.json", out, err), c.ok) << c.text.substr(0, 80) << "\n" << err;
        if (!c.ok) {
            EXPECT_NE(err.find("nest.json: at /"), std::string::npos) << err;
            EXPECT_NE(err.find("nesting deeper than 64 levels"), std::string::npos) << err;
        }
    }
}

// A folder of data files the test writes, edits and removes.
struct ScratchAssets {
    fs::path dir = fs::temp_directory_path() / ("puff-data-kept-" + std::to_string(::getpid()));
    // Also makes the scenes folder, because write() opens a file but creates no folders.
    ScratchAssets() { fs::create_directories(dir / "scenes"); }
    ~ScratchAssets() {
        // The asset root and the keeping of parsed files outlive this object. The fixture sets the
        // root again before each test but not the keeping, so without this a later test could run
        // with it still on.
        data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/tests/fixtures/data");
        data::keepParsedFiles(false);
        // Ignores a failed removal, since an exception must not leave a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        // The stream is a temporary, destroyed at the end of the statement, so the text has been
        // handed to the file system before the path is returned.
        std::ofstream(p, std::ios::trunc) << text;
        return p.string();
    }
    // The same bytes count, a later modification time: only the stamp tells it changed.
    void touchLater(const std::string& file) const {
        // Moves the file's own stamp forward instead of waiting, so the change shows even where
        // file times are coarse.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    }
};

// A scene of two walkers, the first one's buddy the second; `speed` must be one digit.
std::string twoWalkers(int speed) {
    // With one digit, twoWalkers(2) and twoWalkers(3) have the same length, which the same-size
    // edit depends on. The first root refers to an id in the second, so the wiring across roots is
    // tested too.
    return R"({"objects": [
  {"name": "First", "components": [{"type": "Walker", "fields": {"Speed": )" +
           std::to_string(speed) + R"(, "Buddy": {"ref": "second"}}}]},
  {"name": "Second", "components": [{"type": "Walker", "id": "second"}]}
]})";
}

TEST_F(DataFiles, AKeptSceneIsInstantiatedAgainUntilItsFileChanges) {
    ScratchAssets assets;
    const std::string file = assets.write("scenes/S.json", twoWalkers(2));
    // Replaces the fixture's asset root, so "scenes/S" now means the scratch file. The scratch
    // object puts the old root back when the test ends.
    data::setAssetRoot(assets.dir.string());
    Engine engine({.scenes = {"scenes/S"}});
    engine.setSceneLoader(data::loadSceneFile);
    // The speed the first walker has after a load, its buddy checked to be this load's second.
    const auto load = [&]() -> float {
        std::string err;
        if (!engine.loadScene(0, &err)) {
            ADD_FAILURE() << err;
            return -1;
        }
        auto roots = engine.scene().roots();
        if (roots.size() != 2u) {
            ADD_FAILURE() << roots.size() << " roots";
            return -1;
        }
        EXPECT_EQ(roots[0]->name, "First");
        // Checked on every load: a scene that was reused but still wired to the previous load's
        // objects would fail here.
        EXPECT_EQ(roots[0]->get<Walker>()->Buddy.get(), roots[1]->get<Walker>());
        return roots[0]->get<Walker>()->Speed;
    };
    EXPECT_EQ(load(), 2);
    EXPECT_EQ(load(), 2);  // the kept scene, wired to its new copies
    assets.write("scenes/S.json", twoWalkers(3));
    // Without this the rewrite could leave both the size and the stamp as they were, and the edit
    // could not be noticed.
    assets.touchLater(file);
    EXPECT_EQ(load(), 3) << "an edit of the same size";
    // Same speed, two bytes longer. The next edit ends in one newline instead of two, so its size
    // differs again and no later stamp is needed.
    assets.write("scenes/S.json", twoWalkers(3) + "\n\n");
    EXPECT_EQ(load(), 3);
    assets.write("scenes/S.json", twoWalkers(4) + "\n");
    EXPECT_EQ(load(), 4) << "an edit of another size";
    // A broken file is refused, naming it, and is not hidden by the scene kept before...
    assets.write("scenes/S.json", R"({"objects": [{"name": )");
    std::string err;
    EXPECT_FALSE(engine.loadScene(0, &err));
    EXPECT_EQ(err.rfind(file + ": not valid JSON", 0), 0u) << err;
    // Asks again without touching the file, so the first failure must not have been stored as a
    // usable scene.
    EXPECT_FALSE(engine.loadScene(0, &err)) << "refused again, not kept";
    // ...and once fixed, it is read again.
    assets.write("scenes/S.json", twoWalkers(5));
    EXPECT_EQ(load(), 5);
    // A scene kept from the last good load must not stand in for a file that is gone.
    fs::remove(file);
    EXPECT_FALSE(engine.loadScene(0, &err));
    EXPECT_NE(err.find(file + ": cannot open file"), std::string::npos) << err;
}

TEST_F(DataFiles, KeptParsedFilesAreParsedAgainWhenTheyChange) {
    ScratchAssets assets;
    const std::string file = assets.write("a.json", R"({"v": 1})");
    std::string err;
    // Keeping off (the game): a fresh tree each time.
    auto off = data::parsedFile(file, err);
    ASSERT_TRUE(off) << err;
    // Compares the handles, not the contents: both trees hold the same values, but with keeping
    // off they must be two separate trees.
    EXPECT_NE(data::parsedFile(file, err), off);
    data::keepParsedFiles(true);
    auto first = data::parsedFile(file, err);
    ASSERT_TRUE(first) << err;
    EXPECT_EQ(data::parsedFile(file, err), first) << "kept";
    // The rows run in order on one file, so each is an edit of the text the row before it left. A
    // row needs the later stamp where its size alone would not show the change, as from {"v": 1}
    // to {"v": 2}.
    const struct {
        const char* text;
        bool touch;  // a later modification time besides the new text
        int v;       // 0: refused
    } edits[] = {
        {R"({"v": 2})", true, 2},     // the same size
        {R"({"v": 33})", false, 33},  // another size
        {R"({"v": )", false, 0},      // broken...
        {R"({"v": 4})", true, 4},     // ...and fixed: not hidden by the failure
    };
    for (const auto& e : edits) {
        assets.write("a.json", e.text);
        if (e.touch) assets.touchLater(file);
        auto doc = data::parsedFile(file, err);
        // Zero marks a row that must be refused, so no valid row can use 0 as its value.
        if (!e.v) {
            EXPECT_FALSE(doc) << e.text;
            EXPECT_EQ(err.rfind(file + ": not valid JSON", 0), 0u) << err;
            continue;
        }
        ASSERT_TRUE(doc) << e.text << ": " << err;
        EXPECT_EQ((*doc)["v"], e.v) << e.text;
        // The changed file was parsed once and is kept from then on: asking again gives the same
        // tree, not an equal one.
        EXPECT_EQ(data::parsedFile(file, err), doc) << "kept again: " << e.text;
    }
    // Clearing while keeping is still on must leave the file readable; the check asks only for a
    // tree, not for a new one.
    data::clearTemplateCache();
    EXPECT_NE(data::parsedFile(file, err), nullptr);
}

TEST_F(DataFiles, CatalogueLoadsOnAWorkerAndReportsMissingNames) {
    auto h = data::Catalogue::loadAsync("Level1");
    // Spins until the worker is finished, because the outcome and the result are read only after
    // done() is true.
    while (!h.done()) {
    }
    ASSERT_TRUE(h.ok()) << h.error();
    EXPECT_EQ(h.result()->root().name, "Level");
    auto missing = data::Catalogue::loadAsync("Level99");
    while (!missing.done()) {
    }
    // The failure arrives through the handle and not as an exception, and the message has to name
    // the file that was looked for.
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("Level99.json"), std::string::npos);
}

}  // namespace
