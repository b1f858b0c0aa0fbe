#include "platform/ads/ads.h"

#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"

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

HookHandle pumpEachFrame(Engine& engine, AdsSdk& sdk) {
    // The hook captures `sdk` by reference, so the SDK must outlive the returned handle.
    return engine.addHook(Phase::FrameBegin, [&sdk](float) { sdk.pump(Time::realtime()); });
}

}  // namespace puff
