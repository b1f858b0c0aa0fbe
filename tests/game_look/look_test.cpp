// The look of a level: a colour scheme over marked objects, the sky and shared materials;
// blending gradients; the small helpers that follow a game value or a delay.
#include <gtest/gtest.h>

#include <memory>

#include "game/enemies/EnemyPartVisualInflare.h"
#include "game/enemies/EnemyVisualMultipleInflare.h"
#include "game/look/ColorSchemeData.h"
#include "game/look/RuntimeHelpers.h"
#include "game/look/UtilGradient.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/render/global_shader.h"
#include "platform/render/material_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sky_gradient.h"

using namespace puff;

// Stands in for the finish target: the fields its schema gives the look helpers.
class FakeFinish final : public Behaviour {
    PUFF_TYPE(FakeFinish)
public:
    // The look helpers hold their finish as a plain Behaviour, so they reach these values through
    // the field names registered in describe. Renaming one there would make this object look like
    // a target without a fill.
    float MaxHealth = 100;
    float CurentSlowHealth = 100;
    bool IsAlive = true;
    static void describe(Schema<FakeFinish>& s) {
        s.field("MaxHealth", &FakeFinish::MaxHealth)
            .field("CurentSlowHealth", &FakeFinish::CurentSlowHealth)
            .field("IsAlive", &FakeFinish::IsAlive);
    }
};
PUFF_DEFINE(FakeFinish, Behaviour)

namespace {

// Unpacks 0xRRGGBB into channels from 0 to 1 with full alpha: in 0x336699 the red byte is 51, and
// 51 / 255 = 0.2, followed by 0.4 and 0.6.
Color hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1}; }

class Look : public ::testing::Test {
protected:
    void SetUp() override {
        MaterialLibrary::clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes first, so that none of its renderers is left when the material library
        // is emptied. The library and the global shader values are static and outlive the engine;
        // uncleared, they would carry over into the next test.
        engine.reset();
        MaterialLibrary::clear();
        GlobalShader::reset();
    }
    Scene& scene() { return engine->scene(); }
    MeshRenderer& renderer(const char* name, Transform* parent = nullptr, const char* material = "") {
        auto& r = scene().createObject(name, parent).add<MeshRenderer>();
        r.material = material;
        r.color = hex(0x112233);
        return r;
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(Look, SchemeGoesOnMarkedObjectsTheSkyAndListedMaterials) {
    for (bool onPlay : {true, false}) {
        SCOPED_TRACE(onPlay);
        // Each round gets its own engine and an empty library; otherwise the Ground and Road
        // colours applied in the first round could already be there in the second.
        engine = std::make_unique<Engine>();
        MaterialLibrary::clear();
        auto& house = scene().createObject("House");
        // The marker sits on the parent, and the scheme has to reach the renderers below it.
        // NoRenderer further down carries the marker with nothing to paint, which must be
        // tolerated.
        house.add<ColorSetterMaterial>();
        MeshRenderer& walls = renderer("Walls", &house.transform());
        MeshRenderer& hidden = renderer("Hidden", &house.transform());
        hidden.object().setActive(false);
        auto& bare = scene().createObject("NoRenderer");
        bare.add<ColorSetterMaterial>();
        MeshRenderer& other = renderer("Tree");
        MeshRenderer& ground = renderer("Ground", nullptr, "Ground");
        MeshRenderer& road = renderer("Road", nullptr, "Road");
        const MaterialRef treeBefore = other.sharedMaterial();
        auto& sky = scene().createObject("Camera").add<SkyGradient>();
        const Gradient skyBefore = sky.gradient();

        auto& holder = scene().createObject("dusk");
        auto& data = holder.add<ColorSchemeData>();
        data.CameraGradient.keys = {{0, hex(0xffd9a8)}, {1, hex(0x6d70cf)}};
        data.BGHouseMat.material = "HouseWalls-dusk";
        data.BGHouseMat.color = hex(0xf6c3b5);
        data.MaterialsRuntime = {{"Ground", hex(0x86c77a)}, {"Road", hex(0xf2dcc6)}};
        auto& setter = holder.add<ColorSchemeSetter>();
        setter.SetOnPlay = onPlay;
        setter.curentData = Ref<ColorSchemeData>(&data);
        // With SetOnPlay this frame applies the scheme, so the data has to be filled in before it.
        // Without SetOnPlay the frame must leave sky and walls as they were until Set is called.
        engine->runFrames(1);
        if (!onPlay) {
            EXPECT_EQ(sky.gradient(), skyBefore) << "nothing changes before Set";
            EXPECT_NE(walls.sharedMaterial()->name, "HouseWalls-dusk");
            setter.Set();
        }
        ASSERT_TRUE(walls.sharedMaterial());
        EXPECT_EQ(walls.sharedMaterial()->name, "HouseWalls-dusk");
        EXPECT_EQ(walls.sharedMaterial()->color, hex(0xf6c3b5).vec());
        EXPECT_NE(hidden.sharedMaterial()->name, "HouseWalls-dusk") << "only the active hierarchy";
        EXPECT_EQ(other.sharedMaterial(), treeBefore) << "unmarked objects keep theirs";
        EXPECT_EQ(sky.gradient(), data.CameraGradient);
        EXPECT_EQ(ground.sharedMaterial()->color, hex(0x86c77a).vec());
        EXPECT_EQ(road.sharedMaterial()->color, hex(0xf2dcc6).vec());
        EXPECT_EQ(MaterialLibrary::find("Road"), road.sharedMaterial()) << "shared: every user changes";
    }
}

TEST_F(Look, FinishHelpersFollowTheFillAndStayOnceItIsFull) {
    auto& finish = scene().createObject("Finish").add<FakeFinish>();
    auto& skin = scene().createObject("Target").add<SkinnedMeshRenderer>();
    skin.blendShapeWeights = {0};
    auto& shape = skin.object().add<SetBlendShapeGm>();
    shape.Finish = Ref<Behaviour>(&finish);
    shape.skin = Ref<SkinnedMeshRenderer>(&skin);
    auto& a = scene().createObject("A");
    auto& b = scene().createObject("B");
    b.transform().setPosition({0, 10, 0});
    auto& mover = scene().createObject("Marker").add<SetPositionGm>();
    mover.Finish = Ref<Behaviour>(&finish);
    mover.StartPoint = Ref<SceneObject>(&a);
    mover.FinishPoint = Ref<SceneObject>(&b);
    auto& unrelated = scene().createObject("Other").add<ParticleDestroy>();
    auto& idle = scene().createObject("Idle").add<SetPositionGm>();
    idle.Finish = Ref<Behaviour>(&unrelated);
    idle.StartPoint = Ref<SceneObject>(&a);
    idle.FinishPoint = Ref<SceneObject>(&b);
    idle.transform().setPosition({5, 5, 5});

    struct Case {
        float shown, weight, height;
    };
    // The weight is the shown health as a percentage of MaxHealth, and the marker covers the
    // remaining share of the way from A to B: 75 of 100 gives weight 75 and height 10 * (1 - 0.75)
    // = 2.5. The value -10 is clamped, giving weight 0 and the full height of 10.
    for (const Case c : {Case{100, 100, 0}, Case{75, 75, 2.5f}, Case{20, 20, 8}, Case{-10, 0, 10}}) {
        finish.CurentSlowHealth = c.shown;
        engine->runFrames(1);
        EXPECT_NEAR(skin.blendShapeWeight(0), c.weight, 1e-3f) << c.shown;
        EXPECT_NEAR(mover.transform().position().y, c.height, 1e-3f) << c.shown;
    }
    // If the helpers still followed, 60 would give weight 60 and height 4. They must keep the 0
    // and 10 left by the last round above.
    finish.CurentSlowHealth = 60;
    finish.IsAlive = false;  // full: both keep their last values
    engine->runFrames(2);
    EXPECT_NEAR(skin.blendShapeWeight(0), 0, 1e-3f);
    EXPECT_NEAR(mover.transform().position().y, 10, 1e-3f);
    EXPECT_NEAR(idle.transform().position().x, 5, 1e-3f) << "a target without the fill fields moves nothing";
}

TEST(ColourDifference, MeasuresHowDifferentTwoColoursLook) {
    struct Case {
        unsigned a, b;
        float least, most;
    };
    const Case cases[] = {
        {0x000000, 0xffffff, 99.5f, 100.5f},  // black from white
        {0x8fd16f, 0x8fd16f, 0.0f, 0.01f},    // the same
        {0xd8e0eb, 0xeef4fb, 5.0f, 10.0f},    // pale grey-blue road on snow: hardly there
        {0xefe2c6, 0x8fd16f, 45.0f, 52.0f},   // sandy road on a green meadow
    };
    for (const Case& c : cases) {
        const float d = ColourDifference(hex(c.a), hex(c.b));
        EXPECT_GE(d, c.least) << std::hex << c.a << " " << c.b;
        EXPECT_LE(d, c.most) << std::hex << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(d, ColourDifference(hex(c.b), hex(c.a))) << "either way round";
    }
    // The two pairs hold kRoadGroundContrast between them: the snow pair measures at most 10 and
    // the meadow pair at least 45, so any limit inside that gap passes.
    EXPECT_LT(ColourDifference(hex(0xd8e0eb), hex(0xeef4fb)), kRoadGroundContrast);
    EXPECT_GT(ColourDifference(hex(0xefe2c6), hex(0x8fd16f)), kRoadGroundContrast);
}

TEST(UtilGradient, BlendsAtTheCollectedKeyTimes) {
    Util::KeyedGradient a, b;
    a.colorKeys = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
    a.alphaKeys = {{0, 1}, {1, 0}};
    b.colorKeys = {{0, {0, 1, 0, 1}}, {0.5f, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
    // With a single alpha key b's alpha is 0.5 at every time, which is why the blended alpha at
    // 0.5 comes to (0.5 + 0.5) / 2.
    b.alphaKeys = {{0.25f, 0.5f}};

    // Times are gathered from a's colour keys, then b's, then the alpha keys, and are left
    // unsorted, so 0.25 comes last. Code that walks the result must not expect ascending times.
    const auto all = Util::Gradient::Lerp(a, b, 0.5f);
    ASSERT_EQ(all.colorKeys.size(), 4u) << "0, 1, 0.5, then the alpha time 0.25; no repeats";
    EXPECT_FLOAT_EQ(all.colorKeys[2].time, 0.5f);
    EXPECT_FLOAT_EQ(all.colorKeys[3].time, 0.25f);
    EXPECT_EQ(all.alphaKeys.size(), all.colorKeys.size());
    const Color mid = all.colorKeys[2].color;  // a(0.5) = (0.5, 0, 0.5), alpha 0.5; b(0.5) = black, 0.5
    EXPECT_NEAR(mid.r, 0.25f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.25f, 1e-5f);
    EXPECT_NEAR(all.alphaKeys[2].alpha, 0.5f, 1e-5f);

    const auto alphaOnly = Util::Gradient::LerpNoColor(a, b, 1.0f);
    ASSERT_EQ(alphaOnly.colorKeys.size(), 3u) << "only the alpha-key times 0, 1, 0.25";
    EXPECT_FLOAT_EQ(alphaOnly.colorKeys[2].time, 0.25f);
    EXPECT_NEAR(alphaOnly.colorKeys[0].color.g, 1.0f, 1e-5f) << "still the blended colour (b's at t = 1)";
    // The colour-key times 0, 1 and 0.5 make up the three keys; the alpha time 0.25 is left out.
    const auto colourOnly = Util::Gradient::LerpNoAlpha(a, b, -3.0f);
    ASSERT_EQ(colourOnly.colorKeys.size(), 3u);
    EXPECT_EQ(colourOnly.colorKeys[0].color, a.evaluate(0)) << "t is clamped to 0";
}

TEST_F(Look, HelpersFollowTheirValues) {
    // A delayed event started twice fires twice, each after its own delay.
    auto& timer = scene().createObject("Timer").add<TimeDelayedEvent>();
    timer.Time = 0.5f;
    int fired = 0;
    timer.OnDelayFinish.add([&] { ++fired; });
    engine->runFrames(1);
    timer.StartEvent();
    // At 60 frames a second the delay is 30 frames. By the first check 35 frames have passed since
    // the first start and 20 since the second, so one event has fired; 20 more bring the second to
    // 40. A restart that reset one shared timer would fail the first check.
    engine->runFrames(15);
    timer.StartEvent();
    engine->runFrames(20);
    EXPECT_EQ(fired, 1);
    engine->runFrames(20);
    EXPECT_EQ(fired, 2);

    // Timed destruction.
    auto& puff = scene().createObject("Puff");
    puff.add<ParticleDestroy>().time = 0.5f;
    Ref<SceneObject> puffRef(&puff);
    engine->runFrames(20);
    EXPECT_TRUE(puffRef);
    engine->runFrames(20);
    EXPECT_FALSE(puffRef);

    // The swelling part's own material: others using the shared one are left alone.
    MaterialDesc shared;
    shared.material = "Skin";
    auto& part = scene().createObject("Arm");
    auto& skin = part.add<SkinnedMeshRenderer>();
    skin.material = "Skin";
    auto& twin = scene().createObject("OtherArm").add<SkinnedMeshRenderer>();
    twin.material = "Skin";
    auto& swell = part.add<EnemyPartVisualInflare>();
    swell.MaxInflare = 80;
    auto& own = part.add<SimpleSetter>();
    auto& zero = scene().createObject("Unset").add<EnemyPartVisualInflare>();
    zero.MaxInflare = 0;
    auto& guarded = zero.object().add<SimpleSetter>();
    engine->runFrames(1);
    ASSERT_TRUE(own.mat);
    EXPECT_EQ(skin.sharedMaterial(), own.mat);
    EXPECT_NE(twin.sharedMaterial(), own.mat);
    // _Change is the size of the inflation over MaxInflare with the sign dropped: 20 / 80 = 0.25.
    swell.NeededValueInflare = -20;
    // MaxInflare is 0 here, so a ratio would divide by zero; without a mesh this setter gets no
    // material, and there is nothing to write to.
    zero.NeededValueInflare = 5;
    engine->runFrames(3);
    EXPECT_FLOAT_EQ(own.mat->floats.at("_Change"), 0.25f);
    EXPECT_EQ(twin.sharedMaterial()->floats.count("_Change"), 0u);
    EXPECT_FALSE(guarded.mat) << "no skinned mesh material on it: nothing to drive";

    // A shared material follows the damage left.
    auto& multi = scene().createObject("Body").add<EnemyVisualMultipleInflare>();
    multi.MaxDamage = 40;
    multi.CurentDamage = 10;
    auto& driver = multi.object().add<UpdateMaterialChange>();
    driver.enemypart = Ref<EnemyVisualMultipleInflare>(&multi);
    // The driver names its material, so the change lands in the library's shared Skin and not in
    // the arm's own copy above. The value is the share of damage still to go: 1 - 10 / 40 = 0.75.
    driver.mat = "Skin";
    engine->runFrames(2);
    EXPECT_FLOAT_EQ(MaterialLibrary::find("Skin")->floats.at("_Change"), 0.75f);

    // The global fill values.
    auto& g = scene().createObject("Globals").add<GlobalTextureSetterTest>();
    g.NewColor = hex(0x336699);
    g.Texture = "checker";
    // Called directly, so the global colour has to be in place without a frame being run.
    g.Test();
    EXPECT_EQ(GlobalShader::color(GlobalShader::MainColor), hex(0x336699).vec());
}

}  // namespace
