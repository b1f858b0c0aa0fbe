/*
 * Fills a target from the syringes stuck in it, keeping a delivered capacity and a slower
 * displayed one. A hit goes through SetBulletInside into a WaitBulletAnim routine, which lowers
 * CurentHealth after the pause and raises the count of flowing syringes. The physics tick uses
 * that count to drain CurentSlowHealth, drives the blend shape from it and ends in full() once it
 * is used up.
 */
#include "game/route/FinishDamagiable.h"

#include <cmath>

#include "game/shooting/Bulet.h"
#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(FinishDamagiable, puff::Behaviour)

void FinishDamagiable::describe(puff::Schema<FinishDamagiable>& s) {
    s.field("MaxHealth", &FinishDamagiable::MaxHealth)
        .field("CurentHealth", &FinishDamagiable::CurentHealth)
        .field("FlowParticleTime", &FinishDamagiable::FlowParticleTime)
        .field("WaitParticleTime", &FinishDamagiable::WaitParticleTime)
        .field("BaseImpulutSpeed", &FinishDamagiable::BaseImpulutSpeed)
        .field("CurentSlowHealth", &FinishDamagiable::CurentSlowHealth)
        .field("CurentInsideBullet", &FinishDamagiable::CurentInsideBullet)
        .field("IsAlive", &FinishDamagiable::IsAlive)
        .field("InplutIsFinish", &FinishDamagiable::InplutIsFinish)
        .field("skin", &FinishDamagiable::skin)
        .op("FinishInplut", &FinishDamagiable::FinishInplut);
}

namespace {
// A fill fraction; a target authored without capacity counts as full.
float fraction(float left, float max) {
    // With 25 left of 100 the fill is 0.75; 0 of 0 gives NaN, which the next line turns into full.
    const float v = std::fabs(1 - left / max);
    return std::isfinite(v) ? v : 1;
}
}  // namespace

// Both capacities start at MaxHealth, whatever was authored for them.
void FinishDamagiable::onStart() { CurentHealth = CurentSlowHealth = MaxHealth; }

void FinishDamagiable::Damage(Bulet& bulet, puff::Vec3, puff::Vec3) { SetBulletInside(bulet); }

void FinishDamagiable::SetBulletInside(Bulet& bullet) {
    puff::playSound("finishFill");
    ++taken_;
    bullet.transform().setParent(&transform(), true);
    bullet.DisableBulletFisics();
    // The charge is taken now: the syringe may be gone when the pause is over.
    startRoutine(WaitBulletAnim(puff::Ref<Bulet>(&bullet), bullet.Damage));
}

puff::Routine FinishDamagiable::WaitBulletAnim(puff::Ref<Bulet> bullet, float damage) {
    // During the pause the charge is held in charging_; it leaves there in the same step that
    // lowers CurentHealth, so no tick sees it counted twice or not at all.
    charging_ += damage;
    co_await puff::seconds(WaitParticleTime);
    charging_ -= damage;
    CurentHealth -= damage;
    // A syringe destroyed meanwhile has nothing left to flow.
    if (!bullet) co_return;
    // This count scales the drain, so at 0 the displayed capacity stands still. The flow's
    // callback takes the syringe off again, and its Ref check covers a target destroyed while the
    // syringe was still flowing.
    CurentInsideBullet += 1;
    bullet->StartParticleFlow(
        [self = puff::Ref<FinishDamagiable>(this)] {
            if (self) self->CurentInsideBullet -= 1;
        },
        FlowParticleTime);
}

void FinishDamagiable::onPhysicsTick() {
    if (!IsAlive) return;
    // At a speed of 10 with two syringes flowing, the display drains 20 per second. The comparison
    // stops it once it has caught up with the delivered capacity.
    if (CurentSlowHealth > CurentHealth)
        CurentSlowHealth -= puff::Time::fixedDelta() * BaseImpulutSpeed * static_cast<float>(CurentInsideBullet);
    if (skin) skin->setBlendShapeWeight(0, GetInplutValueValue() * 100);
    // The displayed capacity decides, so the target is not full when enough charge has been
    // delivered but only when the swelling has caught up.
    if (CurentSlowHealth <= 0) full();
}

float FinishDamagiable::GetDamageValue() const { return fraction(CurentHealth, MaxHealth); }

float FinishDamagiable::GetInplutValueValue() const { return fraction(CurentSlowHealth, MaxHealth); }

void FinishDamagiable::FinishInplut() {
    if (!IsAlive) return;
    full();
}

void FinishDamagiable::full() {
    // Cleared before the event is raised, so a listener that calls FinishInplut returns at once
    // instead of raising it again.
    IsAlive = false;
    PUFF_TRACE("finishFilled", {"syringes", taken_});
    InplutIsFinish.raise();
}
