#include "game/camera/SlowMouSetter.h"

#include <cmath>

#include "game/shooting/ShootingHooks.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(SlowMouSetter, puff::Behaviour)

void SlowMouSetter::describe(puff::Schema<SlowMouSetter>& s) {
    s.field("OnSlowMowEnabled", &SlowMouSetter::OnSlowMowEnabled)
        .field("OnSlowMowDisabled", &SlowMouSetter::OnSlowMowDisabled)
        .field("SlowMowValue", &SlowMouSetter::SlowMowValue)
        .field("CanSeet", &SlowMouSetter::CanSeet)
        .op("SetSlowMou", &SlowMouSetter::SetSlowMou)
        .op("UnsetSlowMou", &SlowMouSetter::UnsetSlowMou);
}

void SlowMouSetter::onCreate() {
    Instance = this;
    // A flying syringe reaches slow motion through these slots.
    puff::Ref<SlowMouSetter> self(this);
    ShootingHooks::SetSlowMou = [self] {
        if (self) self->SetSlowMou();
    };
    ShootingHooks::UnsetSlowMou = [self] {
        if (self) self->UnsetSlowMou();
    };
}

void SlowMouSetter::onDestroy() {
    if (Instance.get() != this) return;
    ShootingHooks::SetSlowMou = nullptr;
    ShootingHooks::UnsetSlowMou = nullptr;
}

namespace {
// Time scale 0 is the advertisement pause between arenas; slow motion must not end it.
bool pausedForAdvert() { return puff::Time::scale() == 0.0f; }
}  // namespace

void SlowMouSetter::SetSlowMou() {
    if (!CanSeet) return;
    float slow = SlowMowValue;
    if (!(slow > 0.0f) || !std::isfinite(slow)) {
        // A slow motion of 0 would freeze the game and read as the advertisement pause.
        puff::log::warn("SlowMowValue must be above 0; slowing to 0.2");
        slow = 0.2f;
    }
    if (!pausedForAdvert()) puff::Time::setScale(slow);
    OnSlowMowEnabled.raise();
}

void SlowMouSetter::UnsetSlowMou() {
    if (!CanSeet) return;
    if (!pausedForAdvert()) puff::Time::setScale(1.0f);
    OnSlowMowDisabled.raise();
}
