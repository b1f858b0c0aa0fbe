// A trigger volume that sets the player's riding speed once, when the player (the object with
// the route follower) first passes through it.
#pragma once
#include "platform/core/object.h"

class MovingController;

class PlayerTriggerSpeedSetter final : public puff::Behaviour {
    PUFF_TYPE(PlayerTriggerSpeedSetter)
public:
    float NewSpeed = 10;

    void Set(MovingController& controller);
    bool used() const { return Used; }

    static void describe(puff::Schema<PlayerTriggerSpeedSetter>& s);

protected:
    void onTriggerEnter(puff::Collider& other) override;

private:
    bool Used = false;
};
