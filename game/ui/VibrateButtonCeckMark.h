// The vibration toggle: its check mark shows while vibration is on; a click flips the stored setting.
#pragma once
#include "platform/core/object.h"

class VibrateButtonCeckMark final : public puff::Behaviour {
    PUFF_TYPE(VibrateButtonCeckMark)
public:
    puff::Ref<puff::SceneObject> CeckMark;  // authored

    void Refresh();
    void Click();

    static void describe(puff::Schema<VibrateButtonCeckMark>& s);

protected:
    void onStart() override;
};
