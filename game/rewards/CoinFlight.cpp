/*
 * Flies a single coin picture and keeps the ledgers that decide how many coins are stored for it.
 * FlyOne only moves the picture and calls arrive; the caller's callback is the place to credit a
 * share. Payout::credit and SettleAll both go through credited and closed, so a coin that lands
 * after its payout was settled adds nothing.
 */
#include "game/rewards/CoinFlight.h"

#include <algorithm>

#include "game/storage/GamePrefs.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/tween/tweens.h"

namespace coinflight {

void FlyOne(puff::Behaviour& owner, const puff::TemplateRef& picture, const puff::Ref<puff::SceneObject>& target,
            float finalScale, std::function<void()> arrive) {
    const puff::Vec3 from = owner.transform().position();
    const puff::Vec3 to = target ? target->transform().position() : from;
    // The first stop lies 10 to 30 percent of the way along, then gets a random offset. With
    // from.x 0, to.x 1000 and f 0.2, stop.x is 200 plus something between -500 and 300.
    const float f = std::clamp(puff::Random.rangeInclusive(0.0f, 0.2f) + 0.1f, 0.0f, 1.0f);
    puff::Vec3 stop = from + (to - from) * f;
    stop.x += puff::Random.rangeInclusive(-500.0f, 300.0f);
    stop.y += puff::Random.rangeInclusive(-50.0f, 100.0f);
    const float second = puff::Random.rangeInclusive(0.2f, 0.25f);

    // Without a tween engine there is no timer either, so arrive runs before FlyOne returns.
    if (!puff::Tweens::instance()) {
        arrive();
        return;
    }
    if (!picture) {
        // Nothing can fly: land on the same schedule with a timer.
        puff::delayedCall(0.1f + second, std::move(arrive)).setTarget(static_cast<puff::Object*>(&owner));
        return;
    }
    puff::SceneObject& coin = owner.object().scene()->instantiate(*picture, &owner.transform());
    coin.transform().setPosition(from);
    puff::Ref<puff::SceneObject> coinRef(&coin);
    if (finalScale >= 0) puff::scaleTo(coin.transform(), finalScale, 0.2f).setTarget(&coin);
    puff::sequence()
        .append(puff::moveTo(coin.transform(), stop, 0.1f))
        .append(puff::moveTo(coin.transform(), to, second))
        .appendCallback([arrive = std::move(arrive), coinRef] {
            // The picture goes before arrive runs, and the scene check covers a coin that has
            // already left its scene.
            if (auto* c = coinRef.get(); c && c->scene()) c->scene()->destroy(*c);
            arrive();
        })
        .setTarget(&coin);
}

void Payout::credit(int n) {
    if (closed) return;
    // With value 100 and credited 90, a share of 25 is cut to 10.
    n = std::min(n, value - credited);
    credited += n;
    GamePrefs::IncreaseCoins(n);
}

int Outstanding(const Payouts& open) {
    int left = 0;
    for (const auto& p : open)
        if (!p->closed) left += p->value - p->credited;
    return left;
}

void SettleAll(Payouts& open) {
    // The list is emptied before any coins are stored, so Outstanding on it is already zero while
    // the balance grows.
    auto settling = std::move(open);
    open.clear();
    for (auto& p : settling) {
        if (p->closed) continue;
        const int left = p->value - p->credited;
        // The ledger is closed before the balance changes. With value 10 and credited 4, 6 coins
        // are stored, and a later credit call returns at once.
        p->credited = p->value;
        p->closed = true;
        if (left > 0) GamePrefs::IncreaseCoins(left);
    }
}

}  // namespace coinflight
