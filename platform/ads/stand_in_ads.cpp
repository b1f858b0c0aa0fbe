/*
 * Turns SDK calls into queued requests and takes each through start, resolve and deliver. pump()
 * works on the front of the queue and stops at the first request still unresolved, so at most one
 * screen is up at a time. A request is resolved by policy or by an overlay button or answer, but
 * the game's callbacks run from deliver(), which pump() calls after taking the request off the
 * queue. The overlay buttons and the published state both rely on showing() to find the request on
 * screen.
 */
#include "platform/ads/stand_in_ads.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace puff {
namespace {

bool isAd(OverlayKind kind) { return kind == OverlayKind::Interstitial || kind == OverlayKind::Rewarded; }

std::filesystem::path logFileIn(const std::filesystem::path& dataDir) {
    return dataDir.empty() ? std::filesystem::path{} : dataDir / AnalyticsLog::fileName;
}

}  // namespace

StandInAds::StandInAds(StandInSettings settings, std::filesystem::path dataDir)
    : settings_(std::move(settings)), log_(logFileIn(dataDir)) {
    log_.keepLines(settings_.keepLines);
}

StandInAds::~StandInAds() {
    if (!queue_.empty())
        log::debug("ads: " + std::to_string(queue_.size()) + " request(s) still waiting at shutdown are dropped");
}

void StandInAds::write(AnalyticsEntry entry) {
    // Until a clock is set, the entry keeps its default frame and game time.
    if (clock_) {
        auto [frame, gameTime] = clock_();
        entry.frame = frame;
        entry.gameTime = gameTime;
    }
    log_.write(entry);
}

// ---- requests answered later ----

void StandInAds::enqueue(Request r) {
    // Sequence numbers rise by one per request, which lets pump() tell the requests made before it
    // began from those made while it runs. The policy is copied alongside, so a later setPolicy()
    // leaves waiting requests as they were.
    r.seq = nextSeq_++;
    r.policy = settings_.policy;
    queue_.push_back(std::move(r));
}

void StandInAds::showInterstitial(std::string placement, Continuation then) {
    Request r;
    r.kind = OverlayKind::Interstitial;
    r.placement = std::move(placement);
    r.then = std::move(then);
    enqueue(std::move(r));
}

void StandInAds::showRewarded(std::string placement, RewardedResult result) {
    Request r;
    r.kind = OverlayKind::Rewarded;
    r.placement = std::move(placement);
    r.rewarded = std::move(result);
    enqueue(std::move(r));
}

void StandInAds::showRateUsPopup(Continuation closed) {
    Request r;
    r.kind = OverlayKind::RateUs;
    r.then = std::move(closed);
    enqueue(std::move(r));
}

void StandInAds::showPrivacySettings(Continuation done) {
    Request r;
    r.kind = OverlayKind::PrivacySettings;
    r.then = std::move(done);
    enqueue(std::move(r));
}

void StandInAds::showTermsOfUse() {
    Request r;
    r.kind = OverlayKind::TermsOfUse;
    enqueue(std::move(r));
}

void StandInAds::showPrivacyPolicy() {
    Request r;
    r.kind = OverlayKind::PrivacyPolicy;
    enqueue(std::move(r));
}

void StandInAds::pump(double now) {
    lastNow_ = now;
    // Requests made by the callbacks delivered here wait for the next pump: a callback never
    // runs inside the call that asked for it, and a chain of requests cannot spin here.
    const std::uint64_t limit = nextSeq_;
    // With requests 0 and 1 queued, limit is 2. If the callback of request 0 asks for another,
    // that one gets number 2, fails this test and stays queued.
    while (!queue_.empty() && queue_.front().seq < limit) {
        // Listeners called from start() or resolve() may enqueue more while this reference is
        // held; push_back on a deque keeps references to its elements valid.
        Request& r = queue_.front();
        if (!r.started) start(r, now);
        // Runs right after start() too, so with adSeconds at 0 an interstitial opens and closes
        // within one pump.
        checkCountdown(r, now);
        if (!r.resolved) break;
        // Moved out and popped before delivery, so that a callback sees a queue, and a pending()
        // count, that no longer include this request.
        Request done = std::move(r);
        queue_.pop_front();
        deliver(done);
    }
    // Also brings secondsLeft up to date for a screen that stays open between pumps.
    refreshState(now);
}

bool StandInAds::capped(const Request& r, double now) const {
    // With a cap of 30 and the last interstitial at 100, a request started at 120 is capped (20 <
    // 30) and one at 130 is shown. A capped request does not move lastInterstitialAt_, so repeated
    // asking cannot prolong the wait. Under policy None the cap is skipped and the result is
    // "none", not "capped".
    return r.kind == OverlayKind::Interstitial && r.policy != AdsPolicy::None && lastInterstitialAt_ &&
           settings_.interstitialCapSeconds > 0 && now - *lastInterstitialAt_ < settings_.interstitialCapSeconds;
}

void StandInAds::start(Request& r, double now) {
    r.started = true;
    r.startedAt = now;
    if (capped(r, now)) {
        // Never opened, so nothing closes either.
        r.resolved = true;
        r.result = "capped";
        return;
    }
    if (r.kind == OverlayKind::Interstitial && r.policy == AdsPolicy::Ready) lastInterstitialAt_ = now;
    // An ad under policy None resolves here even when windowed. showing() leaves such requests
    // out, so neither opened nor closed is raised for them.
    bool nothingToShow = isAd(r.kind) && r.policy == AdsPolicy::None;
    if ((!settings_.windowed && !waitsForAnswer(r)) || nothingToShow) {
        resolveByPolicy(r);
        return;
    }
    // The state is filled in before the signal, so a listener of opened already reads the new
    // screen.
    refreshState(now);
    opened.raise(r.kind);
}

void StandInAds::checkCountdown(Request& r, double now) {
    if (r.resolved || !r.started || now - r.startedAt < settings_.adSeconds) return;
    if (r.kind == OverlayKind::Interstitial || settings_.autoResolve) resolveByPolicy(r);
}

void StandInAds::resolveByPolicy(Request& r) {
    switch (r.kind) {
        case OverlayKind::Interstitial:
            resolve(r, r.policy == AdsPolicy::None ? "none" : r.policy == AdsPolicy::Fail ? "failed" : "shown", false);
            break;
        case OverlayKind::Rewarded:
            if (r.policy == AdsPolicy::Ready) resolve(r, "watched", true);
            else resolve(r, r.policy == AdsPolicy::None ? "none" : "failed", false);
            break;
        default: resolve(r, std::nullopt, false); break;
    }
}

void StandInAds::resolve(Request& r, std::optional<std::string_view> result, bool watched) {
    // Must be asked before resolved is set: showing() does not return a resolved request, so
    // closed would never be raised.
    bool wasShowing = showing() == &r;
    r.resolved = true;
    // Only a view is stored and deliver() reads it later, so the text must outlive the request.
    // The callers here pass string literals or nothing.
    r.result = result;
    r.watched = watched;
    if (wasShowing) {
        // Cleared before the signal, so a listener of closed finds no screen. The request itself
        // stays at the front until pump() delivers it, and the next one cannot start before that.
        state_ = OverlayState{};
        closed.raise(r.kind);
    }
}

void StandInAds::deliver(Request& r) {
    AnalyticsEntry e;
    switch (r.kind) {
        case OverlayKind::Interstitial: e.kind = "interstitial"; break;
        case OverlayKind::Rewarded: e.kind = "rewarded"; break;
        case OverlayKind::RateUs:
            e.kind = "rateUs";
            e.name = "popup";
            if (!r.answer.empty()) e.result = r.answer;
            break;
        default:
            e.kind = "privacy";
            e.name = toString(r.kind);
            break;
    }
    if (isAd(r.kind)) {
        e.placement = r.placement;
        e.result = r.result;
    }
    write(e);
    // Before the game hears of it: what the result sets off comes after it in the trace. An
    // interstitial held back by the frequency cap was never on screen.
    if (isAd(r.kind) && r.result == "capped") PUFF_TRACE("adCapped", {"placement", r.placement});
    else if (isAd(r.kind))
        PUFF_TRACE("adShown", {"kind", e.kind}, {"placement", r.placement}, {"result", r.result.value_or("")});
    // Rewarded ads carry only this callback and the other kinds at most the plain one; terms of
    // use and privacy policy have neither, hence both tests.
    if (r.rewarded) r.rewarded(r.watched);
    if (r.then) r.then();
}

// ---- the overlay ----

bool StandInAds::waitsForAnswer(const Request& r) const {
    return r.kind == OverlayKind::RateUs && settings_.rateUsWaitsForAnswer;
}

// Returns a pointer into the queue, valid until that request is popped. Only the front can be on
// screen, and in headless mode only a rate-us window that waits for its answer counts.
StandInAds::Request* StandInAds::showing() {
    if (queue_.empty()) return nullptr;
    Request& r = queue_.front();
    if (!settings_.windowed && !waitsForAnswer(r)) return nullptr;
    bool onScreen = r.started && !r.resolved && !(isAd(r.kind) && r.policy == AdsPolicy::None);
    return onScreen ? &r : nullptr;
}

void StandInAds::refreshState(double now) {
    Request* r = showing();
    if (!r) {
        state_ = OverlayState{};
        return;
    }
    state_.kind = r->kind;
    state_.placement = isAd(r->kind) ? r->placement : std::string{};
    bool countsDown = isAd(r->kind) || settings_.autoResolve;
    // With adSeconds 2 and a start at 10, a pump at 11.5 leaves 0.5, and one at 13 is held at 0
    // rather than going negative. Screens that close only by hand report 0.
    state_.secondsLeft =
        countsDown ? std::clamp(settings_.adSeconds - (now - r->startedAt), 0.0, settings_.adSeconds) : 0.0;
    // These flags match what the overlay calls accept: a rewarded ad is watched or skipped but
    // ignores overlayClose(), and the other kinds can only be closed.
    state_.canWatch = r->kind == OverlayKind::Rewarded;
    state_.canSkip = r->kind == OverlayKind::Rewarded;
    state_.canClose = r->kind != OverlayKind::Rewarded;
}

void StandInAds::overlayWatch() {
    Request* r = showing();
    if (!r || r->kind != OverlayKind::Rewarded) return;
    // Policy None needs no case, because showing() never returns an ad made under it.
    if (r->policy == AdsPolicy::Fail) resolve(*r, "failed", false);
    else resolve(*r, "watched", true);
}

void StandInAds::overlaySkip() {
    Request* r = showing();
    if (!r || r->kind != OverlayKind::Rewarded) return;
    resolve(*r, "skipped", false);
}

void StandInAds::overlayClose() {
    Request* r = showing();
    if (!r || r->kind == OverlayKind::Rewarded) return;
    // Closing an interstitial early gives the same result as letting its countdown end: "shown"
    // under Ready, "failed" under Fail.
    if (r->kind == OverlayKind::Interstitial) resolveByPolicy(*r);
    else if (r->kind == OverlayKind::RateUs) answerRateUs("later");
    else resolve(*r, std::nullopt, false);
}

void StandInAds::answerRateUs(std::string_view answer) {
    Request* r = showing();
    if (!r || r->kind != OverlayKind::RateUs) return;
    // Copied into the request's own string, because deliver() reads it after this call has
    // returned and the caller's text may be gone.
    r->answer = answer;
    PUFF_TRACE("rateUsAnswered", {"answer", r->answer});
    resolve(*r, std::nullopt, false);
}

// ---- calls written at once ----

void StandInAds::showBanner() {
    // Only policy None withholds the banner; under Fail it still counts as shown.
    bannerShown_ = settings_.policy != AdsPolicy::None;
    AnalyticsEntry e;
    e.kind = "banner";
    e.name = "show";
    e.result = bannerShown_ ? "shown" : "none";
    write(e);
}

void StandInAds::hideBanner() {
    bannerShown_ = false;
    AnalyticsEntry e;
    e.kind = "banner";
    e.name = "hide";
    write(e);
}

void StandInAds::levelUp(int level, const Params& params) {
    AnalyticsEntry e;
    e.kind = "levelUp";
    e.level = level;
    // The entry points at the caller's parameters instead of copying them, so it has to be written
    // before this call returns. The other events do the same.
    e.params = &params;
    write(e);
}

void StandInAds::missionStarted(int mission, const Params& params) {
    AnalyticsEntry e;
    e.kind = "missionStarted";
    e.mission = mission;
    e.params = &params;
    write(e);
}

void StandInAds::missionComplete(const Params& params) {
    AnalyticsEntry e;
    e.kind = "missionComplete";
    e.params = &params;
    write(e);
}

void StandInAds::missionFailed(const Params& params) {
    AnalyticsEntry e;
    e.kind = "missionFailed";
    e.params = &params;
    write(e);
}

void StandInAds::custom(std::string_view name, const Params& params) {
    AnalyticsEntry e;
    e.kind = "custom";
    e.name = name;
    e.params = &params;
    write(e);
}

void StandInAds::showRateUsButton() {
    AnalyticsEntry e;
    e.kind = "rateUs";
    e.name = "button";
    write(e);
}

}  // namespace puff
