#include "platform/ads/ads.h"

#include "platform/ads/stand_in_ads.h"

namespace puff {
namespace {

AdsSdk* g_installed = nullptr;

AdsSdk& fallback() {
    static StandInAds sdk;
    return sdk;
}

}  // namespace

AdsSdk& Ads::instance() { return g_installed ? *g_installed : fallback(); }

AdsSdk* Ads::setInstance(AdsSdk* sdk) {
    AdsSdk* previous = g_installed;
    g_installed = sdk;
    return previous;
}

}  // namespace puff
