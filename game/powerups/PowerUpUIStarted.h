// Decides, when the level is placed, whether this run opens the power-up offer: on the listed
// stored level numbers for a rewarded advertisement, on FreeLevel for free. A power-up that a
// game closed in mid-run left stored is still this level's: it is not offered (nor paid) again.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/core/template.h"

class PowerUpUIStarted final : public puff::Behaviour {
    PUFF_TYPE(PowerUpUIStarted)
public:
    std::vector<int> NeededToSetAtLevel;
    int FreeLevel = 2;
    // The offer screen; its root carries a PowerUpUIBase.
    puff::TemplateRef Screen;

    void SetIfNeeded();
    void InstanciateObj(bool IsFree);

    static void describe(puff::Schema<PowerUpUIStarted>& s);

protected:
    void onCreate() override { SetIfNeeded(); }
};
