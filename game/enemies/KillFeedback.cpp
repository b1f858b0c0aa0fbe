/*
 * Adds the effects around a burst and a kill. BurstPop takes a place and a colour from the part
 * and spawns two short-lived particle objects. Killed plays the sound, shakes the camera, sends
 * the coins up and asks for slow motion when IsLastEnemyOfItsArena holds. The scene, render
 * system, camera, coins and slow-motion hook are tested before use, so a missing one only drops
 * its effect.
 */
#include "game/enemies/KillFeedback.h"

#include "game/enemies/CharacterPartController.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyPartVisualBase.h"
#include "game/rewards/KillCoins.h"
#include "game/route/MovingArena.h"
#include "game/shooting/ShootingHooks.h"
#include "platform/audio/audio.h"
#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"

namespace killfeedback {

namespace {

constexpr float kKillShakeDegrees = 1.4f;
constexpr float kKillShakeSeconds = 0.28f;

// The colour of a part: its own pop effect's, else white.
puff::Color partColour(CharacterPartController& part) {
    if (auto* visual = part.VisualEfect.get())
        if (auto* pop = visual->object().getInChildren<puff::ParticleEffect>(true)) {
            puff::Color c = pop->startColor;
            // A pop may start partly transparent; the flecks begin opaque and do their own fading.
            c.a = 1;
            return c;
        }
    return {1, 1, 1, 1};
}

// One short-lived effect at `at`, set up before it starts, gone when its particles are.
void spawnEffect(puff::Scene& scene, const puff::Vec3& at, const char* name,
                 const std::function<void(puff::ParticleEffect&)>& setUp) {
    puff::SceneObject& o = scene.createObject(name);
    // Kept inactive while it is built, so the effect does not start on half-made settings. setUp
    // runs after the shared values and may replace them, as the flash does with lifetimeJitter.
    o.setActive(false);
    o.transform().setPosition(at);
    auto& fx = o.add<puff::ParticleEffect>();
    fx.looping = false;
    fx.duration = 0.1f;
    fx.emissionRate = 0;
    fx.lifetimeJitter = 0.25f;
    setUp(fx);
    o.setActive(true);
    // The delay has to outlast the longest effect made here, the flecks with a lifetime of 0.6
    // plus jitter.
    scene.destroy(o, 1.5f);
}

}  // namespace

void BurstPop(CharacterPartController& part) {
    puff::Scene* scene = part.scene();
    // Only a picture: nothing to make where nothing is drawn (headless play).
    if (!scene || !puff::RenderSystem::instance()) return;
    const puff::Vec3 at = part.VisualEfect ? part.VisualEfect->transform().position() : part.transform().position();
    const puff::Color colour = partColour(part);
    spawnEffect(*scene, at, "BurstFlash", [](puff::ParticleEffect& fx) {
        // A single still particle that grows from 0.35 to 1.5 while it fades out.
        fx.burstCount = 1;
        fx.lifetime = 0.16f;
        fx.lifetimeJitter = 0;
        fx.startSpeed = 0;
        fx.startSize = 0.35f;
        fx.endSize = 1.5f;
        fx.startColor = {1, 1, 1, 0.9f};
        fx.endColor = {1, 1, 1, 0};
    });
    spawnEffect(*scene, at, "BurstFlecks", [&](puff::ParticleEffect& fx) {
        fx.burstCount = 16;
        fx.lifetime = 0.6f;
        fx.startSpeed = 3.6f;
        fx.speedJitter = 0.4f;
        fx.spreadDegrees = 180;
        fx.gravityModifier = 0.8f;
        fx.drag = 0.8f;
        fx.startSize = 0.24f;
        fx.endSize = 0.06f;
        fx.emitRadius = 0.12f;
        fx.startColor = colour;
        fx.endColor = {colour.r, colour.g, colour.b, 0};
        fx.seed = 7;
    });
}

bool IsLastEnemyOfItsArena(Enemy& enemy) {
    puff::Scene* scene = enemy.scene();
    if (!scene) return false;
    // Stays false when no arena lists the enemy, so an unlisted one does not count as the last.
    bool listed = false;
    for (MovingArena* arena : scene->findAll<MovingArena>()) {
        bool here = false, othersAlive = false;
        for (auto& o : arena->Objectives) {
            IObjective* objective = o.get();
            if (!objective) continue;
            // The enemy is matched by address before IsAlive is asked, so its own state has no
            // say. Living objectives that are not enemies do not count either.
            if (objective == &enemy) here = true;
            else if (objective->IsAlive() && dynamic_cast<Enemy*>(objective)) othersAlive = true;
        }
        if (!here) continue;
        // One arena with another living enemy settles the answer, even if a second arena that
        // lists this enemy has none left.
        if (othersAlive) return false;
        listed = true;
    }
    return listed;
}

void Killed(Enemy& enemy) {
    puff::playSound("pop");
    puff::Camera* camera = ShootingHooks::MainCamera ? ShootingHooks::MainCamera() : nullptr;
    // Stands in when the hook is unset or gives no camera.
    if (!camera) camera = puff::Camera::main();
    if (camera) {
        camera->shake(kKillShakeDegrees, kKillShakeSeconds);
        // Nested under the camera test because the coins start from a screen point, taken 1.3
        // above the enemy's position.
        if (KillCoins::Instance && puff::RenderSystem::instance())
            KillCoins::Instance->Play(camera->worldToScreenPoint(enemy.transform().position() + puff::Vec3(0, 1.3f, 0)),
                                      enemy.MoneyPrice);
    }
    if (ShootingHooks::LastEnemySlowMou && IsLastEnemyOfItsArena(enemy)) ShootingHooks::LastEnemySlowMou();
}

}  // namespace killfeedback
