// What a syringe or a hazard can hurt: enemy hit boxes, props, boats, targets. Implemented by
// behaviours next to the hit box collider, found with `object.get<IDamagiable>()`.
#pragma once
#include "platform/core/math.h"

class Bulet;

class IDamagiable {
public:
    virtual ~IDamagiable() = default;
    // A syringe hit. ImpactForce is the contact's relative velocity (the other body's velocity
    // minus the syringe's), point the first contact point in world space.
    virtual void Damage(Bulet& bulet, puff::Vec3 ImpactForce, puff::Vec3 point) = 0;
    // A hit without a syringe (hazards, blasts, trigger volumes).
    virtual void DamageSimple(float amount) = 0;
};
