/*
 * Adds up the run's kills and coins in static counters that need no instance.
 */
#include "game/rewards/InGameMoneyHelper.h"

#include "platform/core/value_type.h"

PUFF_DEFINE(InGameMoneyHelper, puff::Behaviour)

void InGameMoneyHelper::EnemyWasKilled(int Money) {
    CurentKilledEnemy += 1;
    CurentEarnedMoney += Money;
}

// Pig coins enter both sums, so MoneyPigs is part of CurentEarnedMoney.
void InGameMoneyHelper::KillPigg(int Money) {
    CurentEarnedMoney += Money;
    KilledPygs += 1;
    MoneyPigs += Money;
}

void InGameMoneyHelper::ResetCounters() { CurentKilledEnemy = CurentEarnedMoney = KilledPygs = MoneyPigs = 0; }
