/*
 * Opens a settings panel from a template on each click of the Button on the same object. The ads
 * SDK is asked again at every click, so the variant follows its current answer.
 */
#include "game/ui/SettingButton.h"

#include "platform/ads/ads.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/value_type.h"
#include "platform/ui/button.h"

PUFF_DEFINE(SettingButton, puff::Behaviour)

void SettingButton::describe(puff::Schema<SettingButton>& s) {
    s.field("PrivacyPanel", &SettingButton::PrivacyPanel)
        .field("Panel", &SettingButton::Panel)
        .op("ClickButton", &SettingButton::ClickButton);
}

void SettingButton::onStart() {
    if (auto* b = get<puff::Button>())
        b->onClick.add([self = puff::Ref<SettingButton>(this)] {
            if (self) self->ClickButton();
        });
}

void SettingButton::ClickButton() {
    const bool privacy = puff::Ads::instance().shouldOfferPrivacySettings();
    const puff::TemplateRef& panel = privacy ? PrivacyPanel : Panel;
    // The chosen template being unset or empty ends the click with a warning; the other variant is
    // not tried instead.
    if (!panel || panel->empty()) {
        puff::log::warn(std::string("SettingButton: no ") + (privacy ? "PrivacyPanel" : "Panel") + " template on " +
                        object().name);
        return;
    }
    if (auto* s = scene()) s->instantiate(*panel);
}
