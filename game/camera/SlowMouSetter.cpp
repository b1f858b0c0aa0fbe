#include "game/camera/SlowMouSetter.h"

#include <algorithm>
#include <cmath>

#include "game/shooting/ShootingHooks.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(SlowMouSetter, puff::Behaviour)

void SlowMouSetter::describe(puff::Schema<SlowMouSetter>& s) {
    s.field("OnSlowMowEnabled", &SlowMouSetter::OnSlowMowEnabled)
        .field("OnSlowMowDisabled", &SlowMouSetter::OnSlowMowDisabled)
        .field("SlowMowValue", &SlowMouSetter::SlowMowValue)
        .field("CanSeet", &SlowMouSetter::CanSeet)
        .field("LastEnemySlow", &SlowMouSetter::LastEnemySlow)
        .field("LastEnemySlowValue", &SlowMouSetter::LastEnemySlowValue)
        .field("LastEnemySlowSeconds", &SlowMouSetter::LastEnemySlowSeconds)
        .op("SetSlowMou", &SlowMouSetter::SetSlowMou)
        .op("SetLastEnemySlowMou", &SlowMouSetter::SetLastEnemySlowMou)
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
    ShootingHooks::LastEnemySlowMou = [self] {
        if (self) self->SetLastEnemySlowMou();
    };
}

void SlowMouSetter::onDestroy() {
    if (Instance.get() != this) return;
    ShootingHooks::SetSlowMou = nullptr;
    ShootingHooks::UnsetSlowMou = nullptr;
    ShootingHooks::LastEnemySlowMou = nullptr;
}

namespace {
// Time scale 0 is the advertisement pause between arenas; slow motion must not end it.
bool pausedForAdvert() { return puff::Time::scale() == 0.0f; }
// A slowed scale that is a real slow motion: above 0 (0 would read as the advertisement
// pause), finite, and slower than normal.
float sane(float value, float fallback) { return value > 0.0f && value <= 1.0f ? value : fallback; }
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
    // A flight that ends inside the last kill's slow motion leaves that one running.
    if (!pausedForAdvert()) puff::Time::setScale(LastEnemySlowActive() ? sane(LastEnemySlowValue, 0.3f) : 1.0f);
    OnSlowMowDisabled.raise();
}

void SlowMouSetter::SetLastEnemySlowMou() {
    if (!LastEnemySlow || pausedForAdvert() || !object().activeInHierarchy()) return;
    const float slow = sane(LastEnemySlowValue, 0.3f);
    const float seconds = std::isfinite(LastEnemySlowSeconds) ? std::clamp(LastEnemySlowSeconds, 0.0f, 5.0f) : 1.0f;
    puff::Time::setScale(slow);
    lastEnemyActive_ = true;
    PUFF_TRACE("slowMotion", {"scale", slow}, {"seconds", seconds});
    OnSlowMowEnabled.raise();
    // A second last kill inside the first one's slow motion starts the time again.
    startRoutine(endLastEnemySlow(++lastEnemyRun_));
}

puff::Routine SlowMouSetter::endLastEnemySlow(int run) {
    co_await puff::realSeconds(std::isfinite(LastEnemySlowSeconds) ? std::clamp(LastEnemySlowSeconds, 0.0f, 5.0f)
                                                                   : 1.0f);
    if (run != lastEnemyRun_) co_return;
    lastEnemyActive_ = false;
    if (!pausedForAdvert()) puff::Time::setScale(1.0f);
    OnSlowMowDisabled.raise();
}
