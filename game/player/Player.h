// The player's health. Enemies' blows take it down; at zero the player dies and the run is
// lost. A revive (after a rewarded advertisement) gives 100 health back, finishes the arena
// the player stands at and lets the ride go on.
#pragma once
#include "platform/core/object.h"
#include "platform/core/signal.h"

class Player final : public puff::Behaviour {
    PUFF_TYPE(Player)
public:
    static inline puff::Ref<Player> Instance;

    bool IsAlive = true;
    float CurentHealth = 200;
    // Raised on every blow taken while alive, before a death it causes.
    puff::Signal<> WasHited;
    // Raised once per death.
    puff::Signal<> WasKilled;
    // Raised at the end of a revive.
    puff::Signal<> OnRevied;

    void Damaged(float amount);
    void Dead();
    void Revive();
    // Reloads the game scene at the same level (for authored events).
    void RestartScene();

    static void describe(puff::Schema<Player>& s);

protected:
    void onCreate() override;
    void onDestroy() override;
};
