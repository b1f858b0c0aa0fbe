/*
 * Pays an amount into the balance in shares while coin pictures fly from a spawn point, over the
 * waypoints, to a goal. PlayAnimation records the payout first and then starts a routine that
 * spawns the coins, sends them on and credits a share as each one lands. What the division leaves
 * over is stored at the end. The ledger is shared by the list, the routine and the landing
 * callbacks, so SettleAll can close it at any moment and the others then add nothing.
 */
#include "game/rewards/MoneyGoAnimation.h"

#include <algorithm>

#include "game/storage/GamePrefs.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/value_type.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"

PUFF_DEFINE(MoneyGoAnimation, puff::Behaviour)

void MoneyGoAnimation::describe(puff::Schema<MoneyGoAnimation>& s) {
    s.field("MoneyTemplate", &MoneyGoAnimation::MoneyTemplate)
        .field("MoneyMoveTransform", &MoneyGoAnimation::MoneyMoveTransform)
        .field("GoPoint", &MoneyGoAnimation::GoPoint)
        .field("SpawnPoint", &MoneyGoAnimation::SpawnPoint)
        .field("SpownTimeDelayMin", &MoneyGoAnimation::SpownTimeDelayMin)
        .field("SpownTimeDelayMax", &MoneyGoAnimation::SpownTimeDelayMax)
        .field("GoSpeedToMovepoint", &MoneyGoAnimation::GoSpeedToMovepoint)
        .field("GoSpeedToFinishPoint", &MoneyGoAnimation::GoSpeedToFinishPoint)
        .field("DelayAfterSpawn", &MoneyGoAnimation::DelayAfterSpawn)
        .field("DelayMoveMin", &MoneyGoAnimation::DelayMoveMin)
        .field("DelayMoveMax", &MoneyGoAnimation::DelayMoveMax)
        .field("TestSum", &MoneyGoAnimation::TestSum)
        .op("Test", &MoneyGoAnimation::Test);
}

int MoneyGoAnimation::Outstanding() const { return coinflight::Outstanding(payouts_); }

void MoneyGoAnimation::PlayAnimation(int amountMoney) {
    auto p = std::make_shared<Payout>();
    // A negative amount counts as zero, so a payout never takes coins away.
    p->value = std::max(amountMoney, 0);
    payouts_.push_back(p);
    // An inactive object plays no animation. The new payout is already in the list, so settling
    // pays it at once, together with the others still open.
    if (!object().activeInHierarchy()) {
        SettleAll();
        return;
    }
    startRoutine(PlayAnimationMoney(std::move(p)));
}

namespace {
// Flight time at a constant speed: 600 units at speed 1200 take 0.5 s. A speed of zero or less
// gives 0 instead of a division by zero.
float travel(const puff::Vec3& a, const puff::Vec3& b, float speed) {
    return speed > 0 ? glm::distance(a, b) / speed : 0.0f;
}
}  // namespace

puff::Routine MoneyGoAnimation::PlayAnimationMoney(std::shared_ptr<Payout> p) {
    co_await puff::endOfFrame();
    std::vector<puff::RectTransform*> points;
    for (auto& r : MoneyMoveTransform)
        if (r) points.push_back(r.get());
    // One share per waypoint, rounded down. 100 coins over 7 waypoints give shares of 14, and the
    // remaining 2 come at the end.
    const int k = static_cast<int>(points.size());
    // With no waypoint no coin flies: everything is the remainder.
    const int share = k > 0 ? p->value / k : 0;
    const puff::Vec3 spawn = SpawnPoint ? SpawnPoint->transform().position() : transform().position();
    const puff::Vec3 goal = GoPoint ? GoPoint->transform().position() : transform().position();
    std::vector<puff::Ref<puff::SceneObject>> coins;
    for (puff::RectTransform* point : points) {
        if (MoneyTemplate) {
            puff::SceneObject& c = object().scene()->instantiate(*MoneyTemplate, &transform());
            c.transform().setPosition(spawn);
            const puff::Vec3 at = point->transform().position();
            if (puff::Tweens::instance())
                puff::moveTo(c.transform(), at, travel(spawn, at, GoSpeedToMovepoint)).setTarget(&c);
            coins.emplace_back(&c);
        } else {
            // An empty entry keeps the number of shares equal to the number of waypoints; the
            // second loop credits it without a flight.
            coins.emplace_back();
        }
        co_await puff::seconds(puff::Random.rangeInclusive(SpownTimeDelayMin, SpownTimeDelayMax));
    }
    co_await puff::seconds(DelayAfterSpawn);
    // The longest way any coin has left, so the remainder comes once every coin has landed.
    float longest = 0;
    for (auto& coinRef : coins) {
        puff::SceneObject* c = coinRef.get();
        // Covers a missing template, a coin destroyed while waiting and a missing tween engine:
        // the share is credited now, as no landing will do it.
        if (!c || !puff::Tweens::instance()) {
            p->credit(share);
            if (c) object().scene()->destroy(*c);
        } else {
            const float t = travel(c->transform().position(), goal, GoSpeedToFinishPoint);
            // Each flight began before the wait below, so waiting for the longest one is enough
            // for them all.
            longest = std::max(longest, t);
            puff::moveTo(c->transform(), goal, t)
                .onComplete([p, share, coinRef] {
                    p->credit(share);
                    if (auto* g = coinRef.get(); g && g->scene()) g->scene()->destroy(*g);
                })
                .setTarget(c);
        }
        co_await puff::seconds(puff::Random.rangeInclusive(DelayMoveMin, DelayMoveMax));
    }
    co_await puff::seconds(longest);
    co_await puff::nextFrame();
    // A payout settled in the meantime has been paid in full, so nothing is left here. Otherwise
    // this is the rounding remainder plus any share whose landing did not credit it.
    const int rest = p->closed ? 0 : p->value - p->credited;
    p->credited = p->value;
    p->closed = true;
    // Closed and off the list before the balance changes, so Outstanding no longer counts these
    // coins when they are stored.
    std::erase(payouts_, p);
    GamePrefs::IncreaseCoins(rest);
}

void MoneyGoAnimation::SettleAll() { coinflight::SettleAll(payouts_); }
