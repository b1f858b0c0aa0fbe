// The sound toggle: its check mark shows while sound is on; a click flips the stored setting.
#pragma once
#include "platform/core/object.h"

class SoundButtonCeckMark final : public puff::Behaviour {
    PUFF_TYPE(SoundButtonCeckMark)
public:
    puff::Ref<puff::SceneObject> CeckMark;  // authored

    void Refresh();
    void Click();

    static void describe(puff::Schema<SoundButtonCeckMark>& s);

protected:
    void onStart() override;
};
