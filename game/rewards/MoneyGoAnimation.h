// Coins that gather at authored waypoints, one per waypoint, then fly on to the target and
// credit their share as each lands; the remainder is credited once every coin has landed.
// A flight cut short (the element disabled or destroyed) credits what is left at once.
#pragma once
#include <memory>
#include <vector>
#include "game/rewards/CoinFlight.h"

#include "game/rewards/CoinFlight.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/schema.h"

namespace puff {
class RectTransform;
}

class MoneyGoAnimation final : public puff::Behaviour {
    PUFF_TYPE(MoneyGoAnimation)
public:
    puff::TemplateRef MoneyTemplate;
    std::vector<puff::Ref<puff::RectTransform>> MoneyMoveTransform;
    puff::Ref<puff::SceneObject> GoPoint;
    puff::Ref<puff::SceneObject> SpawnPoint;
    float SpownTimeDelayMin = 0.05f;
    float SpownTimeDelayMax = 0.2f;
    float GoSpeedToMovepoint = 10;
    float GoSpeedToFinishPoint = 10;
    float DelayAfterSpawn = 1;
    float DelayMoveMin = 0.01f;
    float DelayMoveMax = 0.01f;
    int TestSum = 100;

    void PlayAnimation(int amountMoney);
    void Test() { PlayAnimation(TestSum); }
    // Coins of started flights not credited yet.
    int Outstanding() const;

    static void describe(puff::Schema<MoneyGoAnimation>& s);

protected:
    void onDisable() override { SettleAll(); }
    void onDestroy() override { SettleAll(); }

private:
    using Payout = coinflight::Payout;
    puff::Routine PlayAnimationMoney(std::shared_ptr<Payout> p);
    void SettleAll();
    coinflight::Payouts payouts_;
};
