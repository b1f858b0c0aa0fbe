#include "game/powerups/TntPowerUp.h"

#include "game/enemies/FeedbackText.h"
#include "game/props/Blast.h"
#include "game/props/PropSupport.h"
#include "game/shooting/Bulet.h"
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

void TntPowerUp::onCreate() {
    curentBullet = get<Bulet>();
    Bulet* bullet = curentBullet.get();
    if (!bullet) return;
    // Launch and hit both schedule the detonation; the first one due goes off.
    bullet->OnFlay.add([self = puff::Ref<TntPowerUp>(this)] {
        if (self) self->EnableFlayTimer(self->BabumTimeNotEntered);
    });
    bullet->OnInject.add([self = puff::Ref<TntPowerUp>(this)] {
        if (self) self->EnableFlayTimer(self->BabumTimeEntered);
    });
}

void TntPowerUp::EnableFlayTimer(float time) { invoke("Babum", time); }

void TntPowerUp::Babum() {
    if (Exploded) return;
    Exploded = true;
    const BlastOutcome hit = Blast(transform().position(), Radius, AddingForce);
    PUFF_TRACE("blast", {"kind", "tnt"}, {"enemies", hit.enemies}, {"parts", hit.parts});
    if (FeedbackTextInformation && FeedbackText::Instance) FeedbackText::Instance->PlayBabum();
    props::ReleaseEffect(Particles.get());
    destroyObject(object());
}
