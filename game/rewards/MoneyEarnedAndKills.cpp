/*
 * Copies the run's static counters into two labels when the panel starts and whenever it is
 * enabled. The texts are snapshots: a later kill shows only after another Set. An unset label is
 * skipped.
 */
#include "game/rewards/MoneyEarnedAndKills.h"

#include <string>

#include "game/rewards/InGameMoneyHelper.h"
#include "platform/core/value_type.h"
#include "platform/ui/text.h"

PUFF_DEFINE(MoneyEarnedAndKills, puff::Behaviour)

void MoneyEarnedAndKills::describe(puff::Schema<MoneyEarnedAndKills>& s) {
    s.field("EarnedKillsT", &MoneyEarnedAndKills::EarnedKillsT)
        .field("EarnedMoneyT", &MoneyEarnedAndKills::EarnedMoneyT)
        .op("Set", &MoneyEarnedAndKills::Set);
}

void MoneyEarnedAndKills::Set() {
    if (auto* t = EarnedMoneyT.get()) t->setText("+" + std::to_string(InGameMoneyHelper::CurentEarnedMoney));
    if (auto* t = EarnedKillsT.get()) t->setText("X" + std::to_string(InGameMoneyHelper::CurentKilledEnemy));
}
