// The rate-us prompt after a win on the authored levels: asks the SDK for its rate-us popup,
// finds the SDK's window in the scene 0.2 s later and runs the continuation when that
// window's object is destroyed (or at once when the SDK showed none). CeckRateUs is the probe
// put on the window; TestRateUs is a test behaviour for the privacy screens.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

class RateUsSettings final : public puff::Behaviour {
    PUFF_TYPE(RateUsSettings)
public:
    using Continuation = std::function<void()>;

    Continuation Calback;
    static inline puff::Ref<RateUsSettings> Instance;
    // Stored level numbers (levels won so far) after whose win the prompt shows.
    std::vector<int> ShowedLevel;

    // Shows the prompt when this level is listed: true, and callAfterClose runs once it has
    // closed; false, and callAfterClose is never called.
    bool CeckToShow(Continuation callAfterClose);
    void ShowRateUs(Continuation callAfterClose);
    void CeckGm();
    // The SDK's open rate-us window (its normal variant first), or null.
    static puff::SceneObject* GetGm();
    static bool IsEnabled() { return GetGm() != nullptr; }

    static void describe(puff::Schema<RateUsSettings>& s);

protected:
    void onCreate() override { Instance = this; }
};

// Put on the SDK's rate-us window: raises OnClose when the window's object is destroyed.
class CeckRateUs final : public puff::Behaviour {
    PUFF_TYPE(CeckRateUs)
public:
    puff::Signal<> OnClose;

    static void describe(puff::Schema<CeckRateUs>&) {}

protected:
    void onDestroy() override { OnClose.raise(); }
};

// Test operations for the privacy screens and the rate-us popup; shows the privacy settings
// on every level load. Its consent logs are debug lines: the player's privacy answers never
// go to the release log.
class TestRateUs final : public puff::Behaviour {
    PUFF_TYPE(TestRateUs)
public:
    void ShowPrivicySetting();
    void ShowButton();
    void ShowPupUp();
    void ShowLatter() {}
    void ShowDirectory();

    static void describe(puff::Schema<TestRateUs>& s);

protected:
    void onCreate() override;
};
