// The body of an enemy: knows its parts, decides after every burst whether the character can
// go on, and at death raises WasKilled, switches the animator off and lets the ragdoll go
// limp. The humanoid and the explosive carrier derive from it.
#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace puff {
class Animator;
class Puppet;
}  // namespace puff
class CharacterPartController;

class EnemyPartControllerBase : public puff::Behaviour {
    PUFF_TYPE(EnemyPartControllerBase)
public:
    puff::Ref<CharacterPartController> Head;
    puff::Ref<puff::Animator> anim;
    bool Alive = true;
    // Raised once, at death.
    puff::Event WasKilled;
    puff::Ref<puff::Puppet> pupet;
    // Raised after every burst the body handled.
    puff::Event WasRefreshed;

    virtual bool HaveLegs() { return true; }
    virtual bool HaveTaze() { return true; }
    // A part has just burst.
    virtual void RefreshPart() {}
    virtual void DeadCharacter();

    static void describe(puff::Schema<EnemyPartControllerBase>& s);
};
