// The piggy bank: an arena objective full of coins. The first syringe (or Animate) starts it
// swelling (blend shape 2 of Mesh, SpeedInflare per second); at 100 it bursts: the objective
// is done, the coins (GetedMoney) go to the run, the burst effect and the coin text show and
// the text goes 8 s later.
#pragma once
#include "game/route/IObjective.h"
#include "game/shooting/IDamagiable.h"

namespace puff {
class SkinnedMeshRenderer;
}

class PiggyCoinBonus final : public IObjective, public IDamagiable {
    PUFF_TYPE(PiggyCoinBonus)
public:
    float SpeedInflare = 2;
    float CurentInflareValue = 0;
    bool Exploded = false;
    puff::Ref<puff::SkinnedMeshRenderer> Mesh;
    puff::Ref<puff::SceneObject> Particles;
    puff::Ref<puff::SceneObject> Text;
    int GetedMoney = 200;

    void Damage(Bulet& bulet, puff::Vec3 ImpactForce, puff::Vec3 point) override;
    void DamageSimple(float) override {}
    void Animate();
    void GoExplode();
    bool swelling() const { return IsHided; }

    static void describe(puff::Schema<PiggyCoinBonus>& s);

protected:
    void onFrame() override;

private:
    bool IsHided = false;
};
