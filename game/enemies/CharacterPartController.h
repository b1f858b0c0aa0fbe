// One body part of an enemy with its own hit points. A syringe hit sticks the syringe in the
// hit box and takes the syringe's damage one second later; the display hit points slide
// toward the real ones on every physics tick and drive the part's swelling visual. When the
// display value reaches zero the part bursts: its hit boxes go, its bones are severed from
// the ragdoll, its linked parts burst with it and the enemy's body decides whether it lives.
#pragma once
#include <vector>

#include "game/enemies/BodyPartType.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

class Bulet;
class DamagiablePart;
class EnemyPartControllerBase;
class EnemyPartVisualBase;

class CharacterPartController : public puff::Behaviour {
    PUFF_TYPE(CharacterPartController)
public:
    std::vector<puff::Ref<DamagiablePart>> Parts;
    BodyPartType PartType = BodyPartType::Head;
    float MaxHp = 100;
    float CurentHp = 100;
    float CurentViusalHp = 100;
    // Share of the gap between display and real hit points closed per second.
    float SpeedInflare = 2;
    bool IsAlive = true;
    // The enemy body this part belongs to; its body controller sets it at start.
    puff::Ref<EnemyPartControllerBase> enemy;
    puff::Ref<EnemyPartVisualBase> VisualEfect;
    // Parts that burst when this one bursts.
    std::vector<puff::Ref<CharacterPartController>> ConnectedPartController;
    puff::Event WillDied;
    puff::Event OnDamaged;

    void Init();
    void SetInflareSpeed(float speed) { SpeedInflare = speed; }
    void WasDamaged(Bulet& bullet, DamagiablePart& part);
    void SetBulletInside(Bulet& bullet, DamagiablePart& part);
    // Takes `damage` off the real hit points after the part's delay; every hit waits on its own.
    virtual puff::Routine DelayDayDamage(float damage);
    void DeadPart();
    virtual void PrepareForDead() {}
    // A burst without the visual and the feedback (for authored events).
    void DeadPartNoVisualEfects();
    // A hazard's hit: the whole enemy dies, whatever the amount.
    void Damage(float Amount);

    static void describe(puff::Schema<CharacterPartController>& s);

protected:
    void onStart() override { Init(); }
    void onPhysicsTick() override;

private:
    void burst(bool withEffects);
};
