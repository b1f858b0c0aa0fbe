// The base of everything an arena waits for. The arena activates an objective when the
// player arrives (IsOnThisArena), asks it whether it still has to wait (IsAlive) and hears
// WasKilled when it is done. A plain IObjective is also a usable stand-in: an authored event
// (a hit relay, a timer) calls its "ObjectiveFinish".
#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"

class IObjective : public puff::Behaviour {
    PUFF_TYPE(IObjective)
public:
    // Raised when the objective is done; its arena listens.
    puff::Event WasKilled;
    // The objective is not done yet.
    bool Alive = true;

    // Whether the arena must still wait for this objective.
    virtual bool IsAlive();
    // Reports the objective done: Alive := false, then WasKilled. Kinds that answer IsAlive
    // from their own state clear it before calling this, because the arena checks every
    // objective inside WasKilled.
    virtual void ObjectiveFinish();
    // The player has arrived at the objective's arena.
    virtual void IsOnThisArena();
    // Where the objective is, for the camera's look point.
    virtual puff::Vec3 GetPosition();

    static void describe(puff::Schema<IObjective>& s);
};
