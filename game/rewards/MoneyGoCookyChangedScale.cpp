/*
 * Plays the coin burst for show only. It borrows SplitAmount from MoneyGoCookyAnimation and keeps
 * the same launch rhythm and closing wait, so both bursts match in picture count and length. No
 * payout is tracked, and the finish callback is the sole result passed back to the caller.
 */
#include "game/rewards/MoneyGoCookyChangedScale.h"

#include <memory>

#include "game/rewards/CoinFlight.h"
#include "game/rewards/MoneyGoCookyAnimation.h"
#include "game/ui/HapticPulse.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(MoneyGoCookyChangedScale, puff::Behaviour)

void MoneyGoCookyChangedScale::describe(puff::Schema<MoneyGoCookyChangedScale>& s) {
    s.field("GoPosition", &MoneyGoCookyChangedScale::GoPosition)
        .field("ParticleObject", &MoneyGoCookyChangedScale::ParticleObject)
        .field("TestValue", &MoneyGoCookyChangedScale::TestValue)
        .field("FinalScale", &MoneyGoCookyChangedScale::FinalScale)
        .op("TestAnimation", &MoneyGoCookyChangedScale::TestAnimation);
}

// The rest is ignored on purpose: this counterpart of the paying version must leave the balance
// alone.
void MoneyGoCookyChangedScale::AnimationMoneyIsFinish(int, const OnFinishCalback& finish) {
    if (finish) finish();
}

void MoneyGoCookyChangedScale::PlayAnimation(int Value, OnFinishCalback finish) {
    // Without an active object the flight is skipped, but the caller still gets its finish call.
    if (!object().activeInHierarchy()) {
        AnimationMoneyIsFinish(0, finish);
        return;
    }
    startRoutine(PlayAnimations(Value, std::move(finish)));
}

puff::Routine MoneyGoCookyChangedScale::PlayAnimations(int size, OnFinishCalback finish) {
    const auto split = MoneyGoCookyAnimation::SplitAmount(size);
    // Values below 5, negative ones included, fly nothing and finish one frame later.
    if (split.count == 0) {
        co_await puff::nextFrame();
        AnimationMoneyIsFinish(split.rest, finish);
        co_return;
    }
    for (int i = 0; i < split.count; ++i) {
        coinflight::FlyOne(*this, ParticleObject, GoPosition, FinalScale,
                           [self = puff::Ref<MoneyGoCookyChangedScale>(this)] {
                               // Goes through the reference because a picture may land after this
                               // behaviour is gone.
                               if (MoneyGoCookyChangedScale* m = self.get()) ++m->landed_;
                               HapticPulse::Pulse(puff::Impact::Light);
                           });
        co_await puff::seconds(0.05f);
    }
    co_await puff::seconds(static_cast<float>(split.count) * 0.05f + 0.4f);
    AnimationMoneyIsFinish(split.rest, finish);
    co_await puff::nextFrame();
}
