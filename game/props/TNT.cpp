/*
 * Works as a charge with delayed health: hits lower CurentHealth, the display value slides after
 * it each frame, and Babum runs when the display reaches zero. Babum passes the position, Radius
 * and AddingForce to the shared Blast, then reports the outcome and removes the charge.
 */
#include "game/props/TNT.h"

#include "game/enemies/FeedbackText.h"
#include "game/props/Blast.h"
#include "game/props/PropSupport.h"
#include "game/shooting/Bulet.h"
#include "platform/audio/audio.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(TNT, puff::Behaviour)

void TNT::describe(puff::Schema<TNT>& s) {
    s.field("MaxHealth", &TNT::MaxHealth)
        .field("CurentHealth", &TNT::CurentHealth)
        .field("mesh", &TNT::mesh)
        .field("Particles", &TNT::Particles)
        .field("AddingForce", &TNT::AddingForce)
        .field("Radius", &TNT::Radius)
        .field("Exploded", &TNT::Exploded)
        .field("HealthChangeSpeed", &TNT::HealthChangeSpeed)
        .op("SetSkinedAndHp", &TNT::SetSkinedAndHp)
        .op("Babum", &TNT::Babum);
}

// Any authored CurentHealth is replaced by MaxHealth here.
void TNT::onStart() { SetedHealth = CurentHealth = MaxHealth; }

void TNT::onFrame() {
    if (!Exploded) SetSkinedAndHp();
}

void TNT::SetSkinedAndHp() {
    if (props::StepDisplayHealth(SetedHealth, CurentHealth, MaxHealth, HealthChangeSpeed, mesh.get())) Babum();
}

void TNT::Damage(Bulet& bulet, puff::Vec3, puff::Vec3) {
    PUFF_TRACE("propHit", {"kind", "tnt"});
    puff::playSound("prop");
    props::StickBullet(bulet, object());
    CurentHealth -= bulet.Damage;
}

// Health may go below zero; the excess does not make the display fall faster.
void TNT::DamageSimple(float amount) { CurentHealth -= amount; }

void TNT::Babum() {
    if (Exploded) return;
    // Set before the blast, whose pushes may wake contact handlers that call back into this
    // charge.
    Exploded = true;
    const BlastOutcome hit = Blast(transform().position(), Radius, AddingForce);
    PUFF_TRACE("propBurst", {"kind", "tnt"}, {"enemies", hit.enemies}, {"parts", hit.parts});
    puff::playSound("burst");
    if (FeedbackText::Instance) FeedbackText::Instance->PlayBabum();
    // Released before the charge is destroyed, so an effect parented to it is not destroyed along
    // with it.
    props::ReleaseEffect(Particles.get());
    destroyObject(object());
}
