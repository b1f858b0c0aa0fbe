// The settings button: each click opens a new settings panel at the top level, the variant
// with the privacy buttons for players the ads SDK says must be offered privacy settings.
#pragma once
#include "platform/core/object.h"

class SettingButton final : public puff::Behaviour {
    PUFF_TYPE(SettingButton)
public:
    puff::TemplateRef PrivacyPanel;  // authored: the panel with the privacy buttons
    puff::TemplateRef Panel;         // authored: the panel for everyone else

    void ClickButton();

    static void describe(puff::Schema<SettingButton>& s);

protected:
    void onStart() override;
};
