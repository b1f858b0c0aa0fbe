/*
 * Tells the bot when to wait around a win and when to press the multiplier's button. holds is
 * polled and times the rate-us window across calls; multiplierChoice gives its button once until
 * winPanelOpened clears the flag.
 */
#include "app/autoplay_results.h"

#include "app/autoplay_find.h"
#include "game/rewards/LiderboardManager.h"
#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"

namespace puffapp {

namespace {
FoundInScene<LiderboardManager>& boards() {
    static FoundInScene<LiderboardManager> found;
    return found;
}
}  // namespace

bool ResultsBot::holds() {
    puff::AdsOverlay* overlay = puff::Ads::instance().overlay();
    if (overlay && overlay->overlayState().kind == puff::OverlayKind::RateUs) {
        const double now = puff::Time::realtime();
        // A negative time means no window is being timed. One first seen at 10.0 is answered from
        // about 11.2 on.
        if (rateUsSeenAt_ < 0) rateUsSeenAt_ = now;
        if (now - rateUsSeenAt_ >= 1.2) {
            overlay->answerRateUs(answers_ == 0 ? "later" : "rate");
            ++answers_;
            rateUsSeenAt_ = -1;
        }
        return true;
    }
    // A window that closes early loses its time, so the next one waits in full.
    rateUsSeenAt_ = -1;
    if (puff::Engine* e = puff::Engine::current())
        for (LiderboardManager* board : boards().in(e->scene()))
            // A board on a hidden card (a win panel left before it settled) holds nothing.
            if (board->object().activeInHierarchy() && !board->Settled()) return true;
    return false;
}

puff::Button* ResultsBot::multiplierChoice(const std::vector<puff::Button*>& usable, int (*levelsWon)()) {
    if (multiplierTried_) return nullptr;
    for (puff::Button* b : usable)
        for (const puff::PersistentCall& c : b->onClick.persistent)
            if (c.call == "ClickedRewarded") {
                // With 3 levels won this returns null and leaves the flag clear; with 4 the button
                // is given and the flag set.
                if (levelsWon() % 2 != 0) return nullptr;
                multiplierTried_ = true;
                return b;
            }
    return nullptr;
}

}  // namespace puffapp
