// The SDK stand-in used on the desktop, headless and in tests. Requests wait in one queue,
// first come first served; pump() resolves them by policy (headless) or through the overlay
// the UI layer draws (windowed), and only then writes their analytics line and calls back.
// Calls that wait for nothing (analytics events, the banner, the rate-us button) are
// written at once.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>

#include "platform/ads/ads_sdk.h"
#include "platform/ads/analytics_log.h"
#include "platform/ads/stand_in_settings.h"

namespace puff {

class StandInAds final : public AdsSdk, public AdsOverlay {
public:
    // With a `dataDir`, analytics lines go to dataDir/analytics.jsonl; without, nowhere.
    explicit StandInAds(StandInSettings settings = {}, std::filesystem::path dataDir = {});
    // Requests still waiting are dropped without calling back: nothing is left to run them.
    ~StandInAds() override;

    void showInterstitial(std::string placement, Continuation then) override;
    bool isRewardedReady() const override { return settings_.policy != AdsPolicy::None; }
    void showRewarded(std::string placement, RewardedResult result) override;

    void showBanner() override;
    void hideBanner() override;
    float bannerHeight() const override { return settings_.bannerHeight; }

    void levelUp(int level, const Params& params) override;
    void missionStarted(int mission, const Params& params) override;
    void missionComplete(const Params& params) override;
    void missionFailed(const Params& params) override;
    void custom(std::string_view name, const Params& params) override;

    void showRateUsPopup(Continuation closed) override;
    void showRateUsButton() override;

    void showPrivacySettings(Continuation done) override;
    void showTermsOfUse() override;
    void showPrivacyPolicy() override;
    bool isPrivacyJurisdiction() const override { return settings_.privacyJurisdiction; }
    bool shouldOfferPrivacySettings() const override { return settings_.privacyJurisdiction; }
    std::string consentType() const override { return settings_.consentType; }

    void pump(double realNow) override;
    void setClock(Clock clock) override { clock_ = std::move(clock); }
    AdsOverlay* overlay() override { return this; }

    const OverlayState& overlayState() const override { return state_; }
    void overlayWatch() override;
    void overlaySkip() override;
    void overlayClose() override;
    void answerRateUs(std::string_view answer) override;
    bool bannerShown() const override { return bannerShown_; }

    // Applies to requests made from now on (and to readiness at once).
    void setPolicy(AdsPolicy policy) { settings_.policy = policy; }
    const StandInSettings& settings() const { return settings_; }
    // Requests whose callback has not been delivered yet.
    std::size_t pending() const { return queue_.size(); }
    const std::filesystem::path& logPath() const { return log_.path(); }
    // Every line written, when the settings ask to keep them.
    const std::vector<std::string>& lines() const { return log_.lines(); }

private:
    struct Request {
        std::uint64_t seq = 0;
        OverlayKind kind = OverlayKind::None;
        std::string placement;
        AdsPolicy policy = AdsPolicy::Ready;
        Continuation then;
        RewardedResult rewarded;
        bool started = false;
        double startedAt = 0;
        bool resolved = false;
        bool watched = false;
        std::optional<std::string_view> result;
        std::string answer;  // the rate-us window's answer
    };

    void enqueue(Request r);
    void start(Request& r, double now);
    void checkCountdown(Request& r, double now);
    void resolve(Request& r, std::optional<std::string_view> result, bool watched);
    void resolveByPolicy(Request& r);
    // An interstitial that would come too soon after the last one shown.
    bool capped(const Request& r, double now) const;
    void deliver(Request& r);
    void refreshState(double now);
    Request* showing();
    // A screen that stays until someone answers it, also headless.
    bool waitsForAnswer(const Request& r) const;
    void write(AnalyticsEntry entry);

    StandInSettings settings_;
    AnalyticsLog log_;
    Clock clock_;
    std::deque<Request> queue_;
    std::uint64_t nextSeq_ = 0;
    OverlayState state_;
    double lastNow_ = 0;
    // When the last interstitial went on screen, for the frequency cap.
    std::optional<double> lastInterstitialAt_;
    bool bannerShown_ = false;
};

}  // namespace puff
