#include "tests/game_shooting/shooting_fixture.h"
#include "platform/core/source_dir.h"

#include <fstream>
#include <sstream>

#include "game/powerups/register_types.h"
#include "game/run/RunHooks.h"
#include "game/shooting/ShootingHooks.h"
#include "game/shooting/register_types.h"
#include "game/shop/register_types.h"
#include "platform/camera/camera_system.h"
#include "platform/core/scene.h"
#include "platform/core/scene_test_access.h"
#include "platform/core/value_type.h"
#include "platform/data/assets.h"
#include "platform/physics/layers.h"
#include "platform/render/global_shader.h"
#include "platform/render/render_register.h"
#include "platform/ui/ui_register.h"

namespace shooting_test {

PUFF_DEFINE(DamageProbe, puff::Behaviour)
PUFF_DEFINE(BoatStandIn, puff::Behaviour)
PUFF_DEFINE(EnemyMark, puff::Behaviour)

void DamageProbe::Damage(Bulet& b, puff::Vec3 force, puff::Vec3 point) {
    hits.push_back({puff::Ref<Bulet>(&b), force, point});
    if (stick) {
        // With stick set, the syringe becomes a child of the probe and so moves along with it.
        b.transform().setParent(&transform(), true);
        b.DisableBulletFisics();
    }
}

void BoatStandIn::Damage(Bulet& b, puff::Vec3 force, puff::Vec3 point) {
    hits.push_back({puff::Ref<Bulet>(&b), force, point});
    b.DisableBulletFisics();
}

void registerAllTypes() {
    puff::registerPhysicsTypes();
    puff::registerAnimTypes();
    puff::registerCameraTypes();
    puff::registerRenderTypes();
    puff::registerUiTypes();
    registerShootingGameTypes();
    registerShopGameTypes();
    // The catalogue's power-up projectiles carry their power-up behaviours.
    registerPowerupsGameTypes();
}

ShootingWorld::ShootingWorld() {
    // This runs for each test in the same process, so registering the same types again must stay
    // harmless.
    registerAllTypes();
    puff::Layers::resetToDefaults();
    puff::GlobalShader::reset();
    // The hooks are global and capture this fixture, so they must be emptied before it goes, or a
    // later call would reach a dead object.
    ShootingHooks::SetSlowMou = [this] { ++setSlowMotion; };
    ShootingHooks::UnsetSlowMou = [this] { ++unsetSlowMotion; };
    ShootingHooks::LightImpact = [this] { ++impacts; };
}

ShootingWorld::~ShootingWorld() {
    // The scene goes before the hooks' counters do: syringes give back slow motion as they die.
    puff::SceneTestAccess::unloadAllButSurvivors(engine.scene());
    ShootingHooks::SetSlowMou = nullptr;
    ShootingHooks::UnsetSlowMou = nullptr;
    ShootingHooks::LightImpact = nullptr;
    // The constructor does not set these; they are cleared so that one a test or component filled
    // cannot leak into the next test.
    ShootingHooks::MainCamera = nullptr;
    ShootingHooks::FindEnemy = nullptr;
    ShootingHooks::FindBoat = nullptr;
    RunHooks::PointerOverUIObject = nullptr;
    RunHooks::LevelIsComplited = nullptr;
}

void ShootingWorld::ticks(int n) { engine.runFrames(n, puff::Time::kFixedDelta); }

puff::SceneObject& ShootingWorld::box(const std::string& name, puff::Vec3 pos, puff::Vec3 size, int layer,
                                      puff::Transform* parent) {
    puff::SceneObject& o = scene().createObject(name, parent);
    o.layer = layer;
    // The position is local to the parent if there is one, otherwise it is in world space.
    if (parent) o.transform().setLocalPosition(pos);
    else o.transform().setPosition(pos);
    o.add<puff::BoxCollider>().setSize(size);
    return o;
}

puff::TemplateRef ShootingWorld::fixture(const std::string& name) {
    const std::string file = std::string(PUFF_SOURCE_DIR) + "/tests/fixtures/game_shooting/" + name + ".json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    puff::TemplateRef t = puff::data::buildTemplate(text.str(), file, error);
    // EXPECT records the failure and carries on, so the caller can still receive an empty
    // reference.
    EXPECT_TRUE(t) << error;
    if (t) templates_.push_back(t);
    return t;
}

Bulet& ShootingWorld::launch(puff::Vec3 from, puff::Vec3 dir, const std::string& templateName) {
    puff::TemplateRef t = fixture(templateName);
    puff::SceneObject& o = scene().instantiate(*t);
    // The direction may have any length but zero. The object faces against its flight: flying
    // along (0, 0, 1), its forward is (0, 0, -1). Pose and FlayDirection are set before Flay
    // starts the flight.
    const puff::Vec3 d = glm::normalize(dir);
    o.transform().setPositionAndRotation(from, puff::lookRotation(-d));
    Bulet& b = *o.get<Bulet>();
    b.FlayDirection = d;
    b.Flay();
    return b;
}

}  // namespace shooting_test
