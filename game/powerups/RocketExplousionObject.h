// One blast of the rocket's strike effect: 0.1 s after it is enabled it goes off (pushes the
// bodies in reach, bursts body parts and inflatable props), then removes itself 2 s later.
#pragma once
#include "platform/core/object.h"

class RocketExplousionObject final : public puff::Behaviour {
    PUFF_TYPE(RocketExplousionObject)
public:
    float AddingForce = 100;
    float Radius = 3;
    bool Exploded = false;
    // Carried from the rocket; the blast kills parts outright.
    float DamageDeal = 200;

    void Babum();

    static void describe(puff::Schema<RocketExplousionObject>& s);

protected:
    void onEnable() override;
};
