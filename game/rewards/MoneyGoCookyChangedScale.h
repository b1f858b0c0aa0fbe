// The coin burst as decoration: the same flight as MoneyGoCookyAnimation, each picture growing
// to FinalScale on its way, a light haptic pulse per arrival, and no coin credited.
#pragma once
#include <functional>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/schema.h"

class MoneyGoCookyChangedScale final : public puff::Behaviour {
    PUFF_TYPE(MoneyGoCookyChangedScale)
public:
    using OnFinishCalback = std::function<void()>;

    puff::Ref<puff::SceneObject> GoPosition;
    puff::TemplateRef ParticleObject;
    int TestValue = 100;
    float FinalScale = 1;

    // Flies the pictures of Value coins and calls finish once at the end.
    void PlayAnimation(int Value, OnFinishCalback finish = {});
    void TestAnimation() { PlayAnimation(TestValue); }
    static void AnimationMoneyIsFinish(int restSize, const OnFinishCalback& finish);
    // Pictures landed so far (for tests and the bot's patience).
    int Landed() const { return landed_; }

    static void describe(puff::Schema<MoneyGoCookyChangedScale>& s);

private:
    puff::Routine PlayAnimations(int size, OnFinishCalback finish);
    int landed_ = 0;
};
