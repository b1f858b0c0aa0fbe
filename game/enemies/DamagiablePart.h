// One hit box of a body part, next to its collider on "NoCollision". A syringe hit goes to
// the part (which takes the syringe in and loses its damage a moment later) and pushes the
// ragdoll bone behind the hit box; a hazard's hit kills the whole enemy.
#pragma once
#include "game/shooting/IDamagiable.h"
#include "platform/core/object.h"

namespace puff {
class ConfigurableJoint;
class RigidBody;
}  // namespace puff
class CharacterPartController;

class DamagiablePart final : public puff::Behaviour, public IDamagiable {
    PUFF_TYPE(DamagiablePart)
public:
    // The part this hit box belongs to; the part sets it at start.
    puff::Ref<CharacterPartController> chars;
    // The ragdoll bone behind the hit box (optional).
    puff::Ref<puff::RigidBody> referencesRigs;
    float ForceCoeficent = 1;
    puff::Ref<puff::ConfigurableJoint> joint;
    float UdarSize = 10;

    void Damage(Bulet& bulet, puff::Vec3 referenceForce, puff::Vec3 point) override;
    void DamageSimple(float amount) override;
    // The hit box goes (its object is deactivated) and the bone's own collider is switched off.
    void DisableFisicPart();

    static void describe(puff::Schema<DamagiablePart>& s);
};
