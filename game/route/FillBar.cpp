/*
 * Works out the fill of one shared progress bar from the route position or from a distance, and
 * writes it through FillBar::SetAmount. FillBar publishes itself as Instance and follows the route
 * on physics ticks while its automatic mode is on. The two drivers look the bar up through
 * Instance each time they write; FilbarInGameHelper first switches the automatic mode off.
 */
#include "game/route/FillBar.h"

#include <algorithm>
#include <cmath>

#include "game/route/MovingController.h"
#include "platform/core/value_type.h"
#include "platform/route/path_follower.h"
#include "platform/ui/image.h"

PUFF_DEFINE(FillBar, puff::Behaviour)
PUFF_DEFINE(FilbarInGameHelper, puff::Behaviour)
PUFF_DEFINE(FinishPlace, puff::Behaviour)

namespace {
// A fill that cannot be computed (a zero distance) shows full.
float finiteOrFull(float v) { return std::isfinite(v) ? v : 1; }
}  // namespace

void FillBar::describe(puff::Schema<FillBar>& s) {
    s.field("img", &FillBar::img)
        .op("SwitchToManualSetting", &FillBar::SwitchToManualSetting)
        .op("SetAmount", &FillBar::SetAmount);
}

void FillBar::onStart() {
    Instance = this;
    SetAmount(0);
}

void FillBar::SetAmount(float amount) {
    if (img) img->setFillAmount(amount);
}

float FillBar::amount() const { return img ? img->fillAmount() : 0; }

void FillBar::onPhysicsTick() {
    if (!AutomaticSetting) return;
    MovingController* mover = MovingController::Instance.get();
    if (!mover || !mover->spline) return;
    // Halfway along the route gives 0.55; from about 0.91 onwards the product passes 1 and the
    // clamp holds the bar full.
    SetAmount(std::clamp(mover->spline->relPos() * 1.1f, 0.0f, 1.0f));
}

void FilbarInGameHelper::describe(puff::Schema<FilbarInGameHelper>& s) {
    s.field("FinishPoint", &FilbarInGameHelper::FinishPoint).field("StartDistance", &FilbarInGameHelper::StartDistance);
}

void FilbarInGameHelper::onStart() {
    if (MovingController* mover = MovingController::Instance.get())
        if (FinishPoint)
            StartDistance = glm::distance(mover->transform().position(), FinishPoint->transform().position());
}

void FilbarInGameHelper::onFrame() {
    FillBar* bar = FillBar::Instance.get();
    MovingController* mover = MovingController::Instance.get();
    if (!bar || !mover || !FinishPoint) return;
    // The takeover waits for the first frame on which bar, player and finish point all exist;
    // until then the bar keeps following the route.
    if (!wasSeted) {
        bar->SwitchToManualSetting();
        wasSeted = true;
    }
    const float d = glm::distance(mover->transform().position(), FinishPoint->transform().position());
    // From a start of 100, a distance of 80 gives |1 - 1.25| = 0.25 and 50 gives 1. A distance of
    // 0 yields infinity or NaN, which is shown as full.
    bar->SetAmount(finiteOrFull(std::fabs(1 - StartDistance / d)));
}

void FinishPlace::describe(puff::Schema<FinishPlace>& s) {
    s.field("RefTransform", &FinishPlace::RefTransform).field("StartDistance", &FinishPlace::StartDistance);
}

void FinishPlace::onPhysicsTick() {
    if (wasFilled || !RefTransform) return;
    const float d = glm::distance(transform().position(), RefTransform->transform().position());
    // The first tick only measures: it replaces an authored StartDistance and leaves the bar
    // untouched until the next tick.
    if (!wasInit) {
        StartDistance = d;
        wasInit = true;
        return;
    }
    float a = StartDistance > 0 ? finiteOrFull(std::fabs(1 - d / StartDistance)) : 1;
    // From a start of 50, a distance of 10 gives 0.8, while 1 gives 0.98 and snaps to 1.
    if (a > 0.97f) {
        a = 1;
        wasFilled = true;
    }
    if (FillBar* bar = FillBar::Instance.get()) bar->SetAmount(a);
}
