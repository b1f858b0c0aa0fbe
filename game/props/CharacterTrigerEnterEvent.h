// A trigger that fires once when the player rides through it (the object carrying the route
// follower); it then loses its rigid body, if it has one.
#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"

class CharacterTrigerEnterEvent final : public puff::Behaviour {
    PUFF_TYPE(CharacterTrigerEnterEvent)
public:
    puff::Event OnEntered;
    bool used() const { return Used; }

    static void describe(puff::Schema<CharacterTrigerEnterEvent>& s);

protected:
    void onTriggerEnter(puff::Collider& other) override;

private:
    bool Used = false;
};
