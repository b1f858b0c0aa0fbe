// The progress bar on the in-game panel. By default it follows the ride: the fill is the
// relative position along the route path × 1.1, so it is full a little before the end. A bar
// driver (FilbarInGameHelper, FinishPlace) or an authored event can take it over.
#pragma once
#include "platform/core/object.h"

namespace puff {
class Image;
}

class FillBar final : public puff::Behaviour {
    PUFF_TYPE(FillBar)
public:
    static inline puff::Ref<FillBar> Instance;

    puff::Ref<puff::Image> img;

    void SwitchToManualSetting() { AutomaticSetting = false; }
    void SetAmount(float amount);
    float amount() const;
    bool automatic() const { return AutomaticSetting; }

    static void describe(puff::Schema<FillBar>& s);

protected:
    void onCreate() override { Instance = this; }
    void onStart() override;
    void onPhysicsTick() override;

private:
    bool AutomaticSetting = true;
};

// Takes the bar over to show how near the player is to FinishPoint: |1 − start ÷ current
// distance|, full once half the start distance is covered.
class FilbarInGameHelper final : public puff::Behaviour {
    PUFF_TYPE(FilbarInGameHelper)
public:
    puff::Ref<puff::SceneObject> FinishPoint;
    float StartDistance = 0;

    static void describe(puff::Schema<FilbarInGameHelper>& s);

protected:
    void onStart() override;
    void onFrame() override;

private:
    bool wasSeted = false;
};

// Writes the bar with how near this object has come to RefTransform: |1 − current ÷ start
// distance|, snapping to full (and stopping) above 0.97. It leaves the bar's automatic mode on.
class FinishPlace final : public puff::Behaviour {
    PUFF_TYPE(FinishPlace)
public:
    puff::Ref<puff::SceneObject> RefTransform;
    float StartDistance = 0;
    bool filled() const { return wasFilled; }

    static void describe(puff::Schema<FinishPlace>& s);

protected:
    void onPhysicsTick() override;

private:
    bool wasInit = false;
    bool wasFilled = false;
};
