// The SDK's rate-us window as an object of the game scene, as a real SDK places its window
// prefab: while the stand-in shows its rate-us screen, the current scene holds an object
// named kRateUsWindow, destroyed when the screen closes. Game code finds the window by that
// name and learns of the close from the object's destruction.
#pragma once
#include "platform/ads/ads_sdk.h"
#include "platform/core/object.h"

namespace puff {

class Engine;
class SceneObject;

inline constexpr const char* kRateUsWindow = "RateUsWindow";
// The variant the SDK shows when it cannot reach the store.
inline constexpr const char* kRateUsWindowNoConnection = "RateUsWindowNoConnection";

class SdkWindows {
public:
    SdkWindows(Engine& engine, AdsOverlay& overlay);
    ~SdkWindows();
    SdkWindows(const SdkWindows&) = delete;
    SdkWindows& operator=(const SdkWindows&) = delete;

private:
    Engine& engine_;
    AdsOverlay& overlay_;
    ListenerId opened_ = 0, closed_ = 0;
    Ref<SceneObject> window_;
};

}  // namespace puff
