// The process-wide SDK that game code reaches statically: Ads::instance().showRewarded(...).
// Until the executable installs its own, a headless stand-in (policy ready, no log file)
// answers, so code and tests that never set one still get every callback.
#pragma once
#include "platform/ads/ads_sdk.h"
#include "platform/core/hook.h"

namespace puff {

class Engine;

class Ads {
public:
    static AdsSdk& instance();
    // Installs `sdk` (not owned; it must outlive its use) and returns the one installed
    // before (null when that was the default). Null puts the default back.
    static AdsSdk* setInstance(AdsSdk* sdk);
};

// Installs an SDK for one scope (a test, a run) and puts the previous one back after it.
class ScopedAds {
public:
    explicit ScopedAds(AdsSdk& sdk) : previous_(Ads::setInstance(&sdk)) {}
    ~ScopedAds() { Ads::setInstance(previous_); }
    ScopedAds(const ScopedAds&) = delete;
    ScopedAds& operator=(const ScopedAds&) = delete;

private:
    AdsSdk* previous_;
};

// Delivers `sdk`'s due callbacks at the start of every frame of `engine` (real time, whatever
// the time scale), for as long as the handle is kept.
[[nodiscard]] HookHandle pumpEachFrame(Engine& engine, AdsSdk& sdk);

}  // namespace puff
