/*
 * Ties the parts to the body at start: Set subscribes DeadCharacter to each part's WillDied and
 * overwrites the part's SpeedInflare. The first death then runs the base death and sets off the
 * effects and visuals.
 */
#include "game/enemies/EnemyPartControllerTnt.h"

#include "game/enemies/CharacterPartController.h"
#include "game/enemies/EnemyPartVisualBase.h"
#include "game/enemies/EnimyDeadparts.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(EnemyPartControllerTnt, EnemyPartControllerBase)

void EnemyPartControllerTnt::describe(puff::Schema<EnemyPartControllerTnt>& s) {
    s.field("Parts", &EnemyPartControllerTnt::Parts)
        .field("Particles", &EnemyPartControllerTnt::Particles)
        .field("SpeedInfalreRe", &EnemyPartControllerTnt::SpeedInfalreRe)
        .op("Set", &EnemyPartControllerTnt::Set);
}

void EnemyPartControllerTnt::Set() {
    for (auto& p : Parts) {
        if (!p) continue;
        p->WillDied.add([self = puff::Ref<EnemyPartControllerTnt>(this)] {
            if (self) self->DeadCharacter();
        });
        p->SpeedInflare = SpeedInfalreRe;
    }
}

void EnemyPartControllerTnt::DeadCharacter() {
    // Tested here as well as in the base, whose own return would not keep the loops below from
    // running again on each later burst.
    if (!Alive) return;
    EnemyPartControllerBase::DeadCharacter();
    for (auto& d : Particles)
        if (d) d->Dead();
    // Every visual, whole or not; a visual that already went (or destroyed itself) is skipped.
    for (auto& p : Parts)
        if (p)
            if (auto* v = p->VisualEfect.get()) v->Dead();
}
