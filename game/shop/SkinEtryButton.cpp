/*
 * Keeps the shop button's animator flag in step with the coin balance and opens the shop on a
 * press. The listener added in onStart calls UpdateAnimation, where EnoughMoney compares the
 * balance with GetMinPrice. That price follows the number of common and rare skins with progress,
 * because the count serves as the index into each page's price list.
 */
#include "game/shop/SkinEtryButton.h"

#include <limits>

#include "game/services/ClickInvoke.h"
#include "game/shop/PriceData.h"
#include "game/storage/GamePrefs.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/ui/button.h"

PUFF_DEFINE(SkinEtryButton, puff::Behaviour)

void SkinEtryButton::describe(puff::Schema<SkinEtryButton>& s) {
    s.field("SkinTemplate", &SkinEtryButton::SkinTemplate)
        .field("anim", &SkinEtryButton::anim)
        .field("CammonPrice", &SkinEtryButton::CammonPrice)
        .field("Rare", &SkinEtryButton::Rare)
        .op("Clicked", &SkinEtryButton::Clicked)
        .op("UpdateAnimation", &SkinEtryButton::UpdateAnimation);
}

void SkinEtryButton::onStart() {
    if (auto* b = get<puff::Button>())
        b->onClick.add([self = puff::Ref<SkinEtryButton>(this)] {
            if (self) self->Clicked();
        });
    coins_ = GamePrefs::OnCoinsRefresgEvent.add([self = puff::Ref<SkinEtryButton>(this)](int hz) {
        if (self) self->UpdateAnimation(hz);
    });
    // The argument is ignored and the balance read afresh, so 0 serves for setting the initial
    // flag.
    UpdateAnimation(0);
}

void SkinEtryButton::onDestroy() {
    // The listener sits in a GamePrefs event that outlives this button, so it has to be removed by
    // its id.
    if (coins_) GamePrefs::OnCoinsRefresgEvent.remove(coins_);
    coins_ = 0;
}

void SkinEtryButton::UpdateAnimation(int) {
    if (puff::Animator* a = anim.get()) a->setBool("active", EnoughMoney());
}

void SkinEtryButton::Clicked() {
    if (!SkinTemplate || SkinTemplate->empty()) {
        puff::log::warn("SkinEtryButton on '" + object().name + "': no shop template to open");
        return;
    }
    if (puff::Scene* s = scene()) s->instantiate(*SkinTemplate);
    PUFF_TRACE("shopOpened", {"coins", GamePrefs::GetCoins()});
    if (ClickInvoke* c = ClickInvoke::Instance.get()) c->ShopVisitEvent();
}

bool SkinEtryButton::EnoughMoney() const { return GamePrefs::GetCoins() >= GetMinPrice(); }

namespace {
int countBought(int first) {
    int n = 0;
    // The bound is inclusive: nine ids, 0 to 8 for common or 100 to 108 for rare.
    for (int id = first; id <= first + 8; ++id)
        if (GamePrefs::GetCurentWatchedSkin(id) > 0) ++n;
    return n;
}
}  // namespace

int SkinEtryButton::GetBaiedCammon() { return countBought(0); }
int SkinEtryButton::GetBaiedRare() { return countBought(100); }

// Takes the next price of each page and returns the lower. With common prices 100, 200, 300 and
// one skin bought, the common price is 200; a next rare price of 150 then wins. A missing or
// exhausted list counts as kNone, so it never beats a real price.
int SkinEtryButton::GetMinPrice() const {
    constexpr int kNone = std::numeric_limits<int>::max();
    const int k = GetBaiedCammon();
    const std::vector<int>* common = CammonPrice ? &CammonPrice->Prices : nullptr;
    const int cheapestCommon = common && k < static_cast<int>(common->size()) ? (*common)[k] : kNone;
    const int m = GetBaiedRare();
    const std::vector<int>* rare = Rare ? &Rare->Prices : nullptr;
    if (!rare || m >= static_cast<int>(rare->size())) return cheapestCommon;
    return std::min((*rare)[m], cheapestCommon);
}
