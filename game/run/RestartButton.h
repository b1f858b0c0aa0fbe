// The restart buttons of the win and lose panels: an interstitial, then the scene reloads
// for the level the stored progress names (already advanced after a win).
#pragma once
#include "platform/core/object.h"

class RestartButton final : public puff::Behaviour {
    PUFF_TYPE(RestartButton)
public:
    bool IsLose = true;
    void Click();
    static void describe(puff::Schema<RestartButton>& s);

protected:
    void onStart() override;

private:
    bool requested_ = false;  // one restart per panel: later presses wait for the reload
};

// A timed restart for authored events: advances the stored level and reloads.
class RestartInvokeSc final : public puff::Behaviour {
    PUFF_TYPE(RestartInvokeSc)
public:
    float Time = 1;
    void Call() { invoke("RestartScene", Time); }
    void RestartScene();
    static void describe(puff::Schema<RestartInvokeSc>& s);
};

// Reloads the game scene at the end of this frame.
void ReloadGameScene();
