// The power-up offer screen. Idle, a highlight frame runs over the three items; the player
// takes the offer for a rewarded advertisement (or free on the free screen), or declines.
// Taken, a roulette spins the frame over the items, slows down and lands on the power-up the
// run gets (a random one, or the free screen's fixed one); the screen closes a moment later.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

class OfflineOnlineButtonClicked;
class PowerUpUIItem;

class PowerUpUIBase final : public puff::Behaviour {
    PUFF_TYPE(PowerUpUIBase)
public:
    using OpenClose = puff::Signal<>;
    // Raised when any offer screen opens and closes (the tutorial hint hides meanwhile).
    static inline OpenClose WasOpened;
    static inline OpenClose WasClosed;

    puff::Ref<puff::SceneObject> FreeButton;
    puff::Ref<puff::SceneObject> NormalButton;
    puff::Ref<puff::SceneObject> NormalNoIntButton;
    int SelectedFree = 0;
    bool ItIsFree = false;
    // Spin progress (0..1) to the seconds of each half-step of the roulette.
    puff::AnimCurve animationcurva = puff::AnimCurve::linear(0, 0.05f, 1, 0.25f);
    float SpeedAnimation = 5;
    // The list index is the power-up index: exactly three.
    std::vector<puff::Ref<PowerUpUIItem>> Items;
    std::vector<puff::Ref<puff::SceneObject>> ObjectDisabled;
    float SpeedAnimChange = 0.5f;
    bool NeedToChange = true;
    int CurentSetedNumber = 0;
    float WaithingAfterChose = 3;
    puff::Ref<OfflineOnlineButtonClicked> OflineButtonSetter;

    void SetFree();
    void OnClickedAds();
    void OnClickedNo();
    void PlayChose();
    void SimpleChangeIdle();
    void WaithingIddle();
    void SetFrameId(int number);
    void Close();

    // The power-up the roulette lands on; -1 until it is drawn.
    int result() const { return result_; }

    static void describe(puff::Schema<PowerUpUIBase>& s);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    // Told to the start panel's hint, which hides while the offer is up.
    void noticeClosed();
    bool noticedOpen_ = false;
    void OnRewardedAdsResult(bool isSuccess);
    puff::Routine AnimChose(int Result);
    // Seconds of one half-step of the roulette at this spin progress.
    float halfStep(float curentvalue) const;
    bool choosing_ = false;
    int result_ = -1;
};
