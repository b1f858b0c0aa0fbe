// The settings panel's close button: removes the panel it sits on.
#pragma once
#include "platform/core/object.h"

class SettingCloseButton final : public puff::Behaviour {
    PUFF_TYPE(SettingCloseButton)
public:
    puff::Ref<puff::SceneObject> UI;  // authored: the panel's root object

    void ClickButton();

    static void describe(puff::Schema<SettingCloseButton>& s);

protected:
    void onStart() override;
};
