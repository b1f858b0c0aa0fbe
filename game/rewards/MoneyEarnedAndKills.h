// The results panel's figures for the run: "+" and the coins earned, "X" and the kills.
#pragma once
#include "platform/core/object.h"

namespace puff {
class Text;
}

class MoneyEarnedAndKills final : public puff::Behaviour {
    PUFF_TYPE(MoneyEarnedAndKills)
public:
    puff::Ref<puff::Text> EarnedKillsT;
    puff::Ref<puff::Text> EarnedMoneyT;

    void Set();

    static void describe(puff::Schema<MoneyEarnedAndKills>& s);

protected:
    void onStart() override { Set(); }
    void onEnable() override { Set(); }
};
