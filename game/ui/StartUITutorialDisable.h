// The start panel's hint: hidden on the levels listed (stored level numbers from 0), and
// while an offer screen is open before the run.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"

class StartUITutorialDisable final : public puff::Behaviour {
    PUFF_TYPE(StartUITutorialDisable)
public:
    std::vector<int> DisableLevels;
    static inline puff::Ref<StartUITutorialDisable> Instance;

    void Check();
    void Disable();
    void OpenedUI() { Disable(); }
    void TrayToEnable();

    static void describe(puff::Schema<StartUITutorialDisable>& s);

protected:
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool listed() const;
    bool shown_ = false;  // reported shown, so a hide is worth a trace line
    puff::ListenerId opened_ = 0, closed_ = 0;
};
