// The three privacy buttons of the settings panel: each opens one of the ads SDK's screens
// (privacy settings, terms of use, privacy policy). The buttons' click events name these
// operations.
#pragma once
#include "platform/core/object.h"

class PrivacyClicking final : public puff::Behaviour {
    PUFF_TYPE(PrivacyClicking)
public:
    void ClickPrivacy();
    void ClickTermsOfUse();
    void ClickPolicy();

    static void describe(puff::Schema<PrivacyClicking>& s);
};
