// Scenes loaded from fixture files and drawn offscreen through the render system.
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sky_gradient.h"
#include "tests/render_scene/scene_fixture.h"

namespace puff::test {
namespace {

using RenderScene = GlSceneTest;

TEST_F(RenderScene, KnownSceneShowsSkyBoxAndGround) {
    load("scenes/Known");
    frames();
    keepShot("known");
    expectNear(at(W / 2, 0), hex(0x3366e0));      // sky top key
    expectNear(at(W / 2, H / 2), hex(0xe03a3a));  // the unlit box in the middle
    const Rgb ground = at(W / 2, H - 3);
    EXPECT_GT(ground.g, ground.r + 30);  // lit green ground below the horizon
    EXPECT_GT(ground.g, ground.b + 30);
    EXPECT_GT(ground.g, 150);  // soft light keeps it bright

    // The disabled white box in front of the camera shows once enabled, and hides again.
    MeshRenderer* hidden = nullptr;
    for (auto* r : engine_->scene().findAll<MeshRenderer>(true))
        if (!r->enabled()) hidden = r;
    ASSERT_NE(hidden, nullptr);
    hidden->setEnabled(true);
    frames();
    expectNear(at(W / 2, H / 2), glm::vec3(1.0f));
    hidden->setEnabled(false);
    frames();
    expectNear(at(W / 2, H / 2), hex(0xe03a3a));

    // A colour scheme swaps the sky while the game runs.
    auto* sky = find("Main Camera")->get<SkyGradient>();
    ASSERT_NE(sky, nullptr);
    Gradient g;
    g.keys = {{0.0f, Color(1, 1, 0)}, {1.0f, Color(1, 0.5f, 0)}};
    sky->setGradient(g);
    frames();
    expectNear(at(W / 2, 0), {1, 0.5f, 0});
}

TEST_F(RenderScene, SharedMaterialRecoloursEveryUserAndCopiesStayApart) {
    load("scenes/Known");
    auto& scene = engine_->scene();
    auto place = [&](const char* name, float x) -> MeshRenderer& {
        auto& o = scene.createObject(name);
        o.transform().setPosition({x, 1, 0});
        auto& r = o.add<MeshRenderer>();
        r.mesh.shape = "box";
        r.mesh.size = Vec3(0.5f);
        r.material = "Paint";
        r.shading = "unlit";
        r.color = Color(0, 0, 1);
        return r;
    };
    find("Box")->setActive(false);
    MeshRenderer& left = place("Left", -0.6f);
    MeshRenderer& right = place("Right", 0.6f);
    ASSERT_EQ(left.sharedMaterial(), right.sharedMaterial());
    frames();
    const int lx = W / 2 - 44, rx = W / 2 + 44;
    expectNear(at(lx, H / 2), {0, 0, 1});
    expectNear(at(rx, H / 2), {0, 0, 1});

    // Through the shared material both change; through materials() only that renderer does.
    left.sharedMaterial()->color = glm::vec4(0, 1, 0, 1);
    right.materialInstance()->color = glm::vec4(1, 0, 1, 1);
    frames();
    expectNear(at(lx, H / 2), {0, 1, 0});
    expectNear(at(rx, H / 2), {1, 0, 1});
    EXPECT_NE(left.sharedMaterial(), right.sharedMaterial());
    EXPECT_EQ(right.materials().front(), right.materialInstance());  // the copy is made once
}

TEST_F(RenderScene, BlendShapeWeightReachesTheDrawnMesh) {
    load("scenes/Known");
    find("Box")->setActive(false);
    auto& o = engine_->scene().createObject("Sack");
    o.transform().setPosition({0, 1, 0});
    auto& skin = o.add<SkinnedMeshRenderer>();
    skin.mesh.shape = "sphere";
    skin.mesh.size = Vec3(0.6f);
    skin.swell = 0.5f;
    skin.shading = "unlit";
    skin.color = Color(0, 0.8f, 0.2f);
    ASSERT_EQ(skin.blendShapeCount(), 1);
    const int probe = W / 2 + 30;  // outside the small sphere, inside the swollen one
    frames();
    EXPECT_GT(at(probe, H / 2).b, 150) << "sky, not the sack";
    skin.setBlendShapeWeight(0, 100);
    frames();
    expectNear(at(probe, H / 2), {0, 0.8f, 0.2f});
    // Not clamped: a negative weight shrinks the sack past its rest size.
    skin.setBlendShapeWeight(0, -50);
    frames();
    EXPECT_GT(at(W / 2 + 14, H / 2).b, 150);
    keepShot("blend");
}

TEST_F(RenderScene, ParticlesOutliveTheirDestroyedParentUntilTheyDie) {
    load("scenes/Known");
    find("Box")->setActive(false);
    auto& parent = engine_->scene().createObject("Prop");
    parent.transform().setPosition({0, 1, 0});
    auto& fx = engine_->scene().createObject("Burst", &parent.transform());
    fx.setActive(false);
    auto& effect = fx.add<ParticleEffect>();
    effect.burstCount = 30;
    effect.emissionRate = 0;
    effect.looping = false;
    effect.lifetime = 0.5f;
    effect.lifetimeJitter = 0;
    effect.startSpeed = 0.5f;
    effect.startSize = 0.6f;
    effect.endSize = 0.6f;
    effect.startColor = effect.endColor = Color(1, 0, 1, 1);
    fx.setActive(true);  // activation starts it
    EXPECT_TRUE(effect.isPlaying());
    frames();
    expectNear(at(W / 2, H / 2), {1, 0, 1}, 40);

    engine_->scene().destroy(parent);
    frames(2);
    EXPECT_EQ(render_->detachedParticles().size(), 1u);
    EXPECT_FALSE(render_->lastFrame().particles.empty());
    frames(40);  // past their lifetime
    EXPECT_EQ(render_->detachedParticles().size(), 0u);
    EXPECT_TRUE(render_->lastFrame().particles.empty());
}

TEST_F(RenderScene, DemoSceneIsBrightWithFiguresAndUi) {
    load("scenes/Demo");
    frames(20);
    keepShot("demo");
    long sum = 0, coral = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Rgb p = at(x, y);
            sum += p.r + p.g + p.b;
            coral += p.r > 200 && p.g < 140 && p.b < 140 ? 1 : 0;  // the figures' bodies
        }
    EXPECT_GT(sum / (3L * W * H), 150) << "a bright scene";
    EXPECT_GT(coral, 100);
    EXPECT_GT(render_->lastStats().drawCalls, 40);
    EXPECT_GT(render_->lastUiCounts().texts, 3);
}

}  // namespace
}  // namespace puff::test
