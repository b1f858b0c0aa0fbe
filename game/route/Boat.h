// A deflated boat at the water's edge, an arena objective. Once the player has reached its
// arena a syringe inflates it (the animator's "umflate"), its hull colliders take the inflated
// shape and the objective is done. When the player's ride then runs into the inflated boat it
// rides along under the player until a BoatExitTriger lets it go. Every step happens once.
#pragma once
#include "game/route/IObjective.h"
#include "game/shooting/IDamagiable.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace puff {
class Animator;
class SkinnedMeshRenderer;
}  // namespace puff
class MovingController;

class Boat final : public IObjective, public IDamagiable {
    PUFF_TYPE(Boat)
public:
    // Blend shape 0: deflated, 1: inflated.
    puff::Ref<puff::SkinnedMeshRenderer> skined;
    puff::Event OnInflareFinished;
    puff::Ref<puff::Animator> anim;
    bool IsActiveToDamage = false;

    void IsOnThisArena() override;
    void SetDamagiable() { IsActiveToDamage = true; }
    void Damage(Bulet& bulet, puff::Vec3 ImpactForce, puff::Vec3 point) override;
    void DamageSimple(float) override {}
    void SetToInflare();
    puff::Routine GoInflare();
    void InSinflata();
    void SetSkinedMeshInfo(float amount);
    void SetInside(MovingController& controller);
    void exitPLayer();

    bool wasInflated() const { return WasInflata; }
    bool wasDamaged() const { return WasDamaged; }
    bool used() const { return Used; }

    static void describe(puff::Schema<Boat>& s);

protected:
    void onTriggerEnter(puff::Collider& other) override;

private:
    bool WasInflata = false;
    bool WasDamaged = false;
    bool Used = false;
};

// Lets the boat that rides into it go (once).
class BoatExitTriger final : public puff::Behaviour {
    PUFF_TYPE(BoatExitTriger)
public:
    void Set(Boat& controller);
    bool used() const { return Used; }

    static void describe(puff::Schema<BoatExitTriger>& s);

protected:
    void onTriggerEnter(puff::Collider& other) override;

private:
    bool Used = false;
};
