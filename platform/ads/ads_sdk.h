// The ads and analytics SDK as the game sees it: interstitial and rewarded advertisements,
// the banner, progression and custom analytics events, the rate-us popup and the privacy
// screens. Every callback is delivered from pump() on the main loop, never inside the call
// that asked for it, and each exactly once.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ads/analytics_params.h"
#include "platform/core/signal.h"

namespace puff {

// How the stand-in answers: ready (rewarded ads succeed), none (nothing is ready, interstitials
// are skipped), fail (ads are shown but end in failure: no reward).
enum class AdsPolicy { Ready, None, Fail };

// Parses "ready", "none", "fail"; false on anything else.
[[nodiscard]] bool parseAdsPolicy(std::string_view text, AdsPolicy& out);
std::string_view toString(AdsPolicy policy);

// What an SDK-drawn screen currently covers the game with.
enum class OverlayKind { None, Interstitial, Rewarded, RateUs, PrivacySettings, TermsOfUse, PrivacyPolicy };
std::string_view toString(OverlayKind kind);

// Read-only picture of the screen the SDK shows, for the UI layer to draw.
struct OverlayState {
    OverlayKind kind = OverlayKind::None;
    // Placement of the advertisement shown; empty for the rate-us and privacy screens.
    std::string placement;
    // Seconds of real time left on the countdown; 0 when no countdown runs.
    double secondsLeft = 0;
    // Which buttons the overlay offers; each maps to overlayWatch/overlaySkip/overlayClose.
    bool canWatch = false;
    bool canSkip = false;
    bool canClose = false;
};

// The screens of an SDK that leaves drawing to the game's UI layer (the stand-in does).
// Buttons only decide the outcome; the game's callback still arrives at the next pump.
class AdsOverlay {
public:
    virtual ~AdsOverlay() = default;
    virtual const OverlayState& overlayState() const = 0;
    virtual void overlayWatch() = 0;
    virtual void overlaySkip() = 0;
    virtual void overlayClose() = 0;
    // The rate-us window's own buttons: "rate" or "later" (what overlayClose answers). An
    // overlay that tells no answers apart just closes the window.
    virtual void answerRateUs(std::string_view /*answer*/) { overlayClose(); }
    // Whether a banner strip is to be drawn at the bottom (bannerHeight() tall).
    virtual bool bannerShown() const = 0;

    // Raised when a screen opens and when it closes (its outcome decided), with its kind.
    Signal<OverlayKind> opened;
    Signal<OverlayKind> closed;
};

class AdsSdk {
public:
    using Continuation = std::function<void()>;
    using RewardedResult = std::function<void(bool watched)>;
    // Frame number and game time, stamped on every analytics line.
    using Clock = std::function<std::pair<long, double>()>;

    virtual ~AdsSdk() = default;

    // `then` runs exactly once: after the advertisement closes, and also when none is shown
    // or it fails.
    virtual void showInterstitial(std::string placement, Continuation then) = 0;

    // Cheap: polled every physics tick.
    virtual bool isRewardedReady() const = 0;
    // `result` runs exactly once; true only when the player watched it and earned the reward.
    virtual void showRewarded(std::string placement, RewardedResult result) = 0;

    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    // Height of the banner in reference-canvas pixels (1920 tall), whether shown or not, so
    // layouts can keep room for it.
    virtual float bannerHeight() const = 0;

    virtual void levelUp(int level, const Params& params) = 0;
    virtual void missionStarted(int mission, const Params& params) = 0;
    virtual void missionComplete(const Params& params) = 0;
    virtual void missionFailed(const Params& params) = 0;
    virtual void custom(std::string_view name, const Params& params) = 0;

    // `closed` runs exactly once, when the rate-us window is gone.
    virtual void showRateUsPopup(Continuation closed) = 0;
    virtual void showRateUsButton() = 0;

    // `done` (may be empty) runs exactly once, when the screen is closed.
    virtual void showPrivacySettings(Continuation done) = 0;
    virtual void showTermsOfUse() = 0;
    virtual void showPrivacyPolicy() = 0;
    // Whether the player falls under a privacy-law jurisdiction (California).
    virtual bool isPrivacyJurisdiction() const = 0;
    // Whether the settings panel should offer the privacy buttons.
    virtual bool shouldOfferPrivacySettings() const = 0;
    virtual std::string consentType() const = 0;

    // Called by the engine once per frame in the input phase, on real time, whatever the
    // time scale: delivers the callbacks that are due.
    virtual void pump(double realNow) = 0;
    virtual void setClock(Clock clock) = 0;
    // The screens to draw, or null when the SDK draws its own.
    virtual AdsOverlay* overlay() { return nullptr; }
};

}  // namespace puff
