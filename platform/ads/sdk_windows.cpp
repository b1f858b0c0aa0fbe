/*
 * Mirrors the overlay's rate-us screen in the game scene, creating one object on the opened signal
 * and destroying it on the closed one.
 */
#include "platform/ads/sdk_windows.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace puff {

SdkWindows::SdkWindows(Engine& engine, AdsOverlay& overlay) : engine_(engine), overlay_(overlay) {
    opened_ = overlay_.opened.add([this](OverlayKind kind) {
        if (kind != OverlayKind::RateUs || window_) return;
        window_ = &engine_.scene().createObject(kRateUsWindow);
    });
    closed_ = overlay_.closed.add([this](OverlayKind kind) {
        if (kind != OverlayKind::RateUs) return;
        // The object may have been destroyed or taken out of its scene earlier, so both are
        // checked.
        if (SceneObject* w = window_.get(); w && w->scene()) w->scene()->destroy(*w);
        window_ = nullptr;
    });
}

SdkWindows::~SdkWindows() {
    // Both listeners capture this and must not outlive it.
    overlay_.opened.remove(opened_);
    overlay_.closed.remove(closed_);
}

}  // namespace puff
