/*
 * Chooses the button the bot presses on an open offer screen and measures blasts for ranking
 * targets. powerUpOffer waits while the roulette or an overlay is busy, then tries the free
 * button, the advertisement and the refusal in that order. The count of advertisement presses
 * outlives each call and is emptied once no offer is open. The blast helpers keep no state.
 */
#include "app/autoplay_powerups.h"

#include <map>

#include "app/autoplay_find.h"
#include "game/powerups/PowerUpUIBase.h"
#include "game/powerups/RocketPowerUp.h"
#include "game/powerups/TntPowerUp.h"
#include "game/shooting/Bulet.h"
#include "game/shooting/ShootController.h"
#include "platform/ads/ads.h"
#include "platform/core/event.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"

namespace puffapp {

namespace {
bool calls(const puff::Button& b, const char* name) {
    for (const auto& l : b.onClick.persistent)
        if (l.call == name) return true;
    return false;
}

// Offer screens the bot has asked an advertisement on already.
std::map<const PowerUpUIBase*, int>& triedAds() {
    // Keyed by address and never dereferenced; the clearing in powerUpOffer lets a later screen at
    // the same address start from zero.
    static std::map<const PowerUpUIBase*, int> tried;
    return tried;
}
}  // namespace

bool powerUpOffer(puff::Scene& scene, bool adReady, bool pressingNow, puff::Button*& press) {
    press = nullptr;
    PowerUpUIBase* offer = nullptr;
    static FoundInScene<PowerUpUIBase> offers;
    // No break here: with several offers active, the last in creation order wins.
    for (PowerUpUIBase* o : offers.in(scene))
        if (o->object().activeInHierarchy()) offer = o;
    if (!offer) {
        triedAds().clear();
        return false;
    }
    if (offer->result() >= 0) return true;  // the roulette runs: hands off
    // An advertisement on screen: wait for its outcome before anything else.
    if (puff::AdsOverlay* shown = puff::Ads::instance().overlay())
        if (shown->overlayState().kind != puff::OverlayKind::None) return true;
    std::vector<puff::Button*> buttons;
    offer->object().getAllInChildren(buttons, false);
    auto find = [&](const char* name) -> puff::Button* {
        for (puff::Button* b : buttons)
            if (b->canBeUsed() && calls(*b, name)) return b;
        return nullptr;
    };
    if (puff::Button* free = find("PlayChose")) {
        press = free;
        return true;
    }
    int& tries = triedAds()[offer];
    if (adReady && tries < 1)
        if (puff::Button* ad = find("OnClickedAds")) {
            // Counted only when the press really happens, so a call with pressingNow false gets
            // the same button again. After one counted press the refusal is next.
            if (pressingNow) ++tries;
            press = ad;
            return true;
        }
    press = find("OnClickedNo");
    return true;
}

float blastInHand(const ShootController* shooter) {
    const Bulet* bullet = shooter ? shooter->CurentBullet.get() : nullptr;
    if (!bullet) return 0;
    if (auto* tnt = bullet->object().get<TntPowerUp>()) return tnt->Radius;
    if (auto* rocket = bullet->object().get<RocketPowerUp>()) return rocket->Radius;
    return 0;
}

// The edge counts: with radius 3, others at 2 and 3 are in reach, one at 3.5 is not.
int enemiesInReach(const Enemy& at, const std::vector<Enemy*>& enemies, float radius) {
    int n = 0;
    for (const Enemy* other : enemies)
        if (glm::distance(at.transform().position(), other->transform().position()) <= radius) ++n;
    return n;
}

}  // namespace puffapp
