/*
 * Detonates a thrown projectile where it is. Creation passes the object to ArmDetonation,
 * EnableFlayTimer schedules Babum after a delay, and Exploded lets only the first call act. Unlike
 * the rocket, which leaves the blast to a separate effect object, this one blasts directly and is
 * removed at once.
 */
#include "game/powerups/TntPowerUp.h"

#include "game/enemies/FeedbackText.h"
#include "game/powerups/ArmDetonation.h"
#include "game/props/Blast.h"
#include "game/props/PropSupport.h"
#include "game/shooting/Bulet.h"
#include "platform/audio/audio.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(TntPowerUp, puff::Behaviour)

void TntPowerUp::describe(puff::Schema<TntPowerUp>& s) {
    s.field("DamageDeal", &TntPowerUp::DamageDeal)
        .field("AddingForce", &TntPowerUp::AddingForce)
        .field("Radius", &TntPowerUp::Radius)
        .field("Exploded", &TntPowerUp::Exploded)
        .field("Particles", &TntPowerUp::Particles)
        .field("BabumTimeEntered", &TntPowerUp::BabumTimeEntered)
        .field("BabumTimeNotEntered", &TntPowerUp::BabumTimeNotEntered)
        .field("FeedbackTextInformation", &TntPowerUp::FeedbackTextInformation)
        .op("EnableFlayTimer", &TntPowerUp::EnableFlayTimer)
        .op("Babum", &TntPowerUp::Babum);
}

void TntPowerUp::onCreate() { ArmDetonation(*this); }

void TntPowerUp::EnableFlayTimer(float time) { invoke("Babum", time); }

void TntPowerUp::Babum() {
    if (Exploded) return;
    // Set before the blast, so a call to Babum made while the blast is running returns
    // immediately.
    Exploded = true;
    const BlastOutcome hit = Blast(transform().position(), Radius, AddingForce);
    PUFF_TRACE("blast", {"kind", "tnt"}, {"enemies", hit.enemies}, {"parts", hit.parts});
    puff::playSound("burst");
    if (FeedbackTextInformation && FeedbackText::Instance) FeedbackText::Instance->PlayBabum();
    // The particles are released before the object's own destruction is requested.
    props::ReleaseEffect(Particles.get());
    destroyObject(object());
}
