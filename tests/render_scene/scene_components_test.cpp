// Renderer components, mesh and material files, particle effects and the frame gathering,
// headless (no window needed).
#include <gtest/gtest.h>

#include "platform/anim/animated_property.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/assets.h"
#include "platform/render/light.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sky_gradient.h"
#include "platform/render/texture_library.h"
#include "tests/render_scene/scene_fixture.h"

namespace puff::test {
namespace {

// Runs the renderer components, the asset libraries and the frame gathering on an Engine without a
// window. SetUp registers the scene types, points the asset root at the fixtures and clears the
// material and mesh libraries, which are shared by the whole process, so a test does not see
// entries an earlier one loaded. The tests build objects in code, fill in component fields and
// then ask for the result through calls such as refresh, sharedMaterial or gatherRenderFrame, or
// run frames where time matters.
struct SceneComponents : ::testing::Test {
    Engine engine;
    Scene& scene() { return engine.scene(); }
    void SetUp() override {
        registerSceneTypes();
        data::setAssetRoot(fixtureRoot());
        MaterialLibrary::clear();
        MeshLibrary::clear();
    }
    // A capsule body with a hip bone and a chest bone above it, under one figure root.
    SkinnedMeshRenderer& figure(SceneObject*& root, SceneObject*& chest) {
        // Hips and Body are siblings under the root, so moving the root carries bones and skin
        // together, while turning the chest changes its pose relative to the body. The caller gets
        // root and chest back through the reference parameters.
        root = &scene().createObject("Figure");
        auto& hips = scene().createObject("Hips", &root->transform());
        chest = &scene().createObject("Chest", &hips.transform());
        chest->transform().setLocalPosition({0, 0.6f, 0});
        auto& body = scene().createObject("Body", &root->transform());
        auto& skin = body.add<SkinnedMeshRenderer>();
        skin.mesh.shape = "capsule";
        skin.mesh.size = {0.6f, 1.8f, 0.6f};
        skin.swell = 0.2f;
        skin.boneNames = {"Hips", "Chest"};
        return skin;
    }
};

TEST_F(SceneComponents, SkinnedMeshDeformsOnlyWhenAWeightOrABoneMoves) {
    SceneObject *root = nullptr, *chest = nullptr;
    SkinnedMeshRenderer& skin = figure(root, chest);
    EXPECT_FALSE(skin.refresh()) << "at rest nothing bends: the shared mesh is drawn";
    EXPECT_EQ(skin.boneCount(), 2);
    EXPECT_EQ(skin.deformCount(), 0);

    // Moving the whole figure bends nothing.
    root->transform().setPosition({3, 0, 7});
    // The bones keep their place relative to the body, so refresh has to compare relative poses;
    // comparing world positions would deform the mesh here for nothing.
    root->transform().setRotation(fromEulerDeg({0, 40, 0}));
    EXPECT_FALSE(skin.refresh());

    // Bending the chest moves the top of the body and leaves the bottom.
    const Mesh& rest = *skin.currentMesh();
    // Finds the highest and lowest vertex by index, because the same index names the same vertex
    // in the deformed mesh.
    size_t top = 0, bottom = 0;
    for (size_t i = 0; i < rest.positions.size(); ++i) {
        if (rest.positions[i].y > rest.positions[top].y) top = i;
        if (rest.positions[i].y < rest.positions[bottom].y) bottom = i;
    }
    // Copied by value before the bend, so the comparison below does not depend on what happens to
    // the rest mesh.
    const Vec3 topAtRest = rest.positions[top], bottomAtRest = rest.positions[bottom];
    chest->transform().setLocalRotation(fromEulerDeg({0, 0, 60}));
    EXPECT_TRUE(skin.refresh());
    EXPECT_EQ(skin.deformCount(), 1);
    EXPECT_GT(glm::length(skin.currentMesh()->positions[top] - topAtRest), 0.2f);
    EXPECT_LT(glm::length(skin.currentMesh()->positions[bottom] - bottomAtRest), 1e-4f);
    // Kept as the baseline for the swell check: the chest stays bent from here on, so a later
    // change in width comes from the blend shape weight alone.
    const MeshBounds bent = skin.currentMesh()->bounds();
    EXPECT_FALSE(skin.refresh()) << "nothing moved since";

    // Through the animation layer's interface; weights are not clamped.
    BlendShapeTarget* target = skin.object().get<BlendShapeTarget>();
    ASSERT_EQ(target, &skin);
    target->setBlendShapeWeight(0, 300);
    EXPECT_FLOAT_EQ(target->blendShapeWeight(0), 300);
    EXPECT_TRUE(skin.refresh());
    const MeshBounds swollen = skin.currentMesh()->bounds();
    // Weight 100 means the full swell, so 300 gives 3 * 0.2 = 0.6 on each side and 1.2 across the
    // width. The tolerance of 0.15 leaves room for the bent pose.
    EXPECT_NEAR(swollen.size().x - bent.size().x, 2 * 0.2f * 3, 0.15f);

    // The bake is the current pose as a plain mesh.
    Mesh baked;
    skin.bakeMesh(baked);
    // The pose is already worked into the baked positions. Bone weights or blend shapes left in
    // the mesh would let it be deformed a second time.
    EXPECT_TRUE(baked.boneWeights.empty());
    EXPECT_TRUE(baked.blendShapes.empty());
    ASSERT_EQ(baked.positions.size(), skin.currentMesh()->positions.size());
    EXPECT_EQ(baked.positions[7], skin.currentMesh()->positions[7]);
}

TEST_F(SceneComponents, MeshFileBonesByNameAndUnclampedBlendShapes) {
    auto& root = scene().createObject("Rig");
    scene().createObject("Root", &root.transform());
    auto& o = scene().createObject("Tri", &root.transform());
    auto& skin = o.add<SkinnedMeshRenderer>();
    skin.mesh.asset = "meshes/Tri";
    ASSERT_EQ(skin.blendShapeCount(), 1);
    // The test sets no boneNames on the component, so this one bone comes from the mesh file.
    EXPECT_EQ(skin.boneCount(), 1);
    for (float w : {100.0f, 300.0f, -100.0f}) {
        skin.setBlendShapeWeight(0, w);
        Mesh baked;
        skin.bakeMesh(baked);
        ASSERT_EQ(baked.positions.size(), 3u);
        // Vertex 1 rests at y = 1 and the shape raises it by 1 at weight 100: weights 100, 300 and
        // -100 give 2, 4 and 0. Clamping to 0..100 would fail the last two.
        EXPECT_NEAR(baked.positions[1].y, 1.0f + w / 100.0f, 1e-5f) << w;
    }
}

TEST_F(SceneComponents, BrokenMeshFilesAreRefusedWithTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "indices": [0, 1, 9]})", "indices/2"},
        {R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "normals": [[0,0,1]]})", "normals"},
        {R"({"positions": [[0,0,0],[0,1]]})", "positions/1"},
        {R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "blendShapes": [{"deltaPositions": [[0,1,0]]}]})",
         "blendShapes/0/deltaPositions"},
        {R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "boneNames": ["a"], "boneIndices": [[0,0,0,0],[0,0,0,0],[3,0,0,0]], "boneWeights": [[1,0,0,0],[1,0,0,0],[1,0,0,0]]})",
         "boneIndices/2"},
        {R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "colour": []})", "unknown key"},
    };
    // A refused file gives a null mesh and a message with both the file name and the place inside
    // it. For example, index 9 with only three vertices is reported as indices/2, the third entry.
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(MeshLibrary::parse(c.json, "meshes/Bad.json", err), nullptr) << c.json;
        EXPECT_NE(err.find("meshes/Bad.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
    std::string err;
    // The name is passed without an extension, and the message must show the file name with .json
    // added.
    EXPECT_EQ(MeshLibrary::load("meshes/Missing", err), nullptr);
    EXPECT_NE(err.find("Missing.json"), std::string::npos) << err;
}

TEST_F(SceneComponents, NamedMaterialsAreSharedFromTheirFiles) {
    // Must exist before the broken material is first asked for, or the error would be logged with
    // nothing capturing it.
    log::Capture logged;
    auto& a = scene().createObject("HouseA").add<MeshRenderer>();
    auto& b = scene().createObject("HouseB").add<MeshRenderer>();
    a.material = b.material = "House";
    a.mesh.shape = b.mesh.shape = "box";
    ASSERT_NE(a.sharedMaterial(), nullptr);
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());
    EXPECT_EQ(a.sharedMaterial()->shading, Shading::Flat);
    EXPECT_FLOAT_EQ(a.sharedMaterial()->getFloat(Material::ChangeFloat), 0.25f);

    // A broken file is reported by name; the renderer keeps its own description.
    auto& c = scene().createObject("Odd").add<MeshRenderer>();
    c.material = "Broken";
    // Green is the fallback that the check below looks for: when the named file can't be used, the
    // material is built from the renderer's own fields.
    c.color = Color(0, 1, 0);
    ASSERT_NE(c.sharedMaterial(), nullptr);
    EXPECT_EQ(c.sharedMaterial()->color, glm::vec4(0, 1, 0, 1));
    EXPECT_TRUE(logged.contains("materials/Broken.json", log::Level::Error));

    // Replacing one slot keeps the others (the face slot of a head).
    auto& head = scene().createObject("Head").add<SkinnedMeshRenderer>();
    head.materialList.resize(2);
    head.materialList[1].color = Color(1, 0, 0);
    // The list is read, changed in one place and set back whole. Slot 0 therefore has to come back
    // as the same material, not as one rebuilt from materialList.
    auto slots = head.sharedMaterials();
    ASSERT_EQ(slots.size(), 2u);
    const MaterialRef face = Material::create("face");
    slots[1] = face;
    head.setSharedMaterials(slots);
    EXPECT_EQ(head.sharedMaterials()[1], face);
    EXPECT_EQ(head.sharedMaterials()[0], slots[0]);

    // A copy of a live object shows the material set from code, and copies on its own.
    a.setSharedMaterial(face);
    SceneObject& copy = scene().instantiate(a.object());
    auto* ca = copy.get<MeshRenderer>();
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(ca->sharedMaterial(), face);
    // Both renderers start from the same shared material, yet materialInstance gives each its own,
    // so recolouring one leaves the other alone.
    EXPECT_NE(ca->materialInstance(), a.materialInstance());
}

TEST_F(SceneComponents, ParticleEffectPlaysOnActivationStopsOnDeactivationAndDetaches) {
    auto& holder = scene().createObject("Holder");
    auto& fx = scene().createObject("Fx", &holder.transform());
    // Deactivated before the component is added, so the fields can be set first and activation
    // then starts the effect with them.
    fx.setActive(false);
    auto& e = fx.add<ParticleEffect>();
    e.emissionRate = 50;
    // Longer than the frames run below, so particles do not die in between and the count can only
    // grow while the effect emits.
    e.lifetime = 5;
    EXPECT_FALSE(e.isPlaying());
    fx.setActive(true);
    EXPECT_TRUE(e.isPlaying());
    engine.runFrames(30);
    const size_t out = e.particleCount();
    EXPECT_GT(out, 10u);

    // Detached to the root it keeps playing where it is.
    fx.transform().setParent(nullptr, true);
    // Moved only after the detach: the effect staying at the origin shows that it no longer
    // follows its old parent.
    holder.transform().setPosition({5, 0, 0});
    engine.runFrames(10);
    EXPECT_GT(e.particleCount(), out);
    EXPECT_EQ(fx.transform().position(), Vec3(0));

    // Game time drives it: nothing moves at time scale 0; speed multiplies.
    Time::setScale(0);
    const size_t paused = e.particleCount();
    engine.runFrames(10);
    EXPECT_EQ(e.particleCount(), paused);
    // The time scale is global, so it has to go back to 1 or the frames run later in this test
    // would stand still too.
    Time::setScale(1);
    e.setSimulationSpeed(3);
    EXPECT_FLOAT_EQ(e.system().settings().simulationSpeed, 3);

    // Stopping ends the emission but keeps the particles already out, whereas deactivation below
    // clears them at once.
    e.stop();
    EXPECT_FALSE(e.isPlaying());
    EXPECT_GT(e.particleCount(), 0u) << "stopping lets the particles out finish";
    fx.setActive(false);
    EXPECT_EQ(e.particleCount(), 0u) << "deactivation hides them";

    // Emitting from a skinned mesh spawns on its surface.
    SceneObject *root = nullptr, *chest = nullptr;
    SkinnedMeshRenderer& skin = figure(root, chest);
    // The effect itself stays at the origin, so particles near z = 20 can only have come from the
    // figure's surface. The margin of 0.5 covers the body's thickness of 0.6, about 0.3 either
    // way.
    root->transform().setPosition({0, 0, 20});
    e.setEmitFromSkinnedMesh(&skin);
    e.startSpeed = 0;
    // Set on the live system as well as on the component, so the particles stay where they spawn
    // and their position shows the spawn point.
    e.system().settings().startSpeed = 0;
    fx.setActive(true);
    engine.runFrames(2);
    // Without this guard the loop below would pass on an empty list.
    ASSERT_GT(e.system().billboards().size(), 0u);
    for (const Billboard& b : e.system().billboards()) EXPECT_NEAR(b.position.z, 20, 0.5f);

    // Without a render system a destroyed effect simply goes.
    scene().destroy(fx);
    // Nothing is asserted after this; the check is that the frame following the destruction runs
    // through.
    engine.runFrames(1);
}

TEST_F(SceneComponents, FrameTakesCameraLightAndSkyFromTheScene) {
    // As the game scene has them today: named objects without components.
    auto& cam = scene().createObject("Main Camera");
    cam.transform().setPosition({0, 3, -6});
    cam.transform().setRotation(fromEulerDeg({15, 0, 0}));
    auto& sun = scene().createObject("Directional Light");
    sun.transform().setRotation(fromEulerDeg({50, -30, 0}));
    auto& shown = scene().createObject("Shown").add<MeshRenderer>();
    shown.mesh.shape = "box";
    auto& off = scene().createObject("Off").add<MeshRenderer>();
    off.mesh.shape = "box";
    off.setEnabled(false);
    auto& gone = scene().createObject("Gone");
    gone.add<MeshRenderer>().mesh.shape = "sphere";
    gone.setActive(false);

    RenderFrame f;
    gatherRenderFrame(scene(), {720, 1280}, f);
    EXPECT_EQ(f.camera.position, Vec3(0, 3, -6));
    EXPECT_FLOAT_EQ(f.camera.fovYDegrees, 60);
    // A pitch of 15 degrees gives a forward y of -sin(15), about -0.26, so the bound of -0.2
    // proves that the view tilts down.
    EXPECT_LT(f.camera.forward().y, -0.2f);
    EXPECT_NEAR(glm::dot(f.light.direction, sun.transform().forward()), 1.0f, 1e-5f);
    EXPECT_EQ(f.sky, toBackdrop(SkyGradient::defaultGradient()));
    // Of the three renderers one is disabled and one sits on an inactive object; both must be left
    // out, which leaves a single item.
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_EQ(f.items[0].mesh, shown.currentMesh().get());

    // Components take over: the main camera's lens, the light's colour, the camera's sky
    // before any other active one.
    auto& camera = cam.add<Camera>();
    camera.fieldOfView = 50;
    auto& light = sun.add<DirectionalLight>();
    light.intensity = 0.4f;
    Gradient other;
    other.keys = {{0, Color(1, 0, 0)}};
    // Added before the camera's own sky, so a gatherer that simply took the oldest one would
    // return red instead of blue.
    scene().createObject("Elsewhere").add<SkyGradient>().setGradient(other);
    Gradient mine;
    mine.keys = {{0, Color(0, 0, 1)}};
    cam.add<SkyGradient>().setGradient(mine);
    // Fills the same frame a second time, so the lens, light and sky checked below must replace
    // the values left by the first call.
    gatherRenderFrame(scene(), {720, 1280}, f);
    EXPECT_FLOAT_EQ(f.camera.fovYDegrees, 50);
    EXPECT_FLOAT_EQ(f.light.intensity, 0.4f);
    EXPECT_EQ(f.sky, toBackdrop(mine));
}

}  // namespace
}  // namespace puff::test
