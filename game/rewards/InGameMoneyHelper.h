// The run's kill and coin counters. They start at zero with every game scene and are never
// saved: the win screen pays the earned coins into the balance, a lost run drops them.
#pragma once
#include "platform/core/object.h"

class InGameMoneyHelper final : public puff::Behaviour {
    PUFF_TYPE(InGameMoneyHelper)
public:
    static inline int CurentKilledEnemy = 0;
    // Coins from kills and piggy banks.
    static inline int CurentEarnedMoney = 0;
    static inline int KilledPygs = 0;
    static inline int MoneyPigs = 0;

    static void EnemyWasKilled(int Money);
    static void KillPigg(int Money);
    static void ResetCounters();

    static void describe(puff::Schema<InGameMoneyHelper>&) {}

protected:
    void onStart() override { ResetCounters(); }
};
