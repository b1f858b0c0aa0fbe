/*
 * Splits an amount of coins over a burst of flying pictures and pays it into the stored balance as
 * they land. PlayAnimation records the amount as an open payout in payouts_ and starts a routine
 * that launches the pictures, waits for them and pays whatever they have not. The payout object is
 * shared by the list, the routine and every landing callback. Its credited and closed fields are
 * what keep these from paying the same coins twice.
 */
#include "game/rewards/MoneyGoCookyAnimation.h"

#include <algorithm>

#include "game/rewards/CoinFlight.h"
#include "game/storage/GamePrefs.h"
#include "game/ui/HapticPulse.h"
#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/tween/tweens.h"

PUFF_DEFINE(MoneyGoCookyAnimation, puff::Behaviour)

void MoneyGoCookyAnimation::describe(puff::Schema<MoneyGoCookyAnimation>& s) {
    s.field("GoPosition", &MoneyGoCookyAnimation::GoPosition)
        .field("ParticleObject", &MoneyGoCookyAnimation::ParticleObject)
        .field("TestValue", &MoneyGoCookyAnimation::TestValue)
        .op("TestAnimation", &MoneyGoCookyAnimation::TestAnimation);
}

// One picture per five coins, capped at 50 from 255 up. 23 gives 4 pictures of 5 and a rest of 3;
// 254 gives 50 of 5 and 4; 1000 gives 50 of 20 and 0. Below 5 there is no picture and the whole
// amount is the rest, which also keeps the divisions away from zero.
MoneyGoCookyAnimation::Split MoneyGoCookyAnimation::SplitAmount(int amount) {
    Split s;
    amount = std::max(amount, 0);
    s.count = amount >= 255 ? 50 : amount / 5;
    if (s.count == 0) {
        s.rest = amount;
        return s;
    }
    s.share = amount / s.count;
    s.rest = amount % s.count;
    return s;
}

void MoneyGoCookyAnimation::AnimationMoneyIsFinish(int restSize, const OnFinishCalback& finish) {
    GamePrefs::IncreaseCoins(restSize);
    if (finish) finish();
}

int MoneyGoCookyAnimation::Outstanding() const { return coinflight::Outstanding(payouts_); }

void MoneyGoCookyAnimation::PlayAnimation(int Value, OnFinishCalback finish) {
    auto p = std::make_shared<Payout>();
    p->value = std::max(Value, 0);
    // The payout must be listed before the active check, because SettleAll pays from this list.
    payouts_.push_back(p);
    if (!object().activeInHierarchy()) {
        // No routine can run here: pay at once.
        SettleAll();
        if (finish) finish();
        return;
    }
    startRoutine(PlayAnimations(std::move(p), std::move(finish)));
}

puff::Routine MoneyGoCookyAnimation::PlayAnimations(std::shared_ptr<Payout> p, OnFinishCalback finish) {
    const Split split = SplitAmount(p->value);
    if (split.count == 0) {
        co_await puff::nextFrame();
        // Disabling this behaviour alone settles the payout but leaves the routine running:
        // credit only what is still open, so the amount is never paid twice.
        const int rest = p->closed ? 0 : p->value - p->credited;
        p->credited = p->value;
        p->closed = true;
        std::erase(payouts_, p);
        AnimationMoneyIsFinish(rest, finish);
        co_return;
    }
    for (int i = 0; i < split.count; ++i) {
        FlyCoin(p, split.share);
        co_await puff::seconds(0.05f);
    }
    // Grows with the burst: 50 pictures wait another 2.9 seconds after the launch loop.
    co_await puff::seconds(static_cast<float>(split.count) * 0.05f + 0.4f);
    // Coins still in the air (a slowed flight) are paid with the remainder.
    const int rest = p->closed ? 0 : p->value - p->credited;
    // Must follow the computation of rest, which reads the old credited value.
    p->credited = p->value;
    p->closed = true;
    std::erase(payouts_, p);
    AnimationMoneyIsFinish(rest, finish);
    co_await puff::nextFrame();
}

void MoneyGoCookyAnimation::FlyCoin(const std::shared_ptr<Payout>& p, int share) {
    puff::playSound("coinFlight");
    // Capturing p by value keeps the payout alive after the routine has dropped it from payouts_.
    coinflight::FlyOne(*this, ParticleObject, GoPosition, -1, [p, share] {
        p->credit(share);
        puff::playSound("coinCounted");
        HapticPulse::Pulse(puff::Impact::Light);
    });
}

void MoneyGoCookyAnimation::SettleAll() { coinflight::SettleAll(payouts_); }
