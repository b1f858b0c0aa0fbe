/*
 * Sets off one blast shortly after the object is enabled. Enabling it again schedules another
 * call, but Exploded lets only the first one act.
 */
#include "game/powerups/RocketExplousionObject.h"

#include "game/props/Blast.h"
#include "platform/audio/audio.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(RocketExplousionObject, puff::Behaviour)

void RocketExplousionObject::describe(puff::Schema<RocketExplousionObject>& s) {
    s.field("AddingForce", &RocketExplousionObject::AddingForce)
        .field("Radius", &RocketExplousionObject::Radius)
        .field("Exploded", &RocketExplousionObject::Exploded)
        .field("DamageDeal", &RocketExplousionObject::DamageDeal)
        .op("Babum", &RocketExplousionObject::Babum);
}

// RocketPowerUp writes the radius and force before it activates the effect, so the delayed call
// finds them in place.
void RocketExplousionObject::onEnable() { invoke("Babum", 0.1f); }

void RocketExplousionObject::Babum() {
    if (Exploded) return;
    Exploded = true;
    const BlastOutcome hit = Blast(transform().position(), Radius, AddingForce);
    PUFF_TRACE("blast", {"kind", "rocket"}, {"enemies", hit.enemies}, {"parts", hit.parts});
    puff::playSound("burst");
    destroyObject(object(), 2);
}
