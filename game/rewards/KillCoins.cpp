/*
 * Shows the reward for a kill as short-lived pictures and a label, all created under this object.
 * Play turns the coin count into a limited number of pictures, gives each its own tween sequence
 * and lets the last step of that sequence destroy the picture and bump the target. The sequences
 * hold references instead of this object, so each step checks that its picture or target still
 * exists.
 */
#include "game/rewards/KillCoins.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"

PUFF_DEFINE(KillCoins, puff::Behaviour)

void KillCoins::describe(puff::Schema<KillCoins>& s) {
    s.field("Coin", &KillCoins::Coin)
        .field("Label", &KillCoins::Label)
        .field("Target", &KillCoins::Target)
        .field("MaxCoins", &KillCoins::MaxCoins)
        .field("CoinScale", &KillCoins::CoinScale);
}

// At least one picture for a positive count, even when maxCoins is zero or negative: 3 coins with
// a limit of 5 give 3, 20 give 5, and 0 gives none.
int KillCoins::PicturesFor(int coins, int maxCoins) {
    if (coins <= 0) return 0;
    return std::clamp(coins, 1, std::max(maxCoins, 1));
}

void KillCoins::Play(puff::Vec3 screen, int coins) {
    puff::Scene* s = scene();
    if (!s || !object().activeInHierarchy() || !puff::Tweens::instance()) return;
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || screen.z <= 0) return;  // behind the view
    // The depth only served the test above; the pictures lie in the plane z = 0.
    const puff::Vec3 from(screen.x, screen.y, 0);
    const puff::Vec3 to = Target ? Target->transform().position() : from;
    const int n = PicturesFor(coins, MaxCoins);
    for (int i = 0; i < n && Coin; ++i) {
        // A fixed fan, not a random one: the picture must not draw on the game's random stream.
        const float side = static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f;
        // With five pictures side runs from -2 to 2: the outer ones rise 90 and stand 120 to the
        // side, the middle one rises 150. An even count has no middle picture.
        const puff::Vec3 up = from + puff::Vec3(side * 60.0f, 150.0f - std::fabs(side) * 30.0f, 0);
        puff::SceneObject& coin = s->instantiate(*Coin, &transform());
        coin.transform().setPosition(from);
        coin.transform().setLocalScale(puff::Vec3(CoinScale * 0.3f));
        puff::Ref<puff::SceneObject> ref(&coin);
        puff::Ref<puff::SceneObject> target = Target;
        puff::scaleTo(coin.transform(), CoinScale, 0.2f).setTarget(&coin);
        // The pause grows by 0.04 s per picture, so they land one after another: the first after
        // 0.72 s, the fifth after 0.88 s.
        puff::sequence()
            .append(puff::moveTo(coin.transform(), up, 0.25f).setEase(puff::Ease::OutQuad))
            .appendInterval(0.12f + 0.04f * static_cast<float>(i))
            .append(puff::moveTo(coin.transform(), to, 0.35f).setEase(puff::Ease::InQuad))
            .appendCallback([ref, target] {
                if (auto* c = ref.get(); c && c->scene()) c->scene()->destroy(*c);
                if (auto* t = target.get()) {
                    puff::Transform& tt = t->transform();
                    // Landings follow each other faster than the 0.15 s bump ends, so the running
                    // bump is stopped and a new one starts from 1.3 instead of two tweens working
                    // on one scale.
                    puff::killTweens(*t);
                    tt.setLocalScale(puff::Vec3(1.3f));
                    puff::scaleTo(tt, 1.0f, 0.15f).setTarget(t);
                }
            })
            .setTarget(&coin);
    }
    if (Label) {
        puff::SceneObject& label = s->instantiate(*Label, &transform());
        label.transform().setPosition(from + puff::Vec3(0, 110, 0));
        // The label gives the full amount, not the number of pictures, which MaxCoins limits.
        if (auto* text = label.get<puff::Text>()) text->setText("+" + std::to_string(coins));
        puff::Ref<puff::SceneObject> ref(&label);
        puff::sequence()
            .append(puff::moveTo(label.transform(), from + puff::Vec3(0, 190, 0), 0.8f).setEase(puff::Ease::OutQuad))
            .appendCallback([ref] {
                if (auto* l = ref.get(); l && l->scene()) l->scene()->destroy(*l);
            })
            .setTarget(&label);
    }
}
