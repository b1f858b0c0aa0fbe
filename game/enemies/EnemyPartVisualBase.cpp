/*
 * Gives part visuals their defaults: damage changes nothing, and the first Dead hides the object
 * through OnDead, which derived visuals override.
 */
#include "game/enemies/EnemyPartVisualBase.h"

#include "platform/core/value_type.h"

PUFF_DEFINE(EnemyPartVisualBase, puff::Behaviour)

void EnemyPartVisualBase::describe(puff::Schema<EnemyPartVisualBase>& s) {
    s.op("WasDamaged", &EnemyPartVisualBase::WasDamaged).op("Dead", &EnemyPartVisualBase::Dead);
}

void EnemyPartVisualBase::WasDamaged(float) {}

void EnemyPartVisualBase::Dead() {
    if (deaded_) return;
    // Set before OnDead, so a nested Dead returns at once.
    deaded_ = true;
    OnDead();
}

void EnemyPartVisualBase::OnDead() { object().setActive(false); }
