// An objective done by firing one syringe: once activated (the player arrived, or AutoStart)
// the next throw of the aiming controller completes it. Without an aiming controller it
// never completes.
#pragma once
#include "game/route/IObjective.h"

class ShootController;

class ShootObjective final : public IObjective {
    PUFF_TYPE(ShootObjective)
public:
    // Raised when activated.
    puff::Event CharacterIsHere;
    // Raised when done, before the objective reports itself finished.
    puff::Event ObjectiveIsFinish;
    // Activate at start, without waiting for the player.
    bool AutoStart = false;

    void IsOnThisArena() override;
    void Finished();
    bool wasAdded() const { return WAsAdded; }

    static void describe(puff::Schema<ShootObjective>& s);

protected:
    void onStart() override;

private:
    bool WAsAdded = false;
    puff::Ref<ShootController> controller_;
    puff::ListenerId shotListener_ = 0;
};
