/*
 * Supplies the default objective: alive until ObjectiveFinish clears Alive and raises WasKilled,
 * with an activation that does nothing and a position taken from its own object.
 */
#include "game/route/IObjective.h"

#include "platform/core/value_type.h"

PUFF_DEFINE(IObjective, puff::Behaviour)

void IObjective::describe(puff::Schema<IObjective>& s) {
    s.field("WasKilled", &IObjective::WasKilled)
        .field("Alive", &IObjective::Alive)
        .op("ObjectiveFinish", &IObjective::ObjectiveFinish)
        .op("IsOnThisArena", &IObjective::IsOnThisArena);
}

bool IObjective::IsAlive() { return Alive; }

void IObjective::ObjectiveFinish() {
    Alive = false;
    WasKilled.raise();
}

void IObjective::IsOnThisArena() {}

puff::Vec3 IObjective::GetPosition() { return transform().position(); }
