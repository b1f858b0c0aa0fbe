// The lose panel: a revive for a rewarded advertisement ("Revive"), or, declined, an
// interstitial ("FinishLose") and the same level again.
#pragma once
#include "platform/core/object.h"

class LoseUI final : public puff::Behaviour {
    PUFF_TYPE(LoseUI)
public:
    puff::Ref<puff::SceneObject> ButtonRestart;
    puff::Ref<puff::SceneObject> RewardedButton;

    // The revive button.
    void ClickedAdd();
    void OnRewardedAdsResult(bool isSuccess);
    void ClickedNoThanks();
    // Once per panel: further presses wait for the reload.
    void SetToRestart();

    static void describe(puff::Schema<LoseUI>& s);

protected:
    void onStart() override;

private:
    bool restarting_ = false;
};
