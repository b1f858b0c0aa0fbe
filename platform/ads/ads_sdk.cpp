/*
 * Converts the ads enums to and from their text names.
 */
#include "platform/ads/ads_sdk.h"

namespace puff {

// The match is exact and case-sensitive: "Ready" gives false. On false, `out` keeps the value it
// had.
bool parseAdsPolicy(std::string_view text, AdsPolicy& out) {
    if (text == "ready") out = AdsPolicy::Ready;
    else if (text == "none") out = AdsPolicy::None;
    else if (text == "fail") out = AdsPolicy::Fail;
    else return false;
    return true;
}

std::string_view toString(AdsPolicy policy) {
    switch (policy) {
        case AdsPolicy::Ready: return "ready";
        case AdsPolicy::None: return "none";
        case AdsPolicy::Fail: return "fail";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
    // when a new enumerator has no name here.
    return "?";
}

std::string_view toString(OverlayKind kind) {
    switch (kind) {
        case OverlayKind::None: return "none";
        case OverlayKind::Interstitial: return "interstitial";
        case OverlayKind::Rewarded: return "rewarded";
        case OverlayKind::RateUs: return "rateUs";
        case OverlayKind::PrivacySettings: return "privacySettings";
        case OverlayKind::TermsOfUse: return "termsOfUse";
        case OverlayKind::PrivacyPolicy: return "privacyPolicy";
    }
    return "?";
}

}  // namespace puff
