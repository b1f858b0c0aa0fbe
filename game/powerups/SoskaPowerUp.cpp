/*
 * Turns a bullet's hit on an enemy into a swallowing animation. The hit signal starts a single
 * routine, which drives the enemy's scale, the soska's scale and the sack's blend shape from one
 * progress value. It then kills the enemy, releases the burst and removes the soska. Because the
 * routine suspends between frames, it tests the enemy and the marker again after each wait.
 */
#include "game/powerups/SoskaPowerUp.h"

#include <algorithm>

#include "game/enemies/Enemy.h"
#include "game/props/PropSupport.h"
#include "game/shooting/Bulet.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(SoskaPowerUp, puff::Behaviour)

void SoskaPowerUp::describe(puff::Schema<SoskaPowerUp>& s) {
    s.field("IsEnabled", &SoskaPowerUp::IsEnabled)
        .field("ChangeScaleSpeed", &SoskaPowerUp::ChangeScaleSpeed)
        .field("meshSak", &SoskaPowerUp::meshSak)
        .field("MaxValueSack", &SoskaPowerUp::MaxValueSack)
        .field("DestroyParticle", &SoskaPowerUp::DestroyParticle)
        .op("SetBlendShape", &SoskaPowerUp::SetBlendShape);
}

void SoskaPowerUp::onCreate() {
    curentBullet = get<Bulet>();
    if (Bulet* bullet = curentBullet.get())
        bullet->OnEnemyHited.add([self = puff::Ref<SoskaPowerUp>(this)](Enemy& enemy) {
            if (self) self->IsInsideEnemy(enemy);
        });
}

void SoskaPowerUp::IsInsideEnemy(Enemy& enemy) {
    // Set on the first hit and not cleared here, so later hits cannot start a second routine on
    // the same soska.
    if (IsEnabled) return;
    IsEnabled = true;
    startRoutine(SoskaAnimation(puff::Ref<Enemy>(&enemy)));
}

void SoskaPowerUp::SetBlendShape(float amount) {
    // The amount is a fraction of MaxValueSack: 0.5 with the default 300 gives a weight of 150.
    if (puff::SkinnedMeshRenderer* sack = meshSak.get()) sack->setBlendShapeWeight(0, MaxValueSack * amount);
}

puff::Routine SoskaPowerUp::SoskaAnimation(puff::Ref<Enemy> enemy) {
    co_await puff::endOfFrame();
    // The enemy may be gone by now (a corpse is removed soon after it dies): then there is
    // nothing to swallow, only the soska's own end.
    if (enemy && !enemy->object().destroying()) {
        puff::Transform& self = transform();
        // The marker starts at the soska's own pose, then moves under the enemy with its world
        // pose kept, so it follows the struck point.
        puff::SceneObject& marker = scene()->createObject("HelpSoska", &self);
        marker.transform().setLocalPositionAndRotation(puff::Vec3(0), puff::Quat(1, 0, 0, 0));
        marker.transform().setParent(&enemy->transform(), true);
        // Without a parent, the soska's local scale is its world scale, and no parent's shrinking
        // or removal carries over to it.
        self.setParent(nullptr, true);
        CopyObject = &marker;

        float CurentValue = 0;
        const puff::Vec3 startScale = enemy->transform().localScale();
        const puff::Vec3 endScale(0.01f);
        const puff::Vec3 ThyScaleStart = self.localScale();
        const puff::Vec3 ThyScaleEnd(1.1f);
        const float MinYDistance = 1.2f;
        bool held = true;
        while (CurentValue < 1) {
            CurentValue += ChangeScaleSpeed * puff::Time::delta();
            co_await puff::endOfFrame();
            // Checked every frame: the enemy (and the marker with it) may be destroyed while
            // it is being swallowed.
            if (!enemy || !CopyObject || enemy->object().destroying() || CopyObject->destroying()) {
                held = false;
                break;
            }
            const puff::Vec3 at = CopyObject->transform().position();
            // The soska follows the marker only in frames where the enemy's origin lies more than
            // 1.2 units below it.
            if (enemy->transform().position().y < at.y - MinYDistance) {
                const puff::Vec3 old = self.position();
                // Covers part of the remaining distance: 0.4 of it at a 0.02 s frame. The clamp
                // prevents overshooting when a frame lasts longer than 0.05 s.
                self.setPosition(old + (at - old) * std::clamp(20 * puff::Time::delta(), 0.0f, 1.0f));
            }
            // The last step can pass 1, for example 1.02; clamping makes both scales finish on
            // their end values.
            const float t = std::clamp(CurentValue, 0.0f, 1.0f);
            self.setLocalScale(puff::lerp(ThyScaleStart, ThyScaleEnd, t));
            SetBlendShape(CurentValue);
            enemy->transform().setLocalScale(puff::lerp(startScale, endScale, t));
        }
        if (held) {
            const bool wasAlive = enemy->isAlive;
            // Written before Dead, so the short time is already in place when the enemy dies.
            enemy->DestroyCharacterTime = 0.1f;
            enemy->Dead();
            // Traced only when this call did the killing, not for an enemy that was already dead.
            if (wasAlive && !enemy->isAlive) PUFF_TRACE("swallowed", {"enemy", enemy->object().name});
        }
    }
    if (puff::SceneObject* burst = DestroyParticle.get()) {
        props::ReleaseEffect(burst);
        // The soska remains for another 0.2 s, so its mesh is hidden while the burst plays.
        if (puff::SkinnedMeshRenderer* sack = meshSak.get()) sack->setEnabled(false);
    }
    co_await puff::seconds(0.2f);
    destroyObject(object());
}
