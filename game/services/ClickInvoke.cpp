/*
 * Game events become named parameter sets that are passed to the ads and analytics layer. The
 * first live instance keeps the shared slot, and a duplicate destroys its own object. Level
 * numbers are the stored level plus 1, except for the win's missionID and where the caller
 * supplies a number. LevelStarted has to run before LevelPassed, because the retry flag it stores
 * is reused in the win report.
 */
#include "game/services/ClickInvoke.h"

#include "game/services/ServicesHooks.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"

using puff::Ads;
using puff::Params;

PUFF_DEFINE(ClickInvoke, puff::Behaviour)

void ClickInvoke::describe(puff::Schema<ClickInvoke>& s) {
    s.field("IsRetry", &ClickInvoke::IsRetry)
        .op("LevelStarted", &ClickInvoke::LevelStarted)
        .op("LevelPassed", &ClickInvoke::LevelPassed)
        .op("OnLevelLoaded", &ClickInvoke::OnLevelLoaded)
        .op("ShopVisitEvent", &ClickInvoke::ShopVisitEvent);
}

namespace {
// A stored 4 gives 5: the level being played before a win, but the level to come once the win has
// advanced the store.
int nextLevel() { return GamePrefs::GetCurrentLevel() + 1; }
}  // namespace

void ClickInvoke::onCreate() {
    if (Instance && Instance.get() != this) {
        scene()->destroy(object());
        return;
    }
    Instance = this;
}

void ClickInvoke::onStart() {
    // A duplicate may still be started before its destruction takes effect. Without this test it
    // would add a second banner listener and repeat the start-up calls.
    if (Instance.get() != this) return;
    // The banner stays hidden until the level-loaded listener added below shows it.
    Ads::instance().hideBanner();
    if (ServicesHooks::AddLevelLoadedListener)
        ServicesHooks::AddLevelLoadedListener([self = puff::Ref<ClickInvoke>(this)] {
            if (self) self->OnLevelLoaded();
        });
    if (GamePrefs::IsFirstTime()) {
        // The first launch reports a level-up without parameters, then the first-time mark is
        // cleared so that later starts do not repeat it.
        Ads::instance().levelUp(nextLevel(), Params{});
        GamePrefs::SetNotFirstTime();
    }
}

void ClickInvoke::OnLevelLoaded() { Ads::instance().showBanner(); }

void ClickInvoke::LevelStarted() {
    // Read before SetStarted and kept in the member, so the win report can still say how this
    // attempt began.
    IsRetry = GamePrefs::IsRetray();
    Params p;
    p.add("missionStartedType", IsRetry ? "retry" : "new");
    p.add("CoinBalance", GamePrefs::GetCoins());
    Ads::instance().missionStarted(nextLevel(), p);
    GamePrefs::SetStarted();
}

void ClickInvoke::LevelPassed() {
    Params p;
    p.add("CoinBalance", GamePrefs::GetCoins());
    p.add("missionStartedType", IsRetry ? "retry" : "new");
    // Sent before missionID is added, so the level-up report does not carry it. After level 5 is
    // won the store holds 5: levelUp gets 6 and missionID is 5.
    Ads::instance().levelUp(nextLevel(), p);
    // The level has already advanced, so L is the number (from 1) of the level just won.
    p.add("missionID", GamePrefs::GetCurrentLevel());
    Ads::instance().missionComplete(p);
}

// The argument is ignored. Nothing is advanced here, so with 4 stored the failed mission is
// reported as 5.
void ClickInvoke::LevelFilled(float) {
    Params p;
    p.add("missionID", nextLevel());
    p.add("CoinBalance", GamePrefs::GetCoins());
    Ads::instance().missionFailed(p);
}

void ClickInvoke::SendPlatformStarted(const std::string& Place) {
    Params p;
    p.add("missionID", nextLevel());
    p.add("platformIndex", Place);
    Ads::instance().custom("PlatformStarted", p);
}

void ClickInvoke::SendPlatformFinished(const std::string&) {
    // Leaving an arena is not reported.
}

void ClickInvoke::ShopVisitEvent() {
    Params p;
    p.add("lastMissionID", nextLevel());
    Ads::instance().custom("shopVisit", p);
}

void ClickInvoke::ShopActionEvent(const std::string& data) {
    Params p;
    p.add("lastMissionID", nextLevel());
    p.add("type", data);
    Ads::instance().custom("shopAction", p);
}

// A caller whose offer belongs to another level passes the number itself through the longer
// overload; this one assumes the stored level plus 1.
void ClickInvoke::RVClickedEvent(const std::string& Place, int ready) { RVClickedEvent(Place, ready, nextLevel()); }

void ClickInvoke::RVClickedEvent(const std::string& Place, int ready, int level) {
    Params p;
    p.add("lastMissionID", level);
    p.add("adReady", static_cast<std::int32_t>(ready));
    p.add("location", Place);
    Ads::instance().custom("rvClicked", p);
}

void ClickInvoke::RVWatchedEvent(const std::string& Place) { RVWatchedEvent(Place, nextLevel()); }

void ClickInvoke::RVWatchedEvent(const std::string& Place, int Level) {
    Params p;
    p.add("lastMissionID", Level);
    p.add("location", Place);
    Ads::instance().custom("rvWatched", p);
}

void ClickInvoke::RVImpresionEvent(const std::string& Place, int level) {
    Params p;
    p.add("lastMissionID", level);
    // Readiness is asked at the moment of the impression, unlike the click report, where the
    // caller supplies it.
    p.add("adReady", Ads::instance().isRewardedReady());
    p.add("location", Place);
    Ads::instance().custom("rvImpression", p);
}
