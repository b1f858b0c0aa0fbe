/*
 * Runs the offer screen in two phases that share Items and SetFrameId. While idle, two methods
 * schedule each other in turn to move the highlight. PlayChose ends that by clearing NeedToChange,
 * settles and stores the result, then starts the routine that spins towards it, so the animation
 * only shows what is already decided. From then on choosing_ blocks further clicks, while
 * noticedOpen_ pairs the opening notice with a single closing one.
 */
#include "game/powerups/PowerUpUIBase.h"

#include <algorithm>

#include "game/powerups/PowerUpKind.h"
#include "game/powerups/PowerUpUIItem.h"
#include "game/rewards/OfflineOnlineButtonClicked.h"
#include "game/run/OfferScreenEvents.h"
#include "game/services/ClickInvoke.h"
#include "game/shop/SyringeSkinSetter.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(PowerUpUIBase, puff::Behaviour)

namespace {
const char* const kPlacement = "PowerUp";
// The power-ups in the order of the catalogue, for when the catalogue is not at hand.
const char* const kKinds[] = {"rocket", "tnt", "soska"};
}  // namespace

void PowerUpUIBase::describe(puff::Schema<PowerUpUIBase>& s) {
    s.field("FreeButton", &PowerUpUIBase::FreeButton)
        .field("NormalButton", &PowerUpUIBase::NormalButton)
        .field("NormalNoIntButton", &PowerUpUIBase::NormalNoIntButton)
        .field("SelectedFree", &PowerUpUIBase::SelectedFree)
        .field("ItIsFree", &PowerUpUIBase::ItIsFree)
        .field("animationcurva", &PowerUpUIBase::animationcurva)
        .field("SpeedAnimation", &PowerUpUIBase::SpeedAnimation)
        .field("Items", &PowerUpUIBase::Items)
        .field("ObjectDisabled", &PowerUpUIBase::ObjectDisabled)
        .field("SpeedAnimChange", &PowerUpUIBase::SpeedAnimChange)
        .field("NeedToChange", &PowerUpUIBase::NeedToChange)
        .field("CurentSetedNumber", &PowerUpUIBase::CurentSetedNumber)
        .field("WaithingAfterChose", &PowerUpUIBase::WaithingAfterChose)
        .field("OflineButtonSetter", &PowerUpUIBase::OflineButtonSetter)
        .op("SetFree", &PowerUpUIBase::SetFree)
        .op("OnClickedAds", &PowerUpUIBase::OnClickedAds)
        .op("OnClickedNo", &PowerUpUIBase::OnClickedNo)
        .op("PlayChose", &PowerUpUIBase::PlayChose)
        .op("SimpleChangeIdle", &PowerUpUIBase::SimpleChangeIdle)
        .op("WaithingIddle", &PowerUpUIBase::WaithingIddle)
        .op("SetFrameId", &PowerUpUIBase::SetFrameId)
        .op("Close", &PowerUpUIBase::Close);
}

void PowerUpUIBase::onStart() {
    PUFF_TRACE("powerUpOffered", {"free", ItIsFree});
    WasOpened.raise();
    // noticeClosed does nothing until this is set, so a screen destroyed before it starts sends no
    // closing notice.
    noticedOpen_ = true;
    OfferScreenEvents::Opened();
    SimpleChangeIdle();
    // The spawner may already have called SetFree; a repeat only sets the same three button
    // states.
    if (ItIsFree) {
        SetFree();
    } else if (OfflineOnlineButtonClicked* ads = OflineButtonSetter.get()) {
        ads->WorkAutomatic = true;
        ads->Set();
    }
}

void PowerUpUIBase::SetFree() {
    if (FreeButton) FreeButton->setActive(true);
    if (NormalButton) NormalButton->setActive(false);
    if (NormalNoIntButton) NormalNoIntButton->setActive(false);
}

void PowerUpUIBase::SimpleChangeIdle() {
    // A call scheduled before PlayChose can still arrive during the roulette. Returning here keeps
    // it from touching the frames and ends the chain, since nothing new is scheduled.
    if (!NeedToChange) return;
    invoke("WaithingIddle", SpeedAnimChange);
    // The index moves before the frame is lit: starting from 0, item 1 lights first, then 2, then
    // 0, because 2 + 1 exceeds 2 and wraps.
    CurentSetedNumber = CurentSetedNumber + 1 > 2 ? 0 : CurentSetedNumber + 1;
    SetFrameId(CurentSetedNumber);
}

void PowerUpUIBase::WaithingIddle() {
    if (!NeedToChange) return;
    invoke("SimpleChangeIdle", SpeedAnimChange);
    if (CurentSetedNumber > 2) CurentSetedNumber = 0;
    // The dark half of the idle cycle: -10 matches no item index, so every frame fades out. At a
    // SpeedAnimChange of 0.5 an item is lit for half a second, then none is for as long.
    SetFrameId(-10);
}

void PowerUpUIBase::SetFrameId(int number) {
    // A screen authored with fewer items lights what it has.
    for (int i = 0; i < 3 && i < static_cast<int>(Items.size()); ++i)
        if (PowerUpUIItem* item = Items[i].get()) item->EnableFrame(i == number);
}

void PowerUpUIBase::OnClickedAds() {
    if (choosing_) return;
    auto& ads = puff::Ads::instance();
    const bool ready = ads.isRewardedReady();
    if (ready)
        ads.showRewarded(kPlacement, [self = puff::Ref<PowerUpUIBase>(this)](bool watched) {
            if (self) self->OnRewardedAdsResult(watched);
        });
    // The click is reported whether or not an advertisement could be shown; the number tells the
    // two cases apart.
    if (ClickInvoke::Instance) ClickInvoke::Instance->RVClickedEvent(kPlacement, ready ? 1 : 0);
}

void PowerUpUIBase::OnRewardedAdsResult(bool isSuccess) {
    // A result arriving after the player declined (the screen is closed) grants nothing.
    if (!isSuccess || !object().activeInHierarchy()) return;
    PlayChose();
    if (ClickInvoke::Instance) ClickInvoke::Instance->RVWatchedEvent(kPlacement);
}

void PowerUpUIBase::OnClickedNo() {
    if (choosing_) return;
    PUFF_TRACE("powerUpDeclined");
    Close();
}

void PowerUpUIBase::PlayChose() {
    // One roulette per screen: a second press (or a late advertisement result) changes nothing.
    if (choosing_) return;
    choosing_ = true;
    NeedToChange = false;
    for (auto& o : ObjectDisabled)
        if (o) o->setActive(false);
    // The free screen gives its configured item; otherwise the draw includes both ends, so 0, 1
    // and 2 are all possible.
    result_ = ItIsFree ? SelectedFree : puff::Random.rangeInclusive(0, 2);
    // Kept at once, before the roulette lands: a game closed meanwhile still has it paid for.
    GamePrefs::SetPowerUp(result_);
    startRoutine(AnimChose(result_));
}

float PowerUpUIBase::halfStep(float curentvalue) const {
    // A curve authored at or below zero still waits a frame per half-step.
    return std::max(animationcurva.evaluate(curentvalue), 0.0f);
}

puff::Routine PowerUpUIBase::AnimChose(int Result) {
    float curentvalue = 0;
    int CurentFrame = 0;
    // Spin: whole passes over the three items until the progress is full; it ends on item 2.
    while (curentvalue < 1) {
        for (int i = 0; i < 3; ++i) {
            // Progress grows by one frame's delta per item, not by the time waited. At a steady
            // 0.02 s frame and speed 5 that is 0.1 per item or 0.3 per pass, so the loop ends
            // after four passes, at about 1.2.
            curentvalue += SpeedAnimation * puff::Time::delta();
            CurentFrame = i;
            SetFrameId(i);
            co_await puff::seconds(halfStep(curentvalue));
            SetFrameId(-10);
            co_await puff::seconds(halfStep(curentvalue));
        }
    }
    // Run-out to the end of the row, then run-up to the result.
    std::vector<int> frames;
    // CurentFrame is 2 after the spin. Result 0 queues 2, result 1 queues 2 and 0, and result 2
    // skips the run-out and queues 0 and 1. The result itself is never queued as the landing step,
    // because it is lit below.
    if (CurentFrame > Result)
        for (int i = CurentFrame; i <= 2; ++i) frames.push_back(i);
    for (int i = 0; i < Result; ++i) frames.push_back(i);
    for (int frame : frames) {
        CurentFrame = frame;
        SetFrameId(frame);
        // Progress no longer changes here, so these steps keep the pace the spin ended with.
        co_await puff::seconds(halfStep(curentvalue));
        SetFrameId(-10);
        co_await puff::seconds(halfStep(curentvalue));
    }
    // No dark step follows, so the frame stays lit on the chosen item.
    SetFrameId(Result);
    for (int i = 0; i < static_cast<int>(Items.size()); ++i)
        if (PowerUpUIItem* item = Items[i].get()) {
            if (i == Result) item->SetSelected();
            else item->DisableGm();
        }
    // The name serves only the trace. The catalogue comes first, then the fixed list, and a
    // configured result outside 0 to 2 that neither knows is traced as unknown.
    const char* kind = PowerUpKindAt(Result);
    if (!kind && Result >= 0 && Result < 3) kind = kKinds[Result];
    PUFF_TRACE("powerUpGranted", {"kind", kind ? kind : "unknown"});
    SyringeSkinSetter::SelectPowerUp(Result);
    co_await puff::seconds(WaithingAfterChose);
    Close();
}

void PowerUpUIBase::Close() {
    // WasClosed is raised only here; a screen destroyed without Close sends just the
    // OfferScreenEvents notice.
    WasClosed.raise();
    noticeClosed();
    object().setActive(false);
}

// After a normal Close this call finds noticedOpen_ already false and sends nothing more.
void PowerUpUIBase::onDestroy() { noticeClosed(); }

void PowerUpUIBase::noticeClosed() {
    if (!noticedOpen_) return;
    noticedOpen_ = false;
    OfferScreenEvents::Closed();
}
