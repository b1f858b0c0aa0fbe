/*
 * Plays a shop visit as a state machine driven by step(). Each call first waits out the pause
 * after the last tap, then either looks for a reason to open the shop or, once ShopController
 * exists and busy() is false, acts on the current phase. The common page comes first;
 * advertisement visits go on to the rare and epic pages, and both paths meet at Select and
 * Closing. When the ShopController instance is gone, or does not appear in time, the phase falls
 * back to Closed and the caller is released.
 */
#include "app/autoplay_shop.h"

#include <string>
#include <vector>

#include "game/rewards/MoneyGoCookyAnimation.h"
#include "game/run/GameManager.h"
#include "game/shop/ButonNoMoneySwither.h"
#include "game/shop/ButtonSelection.h"
#include "game/shop/ShopController.h"
#include "game/shop/ShopGridConfig.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopPageDataCammon.h"
#include "game/shop/ShopPageRare.h"
#include "game/shop/ShopPagesData.h"
#include "game/shop/SkinEtryButton.h"
#include "game/shop/UnlockRandomAnim.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/hook.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace puffapp {

namespace {

// Pause after each tap, real seconds of the fixed step.
constexpr double kTapPause = 0.35;
// Advertisement visits: after every third won level.
constexpr int kAdsEvery = 3;

puff::Button* usableButton(puff::SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return nullptr;
    auto* b = o->get<puff::Button>();
    return b && b->canBeUsed() ? b : nullptr;
}

// The first usable button under `root` whose click calls `call`.
puff::Button* buttonCalling(puff::SceneObject* root, const char* call) {
    if (!root || !root->activeInHierarchy()) return nullptr;
    std::vector<puff::Button*> all;
    root->getAllInChildren(all, false);
    for (puff::Button* b : all)
        for (const puff::PersistentCall& c : b->onClick.persistent)
            if (c.call == call && b->canBeUsed()) return b;
    return nullptr;
}

bool centreOf(const puff::Button* b, puff::Vec2& out) {
    const auto* rt = b ? b->object().get<puff::RectTransform>() : nullptr;
    if (!rt) return false;
    out = rt->screenRect().center();
    return true;
}

SkinEtryButton* entryButton(puff::Scene& scene) {
    for (SkinEtryButton* e : scene.findAll<SkinEtryButton>())
        if (e->object().activeInHierarchy()) return e;
    return nullptr;
}

}  // namespace

struct ShopBot::Impl {
    // Listed in the order of a visit. Only an advertisement visit passes through RareTab to
    // EpicAd; any other goes from Common straight to Select.
    enum class Phase { Closed, Opening, Common, RareTab, RareAd, RareBuy, EpicTab, EpicAd, Select, Closing };

    bool useAds;
    ShopBotStats stats;
    puff::Ref<GameManager> visitedRun;  // one visit per run
    Phase phase = Phase::Closed;
    double readyAt = 0;
    double waitUntil = 0;
    bool adVisit = false;
    int lastUnlocked = -1;
    int boughtAt = -1;  // the balance before the last coin tap, until it is checked
    puff::Ref<ShopItem> epicWatched;

    static double now() { return puff::Time::realtime(); }

    // Returns false without tapping when the button is null, has no rectangle or is not what shows
    // at its own centre, so callers can read false as nothing done. A tap that goes out moves
    // readyAt, which holds step() back.
    bool tapOn(puff::Button* b, const Tap& tap) {
        puff::Vec2 at;
        if (!centreOf(b, at) || !showsAt(*b, at)) return false;
        tap(at);
        readyAt = now() + kTapPause;
        return true;
    }

    // Whether a finger at `at` lands on the button: one scrolled off its page, or still moving
    // there, is not under the point, and a tap there would go through to the game behind.
    static bool showsAt(const puff::Button& b, puff::Vec2 at) {
        const puff::UiSystem* ui = puff::UiSystem::instance();
        if (!ui) return true;
        // The topmost hit may be a child of the button, so the walk climbs the parents until it
        // meets the button. Running out of parents, or hitting nothing, means the tap would land
        // elsewhere.
        for (const puff::SceneObject* o = ui->topmostAt(at); o;) {
            if (o == &b.object()) return true;
            const puff::Transform* parent = o->transform().parent();
            o = parent ? &parent->object() : nullptr;
        }
        return false;
    }

    // An advertisement, a roulette or a coin flight still running.
    static bool busy(ShopController& shop) {
        // A zero time scale is taken as an advertisement holding the game. step() keeps its phase
        // while this is true, so no tap goes to a page that is covered or animating.
        if (puff::Time::scale() == 0) return true;
        for (ShopPagesData* p : {shop.PageCommon.get(), shop.PageRare.get()})
            if (auto* page = dynamic_cast<ShopPageDataCammon*>(p)) {
                if (page->RouletteRunning()) return true;
                if (auto* rare = dynamic_cast<ShopPageRare*>(page))
                    if (rare->AnimationMoney && rare->AnimationMoney->Outstanding() > 0) return true;
            }
        return false;
    }

    // Taps the page's coin button while it shows the affordable look and a skin is locked.
    bool buyOn(ShopPagesData* p, const Tap& tap) {
        // A tap that bought nothing (the balance is as it was) ends the buying on this page.
        if (boughtAt >= 0 && GamePrefs::GetCoins() == boughtAt) {
            // Returning false sends step() on to its next phase, and clearing the marker lets the
            // next page try afresh. With 500 coins before the tap and 500 now the buying stops;
            // with 250 now it goes on.
            boughtAt = -1;
            return false;
        }
        boughtAt = -1;
        auto* page = dynamic_cast<ShopPageDataCammon*>(p);
        if (!page || !page->ButonMoney || !page->GridData || page->GridData->GetAviableToUnlock().empty()) return false;
        puff::Button* coin = buttonCalling(page->ButonMoney->NormalButton.get(), "ClickedMoney");
        // Read ahead of the tap, because the click may spend the coins at once. It reaches
        // boughtAt only after a tap went out, so a covered button leaves no marker.
        const int before = GamePrefs::GetCoins();
        if (!coin || !tapOn(coin, tap)) return false;
        boughtAt = before;
        ++stats.coinUnlocks;
        return true;
    }

    bool tapTab(ShopPagesData* page, const Tap& tap) {
        return page && page->PageButton && tapOn(usableButton(&page->PageButton->object()), tap);
    }

    // step() calls this after busy() has cleared, so a roulette's result is read once it has
    // stopped. A negative ResultId leaves lastUnlocked as it was.
    void noteWinner(ShopController& shop) {
        for (ShopPagesData* p : {shop.PageCommon.get(), shop.PageRare.get()})
            if (auto* page = dynamic_cast<ShopPageDataCammon*>(p))
                if (page->AnimRandom && page->AnimRandom->ResultId >= 0) lastUnlocked = page->AnimRandom->ResultId;
    }

    bool step(const Tap& tap) {
        ShopController* shop = ShopController::Instance.get();
        GameManager* run = GameManager::Instance.get();
        if (now() < readyAt) return phase != Phase::Closed;
        if (phase == Phase::Closed) {
            if (!run || run == visitedRun.get()) return false;
            return open(*run, tap);
        }
        if (!shop) {
            // The shop may take some frames to appear after the opening tap, so Opening waits up
            // to one second. In a later phase a missing shop means the visit is over.
            if (phase == Phase::Opening && now() < waitUntil) return true;
            phase = Phase::Closed;  // closed (or never opened)
            return false;
        }
        if (busy(*shop)) return true;
        noteWinner(*shop);
        switch (phase) {
            case Phase::Closed:
            case Phase::Opening: phase = Phase::Common; return true;
            case Phase::Common:
                if (buyOn(shop->PageCommon.get(), tap)) return true;
                phase = adVisit ? Phase::RareTab : Phase::Select;
                return true;
            case Phase::RareTab:
                // The result is not needed: if the tab cannot be tapped, RareAd and RareBuy find
                // no button to press and pass on to the next phase by themselves.
                tapTab(shop->PageRare.get(), tap);
                phase = Phase::RareAd;
                return true;
            case Phase::RareAd:
                if (ShopPagesData* rare = shop->PageRare.get())
                    if (tapOn(buttonCalling(rare->Button.get(), "ClickedAdd"), tap)) ++stats.adsWatched;
                phase = Phase::RareBuy;
                return true;
            case Phase::RareBuy:
                if (buyOn(shop->PageRare.get(), tap)) return true;
                phase = Phase::EpicTab;
                return true;
            case Phase::EpicTab:
                tapTab(shop->PageEpic.get(), tap);
                phase = Phase::EpicAd;
                return true;
            case Phase::EpicAd:
                // This phase takes two passes. The first taps an item and stays here; the next,
                // reached once busy() clears, checks whether that item got unlocked. If no item
                // can be tapped, it goes straight to Select.
                if (!epicWatched) {
                    if (ShopPagesData* epic = shop->PageEpic.get(); epic && epic->GridData)
                        for (ShopItem* item : epic->GridData->GetAviableToUnlock())
                            if (tapOn(usableButton(&item->object()), tap)) {
                                epicWatched = item;
                                ++stats.adsWatched;
                                return true;
                            }
                } else if (!epicWatched->IsLocked) {
                    lastUnlocked = epicWatched->Id;
                }
                phase = Phase::Select;
                return true;
            case Phase::Select:
                // Set before selectNewest(), which puts the phase back to Select when it first had
                // to change pages; a later step then taps the item. If nothing can be tapped, the
                // visit still moves on to closing.
                phase = Phase::Closing;
                if (lastUnlocked >= 0 && GamePrefs::GetCurentSkin() != lastUnlocked) selectNewest(*shop, tap);
                return true;
            case Phase::Closing:
                // Calling ClickedBack() directly is the way out when the button cannot be tapped.
                // The phase stays Closing, so this repeats until the shop instance is gone.
                if (!tapOn(buttonCalling(&shop->object(), "ClickedBack"), tap)) shop->ClickedBack();
                waitUntil = now() + 1.0;
                return true;
        }
        return true;
    }

    bool open(GameManager& run, const Tap& tap) {
        puff::Scene* scene = run.scene();
        SkinEtryButton* entry = scene ? entryButton(*scene) : nullptr;
        if (!entry) return false;
        // Marked before the checks below, so a run is judged once, whatever they decide. Only a
        // missing entry button leaves the run open for a later call.
        visitedRun = &run;
        const int won = GamePrefs::GetCurrentLevel();  // levels won so far
        // The test for won > 0 is needed because 0 % 3 is 0 too. With advertisements ready, visits
        // fall at 3, 6, 9 and so on.
        adVisit = useAds && puff::Ads::instance().isRewardedReady() && won > 0 && won % kAdsEvery == 0;
        const bool affordable = entry->anim ? entry->anim->getBool("active") : entry->EnoughMoney();
        if (!affordable && !adVisit) return false;
        if (!tapOn(usableButton(&entry->object()), tap)) return false;
        ++stats.visits;
        phase = Phase::Opening;
        waitUntil = now() + 1.0;
        lastUnlocked = -1;
        boughtAt = -1;
        epicWatched = nullptr;
        puff::log::debug("autoplay: opens the shop with " + std::to_string(GamePrefs::GetCoins()) + " coins");
        return true;
    }

    // Taps the newest unlock's item when it is on screen (its page shown first).
    void selectNewest(ShopController& shop, const Tap& tap) {
        for (ShopPagesData* page : {shop.PageCommon.get(), shop.PageRare.get(), shop.PageEpic.get()}) {
            if (!page || !page->GridData) continue;
            for (auto& item : page->GridData->Items) {
                if (!item || item->Id != lastUnlocked || !item->IsSeted) continue;
                if (shop.CurentPage.get() != page) {
                    if (tapTab(page, tap)) phase = Phase::Select;  // then the item, once the page shows
                    return;
                }
                tapOn(usableButton(&item->object()), tap);
                return;
            }
        }
    }
};

ShopBot::ShopBot(bool useAds) : impl_(std::make_unique<Impl>()) { impl_->useAds = useAds; }
// Defined here because unique_ptr needs the complete Impl to destroy it.
ShopBot::~ShopBot() = default;
bool ShopBot::step(const Tap& tap) { return impl_->step(tap); }
const ShopBotStats& ShopBot::stats() const { return impl_->stats; }

puff::HookHandle openShopWhenReady(puff::Engine& engine) {
    // Shared rather than captured by value, so copies of the callback see one flag and the
    // non-mutable lambda can still set it.
    auto done = std::make_shared<bool>(false);
    return engine.addHook(puff::Phase::FrameEnd, [&engine, done](float) {
        if (*done || ShopController::Instance) return;
        if (SkinEtryButton* entry = entryButton(engine.scene()))
            if (puff::Button* b = usableButton(&entry->object()); b && entry->started()) {
                b->click();
                *done = true;
            }
    });
}

}  // namespace puffapp
