// Pays coins into the stored balance while a burst of coin pictures flies from this element
// to a target element: every arriving picture credits its share, the remainder comes last.
// A payout cut short (the element disabled or destroyed mid-flight) credits what is left
// at once, so every payout credits exactly its amount.
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "game/rewards/CoinFlight.h"

#include "game/rewards/CoinFlight.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/schema.h"

class MoneyGoCookyAnimation final : public puff::Behaviour {
    PUFF_TYPE(MoneyGoCookyAnimation)
public:
    using OnFinishCalback = std::function<void()>;

    puff::Ref<puff::SceneObject> GoPosition;
    puff::TemplateRef ParticleObject;
    int TestValue = 100;

    // Credits Value (a negative amount counts as 0) over the flight, then calls finish once.
    void PlayAnimation(int Value, OnFinishCalback finish = {});
    void TestAnimation() { PlayAnimation(TestValue); }
    static void AnimationMoneyIsFinish(int restSize, const OnFinishCalback& finish);

    // Coins of started payouts not credited yet.
    int Outstanding() const;

    static void describe(puff::Schema<MoneyGoCookyAnimation>& s);

    // How an amount splits into flying pictures: count × share + rest == amount.
    struct Split {
        int count = 0, share = 0, rest = 0;
    };
    static Split SplitAmount(int amount);

protected:
    void onDisable() override { SettleAll(); }
    void onDestroy() override { SettleAll(); }

private:
    using Payout = coinflight::Payout;
    puff::Routine PlayAnimations(std::shared_ptr<Payout> p, OnFinishCalback finish);
    void FlyCoin(const std::shared_ptr<Payout>& p, int share);
    // Credits the unpaid part of every open payout with one call each.
    void SettleAll();

    coinflight::Payouts payouts_;
};
