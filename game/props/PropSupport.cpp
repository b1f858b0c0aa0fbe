/*
 * Implements the shared prop steps as free functions that keep no state; the caller owns the
 * health values and acts on the result.
 */
#include "game/props/PropSupport.h"

#include <cmath>

#include "game/shooting/Bulet.h"
#include "platform/core/time.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace props {

void StickBullet(Bulet& bullet, puff::SceneObject& into) {
    bullet.transform().setParent(&into.transform(), true);
    bullet.DisableBulletFisics();
}

bool StepDisplayHealth(float& setedHealth, float curentHealth, float maxHealth, float speed,
                       puff::SkinnedMeshRenderer* mesh) {
    if (setedHealth > curentHealth) {
        setedHealth -= speed * puff::Time::delta();
        // With 70 of 100 left the weight is 30.
        float weight = (1 - setedHealth / maxHealth) * 100;
        // A maxHealth of zero makes the division infinite or NaN.
        if (!std::isfinite(weight)) weight = 100;
        if (mesh) mesh->setBlendShapeWeight(0, weight);
    }
    // Tested even when nothing moved, so a display that starts at zero reports true immediately.
    return setedHealth <= 0;
}

void ReleaseEffect(puff::SceneObject* effect) {
    if (!effect) return;
    effect->setActive(true);
    effect->transform().setParent(nullptr, true);
}

}  // namespace props
