// Slow motion while a syringe flies: SetSlowMou drops the game's time scale to SlowMowValue,
// UnsetSlowMou puts it back to 1, each raising its event; nothing at all unless CanSeet.
// While the game stands paused for an advertisement between arenas (time scale 0) the time
// scale is left alone, so the pause's own continuation is what resumes the game.
// Apart from that, the kill of an arena's last enemy plays in slow motion for a moment
// (LastEnemySlow): LastEnemySlowValue for LastEnemySlowSeconds of real time, then back to 1.
// The player template keeps the flight's slow motion off (CanSeet): slowing every throw's
// flight to 0.2 stretched a level's play by about 70%.
#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

class SlowMouSetter final : public puff::Behaviour {
    PUFF_TYPE(SlowMouSetter)
public:
    puff::Event OnSlowMowEnabled;
    puff::Event OnSlowMowDisabled;
    float SlowMowValue = 0.2f;
    static inline puff::Ref<SlowMouSetter> Instance;
    bool CanSeet = false;        // authored: slow motion is allowed at all
    bool LastEnemySlow = false;  // authored: the last kill of an arena plays slowed
    float LastEnemySlowValue = 0.3f;
    float LastEnemySlowSeconds = 1.0f;  // real seconds

    void SetSlowMou();
    void UnsetSlowMou();
    // The last enemy of an arena has died: slow motion for a moment, if LastEnemySlow.
    void SetLastEnemySlowMou();
    bool LastEnemySlowActive() const { return lastEnemyActive_; }

    static void describe(puff::Schema<SlowMouSetter>& s);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    puff::Routine endLastEnemySlow(int run);
    int lastEnemyRun_ = 0;
    bool lastEnemyActive_ = false;
};
