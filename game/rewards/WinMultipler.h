// The win panel's controller: shows the run's coins and kills, and pays the coins out once,
// either multiplied by the bar's arrow after a watched rewarded advertisement or plain after
// the no-thanks choice. The first payout locks both choices; after the coin flight and a
// pause, OnFinishAnimations moves the game on.
#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace puff {
class Text;
}
class MultiplerArrowAnimation;
class MoneyGoCookyAnimation;

class WinMultipler final : public puff::Behaviour {
    PUFF_TYPE(WinMultipler)
public:
    puff::Ref<puff::Text> EarnedMoneyT;
    puff::Ref<puff::Text> EarnedKillsT;
    puff::Ref<MultiplerArrowAnimation> ArrowAnimationMultiple;
    puff::Ref<MoneyGoCookyAnimation> MoneyMoveAnimationRewarded;
    puff::Ref<MoneyGoCookyAnimation> MoneyMoveAnimationSimple;
    // The choice buttons, hidden once a choice has paid out.
    puff::Ref<puff::SceneObject> CloseAfterClick;
    float DelayAfterAnimationFinish = 1.5f;
    int ResultedMoney = 0;
    puff::Event OnFinishAnimations;

    void Set();
    void ClickedRewarded();
    void OnRewardedAdsResult(bool isSuccess);
    void ClickedNoThanks();
    void AnimationAreFinsih();
    void RestartAfter();
    int GetMoneyResult() const { return ResultedMoney; }
    // A choice has paid out (or is paying out).
    bool Paid() const { return paid_; }

    static void describe(puff::Schema<WinMultipler>& s);

protected:
    void onStart() override { Set(); }

private:
    void PayOut(MoneyGoCookyAnimation* flight, int amount);
    bool paid_ = false;
};
