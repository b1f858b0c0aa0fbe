// A road sign at a fork: the first syringe that hits it sticks, raises OnDamaged (the fork
// listens and takes the sign's road) and plays "hit"; later syringes bounce off.
#pragma once
#include "game/shooting/IDamagiable.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace puff {
class Animator;
}

class RoadSign final : public puff::Behaviour, public IDamagiable {
    PUFF_TYPE(RoadSign)
public:
    puff::Ref<puff::Animator> anim;
    puff::Event OnDamaged;

    void Damage(Bulet& bulet, puff::Vec3 ImpactForce, puff::Vec3 point) override;
    void DamageSimple(float) override {}
    void Damaged();
    bool wasDamaged() const { return WasDamaged; }

    static void describe(puff::Schema<RoadSign>& s);

private:
    bool WasDamaged = false;
};
