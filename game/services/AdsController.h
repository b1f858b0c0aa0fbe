// The interstitial wrapper, and a self-test that tries an interstitial 10 s after it is placed.
#pragma once
#include <string>

#include "platform/core/object.h"

class AdsController final : public puff::Behaviour {
    PUFF_TYPE(AdsController)
public:
    // Shows an interstitial for `place` with a continuation that does nothing.
    static void ShowInterstitial(const std::string& place);
    void ShowInterstitialTest();
    static void describe(puff::Schema<AdsController>& s);

protected:
    void onCreate() override { invoke("ShowInterstitialTest", 10); }
};
