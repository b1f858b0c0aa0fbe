// Slow motion while a syringe flies: SetSlowMou drops the game's time scale to SlowMowValue,
// UnsetSlowMou puts it back to 1, each raising its event; nothing at all unless CanSeet.
// While the game stands paused for an advertisement between arenas (time scale 0) the time
// scale is left alone, so the pause's own continuation is what resumes the game.
#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"

class SlowMouSetter final : public puff::Behaviour {
    PUFF_TYPE(SlowMouSetter)
public:
    puff::Event OnSlowMowEnabled;
    puff::Event OnSlowMowDisabled;
    float SlowMowValue = 0.2f;
    static inline puff::Ref<SlowMouSetter> Instance;
    bool CanSeet = false;  // authored: slow motion is allowed at all

    void SetSlowMou();
    void UnsetSlowMou();

    static void describe(puff::Schema<SlowMouSetter>& s);

protected:
    void onCreate() override;
    void onDestroy() override;
};
