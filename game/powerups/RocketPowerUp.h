// The rocket power-up: thrown like a syringe, it goes off one second after it hits a target
// (or ten seconds after launch if it never does). Going off, it releases its strike effect
// upright where it is, and the effect's blasts (RocketExplousionObject) do the damage.
#pragma once
#include "platform/core/object.h"

class Bulet;

class RocketPowerUp final : public puff::Behaviour {
    PUFF_TYPE(RocketPowerUp)
public:
    float DamageDeal = 200;
    float AddingForce = 100;
    float Radius = 3;
    bool Exploded = false;
    float BabumTimeEntered = 1;
    float BabumTimeNotEntered = 10;
    puff::Ref<Bulet> curentBullet;
    // The strike effect: a child, inactive until the rocket goes off.
    puff::Ref<puff::SceneObject> RocketPlayable;

    void EnableFlayTimer(float time);
    void Babum();

    static void describe(puff::Schema<RocketPowerUp>& s);

protected:
    void onCreate() override;
};
