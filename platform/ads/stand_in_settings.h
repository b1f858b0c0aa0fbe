// How the stand-in SDK behaves: its policy, headless or windowed, the overlay countdown,
// banner height and the privacy answers. Read from the "ads" object of the settings file
// and overridden by the --ads flag.
#pragma once
#include <string>
#include <string_view>

#include "platform/ads/ads_sdk.h"

namespace puff {

struct StandInSettings {
    AdsPolicy policy = AdsPolicy::Ready;
    // false (headless): every request resolves by policy at the next pump, nothing is shown.
    bool windowed = false;
    // Windowed: how long an advertisement overlay counts down, in real seconds.
    double adSeconds = 2.0;
    // Windowed: once the countdown ends, rewarded ads resolve by policy and the rate-us and
    // privacy screens close, without anyone pressing a button. Interstitials always close.
    bool autoResolve = false;
    // Headless: the rate-us window stays open until it is answered (answerRateUs, or
    // overlayClose for "later"), as it does for a player; otherwise it closes at the next pump.
    bool rateUsWaitsForAnswer = false;
    // Frequency cap: an interstitial asked for within this many seconds (of the clock pump()
    // is given) of the last one shown is not shown; the caller's continuation still comes.
    // 0 shows every one.
    double interstitialCapSeconds = 0;
    // Banner height in reference-canvas pixels (1920 tall).
    float bannerHeight = 150.0f;
    bool privacyJurisdiction = false;
    std::string consentType = "None";
    // Keep every analytics line in memory as well (for tests).
    bool keepLines = false;
};

// Reads the JSON object `text` over `out` (keys: policy, windowed, adSeconds, autoResolve,
// rateUsWaitsForAnswer, interstitialCapSeconds, bannerHeight, privacyJurisdiction, consentType; all optional). On a
// problem returns false with `error` naming `source`, the key and what was expected, and leaves `out` unchanged.
[[nodiscard]] bool readStandInSettings(std::string_view text, std::string_view source, StandInSettings& out,
                                       std::string& error);

}  // namespace puff
