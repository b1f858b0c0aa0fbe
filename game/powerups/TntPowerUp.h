// The TNT power-up: a charge thrown like a syringe. One second after it hits a target (or ten
// seconds after launch if it never does) it blows up where it is: the blast pushes the bodies
// around, bursts every body part and inflatable prop in reach, and the charge is gone, its
// explosion effect left in the world.
#pragma once
#include "platform/core/object.h"

class Bulet;

class TntPowerUp final : public puff::Behaviour {
    PUFF_TYPE(TntPowerUp)
public:
    // The blast kills parts outright; this is what the template says it is worth.
    float DamageDeal = 200;
    float AddingForce = 100;
    float Radius = 3;
    bool Exploded = false;
    puff::Ref<puff::SceneObject> Particles;
    float BabumTimeEntered = 1;
    float BabumTimeNotEntered = 10;
    bool FeedbackTextInformation = true;
    puff::Ref<Bulet> curentBullet;

    void EnableFlayTimer(float time);
    void Babum();

    static void describe(puff::Schema<TntPowerUp>& s);

protected:
    void onCreate() override;
};
