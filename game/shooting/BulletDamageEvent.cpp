/*
 * Latches on the first syringe hit: Evented is set before Ondamaged is raised, so a listener that
 * causes another hit cannot raise it twice.
 */
#include "game/shooting/BulletDamageEvent.h"

#include "game/shooting/Bulet.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(BulletDamageEvent, puff::Behaviour)

void BulletDamageEvent::describe(puff::Schema<BulletDamageEvent>& s) {
    s.field("Ondamaged", &BulletDamageEvent::Ondamaged)
        .field("SetParent", &BulletDamageEvent::SetParent)
        .op("Test", &BulletDamageEvent::Test);
}

void BulletDamageEvent::Damage(Bulet& bulet, puff::Vec3, puff::Vec3) {
    if (Evented) return;
    Evented = true;
    if (SetParent) bulet.transform().setParent(&transform(), true);
    bulet.DisableBulletFisics();
    Ondamaged.raise();
}

void BulletDamageEvent::DamageSimple(float) {}

// Does not check the latch, so repeated calls raise the event again, yet it sets it.
void BulletDamageEvent::Test() {
    Evented = true;
    Ondamaged.raise();
}
