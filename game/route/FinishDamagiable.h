// The finish target: every syringe that hits it sticks and, WaitParticleTime later, counts
// its charge and starts flowing. The delivered capacity drops at once by the syringe's damage;
// the displayed capacity drains towards it on physics ticks, BaseImpulutSpeed per second for
// each flowing syringe, and when it reaches zero the target is full and raises
// InplutIsFinish, once. The displayed fill drives the target's swelling.
#pragma once
#include "game/shooting/IDamagiable.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace puff {
class SkinnedMeshRenderer;
}

class FinishDamagiable final : public puff::Behaviour, public IDamagiable {
    PUFF_TYPE(FinishDamagiable)
public:
    float MaxHealth = 100;
    float CurentHealth = 100;
    float FlowParticleTime = 2;
    float WaitParticleTime = 0.8f;
    float BaseImpulutSpeed = 0;
    float CurentSlowHealth = 100;
    int CurentInsideBullet = 0;
    bool IsAlive = true;
    puff::Event InplutIsFinish;
    // Optional: blend shape 0 follows the displayed fill (0 empty, 100 full) while filling.
    puff::Ref<puff::SkinnedMeshRenderer> skin;

    void Damage(Bulet& bulet, puff::Vec3 ImpactForce, puff::Vec3 point) override;
    void DamageSimple(float) override {}
    void SetBulletInside(Bulet& bullet);
    float GetDamageValue() const;
    float GetInplutValueValue() const;
    void FinishInplut();
    int syringes() const { return taken_; }
    // Charges of stuck syringes still waiting to be counted.
    float charging() const { return charging_; }

    static void describe(puff::Schema<FinishDamagiable>& s);

protected:
    void onStart() override;
    void onPhysicsTick() override;

private:
    puff::Routine WaitBulletAnim(puff::Ref<Bulet> bullet, float damage);
    void full();
    int taken_ = 0;
    float charging_ = 0;
};
