/*
 * Interstitials that no game step waits for go through a static wrapper, and the self-test
 * scheduled on creation uses the same wrapper.
 */
#include "game/services/AdsController.h"

#include <functional>

#include "platform/ads/ads.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(AdsController, puff::Behaviour)

void AdsController::describe(puff::Schema<AdsController>& s) {
    s.op("ShowInterstitialTest", &AdsController::ShowInterstitialTest);
}

void AdsController::ShowInterstitial(const std::string& place) {
    // The ads layer is given a callable that does nothing rather than an empty function; being
    // static, it is built once.
    static const std::function<void()> doNothing = [] {};
    puff::Ads::instance().showInterstitial(place, doNothing);
}

void AdsController::ShowInterstitialTest() { ShowInterstitial("Test"); }
