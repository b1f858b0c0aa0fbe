/*
 * Shows the accuracy result each time the panel is enabled. The throw and hit counters are read
 * from ThrowAccuracy, which also turns them into a star count using the two authored thresholds.
 * The star images are then coloured and animated, and the percentage is written.
 */
#include "game/rewards/WinStars.h"

#include <cmath>
#include <string>

#include "game/shooting/ThrowAccuracy.h"
#include "platform/core/trace.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

PUFF_DEFINE(WinStars, puff::Behaviour)

void WinStars::describe(puff::Schema<WinStars>& s) {
    s.field("Stars", &WinStars::Stars)
        .field("AccuracyText", &WinStars::AccuracyText)
        .field("TwoStars", &WinStars::TwoStars)
        .field("ThreeStars", &WinStars::ThreeStars)
        .field("LitColor", &WinStars::LitColor)
        .field("DimColor", &WinStars::DimColor);
}

int WinStars::Earned() const {
    return ThrowAccuracy::Stars(ThrowAccuracy::Throws, ThrowAccuracy::Hits, TwoStars, ThreeStars);
}

void WinStars::onEnable() {
    const int throws = ThrowAccuracy::Throws;
    const int hits = ThrowAccuracy::Hits;
    const int stars = Earned();
    PUFF_TRACE("winStars", {"stars", stars}, {"throws", throws}, {"hits", hits});
    for (size_t i = 0; i < Stars.size(); ++i) {
        puff::Image* star = Stars[i].get();
        if (!star) continue;
        // Two stars light indexes 0 and 1.
        const bool lit = static_cast<int>(i) < stars;
        star->setColor(lit ? LitColor : DimColor);
        puff::Transform& t = star->transform();
        // A pop left from an earlier enabling would otherwise keep changing the scale.
        puff::killTweens(star->object());
        // Without the tween service a lit star goes straight to full size instead of staying at
        // 0.01.
        if (lit && puff::Tweens::instance()) {
            t.setLocalScale(puff::Vec3(0.01f));
            puff::sequence()
                .appendInterval(0.25f + 0.2f * static_cast<float>(i))
                .append(puff::scaleTo(t, 1.2f, 0.16f))
                .append(puff::scaleTo(t, 1.0f, 0.1f))
                .setTarget(&star->object());
        } else {
            t.setLocalScale(puff::Vec3(1.0f));
        }
    }
    if (puff::Text* text = AccuracyText.get()) {
        // 7 hits of 9 throws show 78%; no throws show 100% and avoid dividing by zero.
        const int percent = throws > 0 ? static_cast<int>(std::lround(100.0 * hits / throws)) : 100;
        text->setText("ACCURACY " + std::to_string(percent) + "%");
    }
}
