/*
 * Keeps two health values: hits lower CurentHealth at once, while SetedHealth follows it frame by
 * frame and decides when the prop pops. Damage therefore never pops the prop directly; onFrame
 * does, through SetSkinedAndHp, unless Babum is called from elsewhere.
 */
#include "game/props/DestructableUmflabile.h"

#include "game/props/PropSupport.h"
#include "game/shooting/Bulet.h"
#include "platform/audio/audio.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(DestructableUmflabile, puff::Behaviour)

void DestructableUmflabile::describe(puff::Schema<DestructableUmflabile>& s) {
    s.field("MaxHealth", &DestructableUmflabile::MaxHealth)
        .field("CurentHealth", &DestructableUmflabile::CurentHealth)
        .field("mesh", &DestructableUmflabile::mesh)
        .field("Particles", &DestructableUmflabile::Particles)
        .field("Exploded", &DestructableUmflabile::Exploded)
        .field("HealthChangeSpeed", &DestructableUmflabile::HealthChangeSpeed)
        .field("DestructObject", &DestructableUmflabile::DestructObject)
        .op("SetSkinedAndHp", &DestructableUmflabile::SetSkinedAndHp)
        .op("Babum", &DestructableUmflabile::Babum);
}

// Both values start from MaxHealth, whatever CurentHealth was authored as. With MaxHealth 0 the
// prop pops on its first frame.
void DestructableUmflabile::onStart() { SetedHealth = CurentHealth = MaxHealth; }

void DestructableUmflabile::onFrame() {
    if (!Exploded) SetSkinedAndHp();
}

void DestructableUmflabile::SetSkinedAndHp() {
    if (props::StepDisplayHealth(SetedHealth, CurentHealth, MaxHealth, HealthChangeSpeed, mesh.get())) Babum();
}

void DestructableUmflabile::Damage(Bulet& bulet, puff::Vec3, puff::Vec3) {
    PUFF_TRACE("propHit", {"kind", "inflatable"});
    puff::playSound("prop");
    props::StickBullet(bulet, object());
    // With health 100 and speed 10, a hit of 30 slides the display to 70 over three seconds; hits
    // adding up to 100 take ten seconds to pop it.
    CurentHealth -= bulet.Damage;
}

void DestructableUmflabile::DamageSimple(float amount) { CurentHealth -= amount; }

void DestructableUmflabile::Babum() {
    if (Exploded) return;
    Exploded = true;
    PUFF_TRACE("propBurst", {"kind", "inflatable"});
    puff::playSound("burst");
    // The effect must leave the hierarchy before the destruction below, or it would go too if it
    // hangs under the destroyed object.
    props::ReleaseEffect(Particles.get());
    if (DestructObject) destroyObject(*DestructObject);
    else destroyObject(object());
}
