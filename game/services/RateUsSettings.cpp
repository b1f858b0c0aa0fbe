/*
 * On a listed level the win's continuation is stored, the popup is requested and a delayed check
 * looks for its window. From there either the probe on the window or the check itself runs the
 * continuation. One continuation is held at a time, so a new ShowRateUs replaces one that is still
 * waiting. The test behaviour calls the SDK screens directly and shares none of this state.
 */
#include "game/services/RateUsSettings.h"

#include <algorithm>

#include "game/services/ServicesHooks.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/sdk_windows.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(RateUsSettings, puff::Behaviour)
PUFF_DEFINE(CeckRateUs, puff::Behaviour)
PUFF_DEFINE(TestRateUs, puff::Behaviour)

void RateUsSettings::describe(puff::Schema<RateUsSettings>& s) {
    s.field("ShowedLevel", &RateUsSettings::ShowedLevel).op("CeckGm", &RateUsSettings::CeckGm);
}

bool RateUsSettings::CeckToShow(Continuation callAfterClose) {
    // The stored number is compared as it is: a list of 3 and 7 prompts after the wins that leave
    // 3 or 7 stored. An empty list never prompts.
    if (std::find(ShowedLevel.begin(), ShowedLevel.end(), GamePrefs::GetCurrentLevel()) == ShowedLevel.end())
        return false;
    ShowRateUs(std::move(callAfterClose));
    return true;
}

void RateUsSettings::ShowRateUs(Continuation callAfterClose) {
    // Stored before the popup is requested, because the delayed check and the probe have only this
    // member to call.
    Calback = std::move(callAfterClose);
    PUFF_TRACE("rateUsShown");
    // The popup's own callback is left empty; its closing is noticed through the window object
    // instead.
    puff::Ads::instance().showRateUsPopup([] {});
    invoke("CeckGm", 0.2f);
}

puff::SceneObject* RateUsSettings::GetGm() {
    puff::Engine* e = puff::Engine::current();
    if (!e) return nullptr;
    puff::SceneObject* noConnection = nullptr;
    for (const auto& o : e->scene().objects()) {
        // Windows that are hidden or being destroyed are passed over, so one on its way out counts
        // as already closed.
        if (!o || o->destroying() || !o->activeInHierarchy()) continue;
        if (o->name == puff::kRateUsWindow) return o.get();
        // The no-connection window is only remembered, since the normal one may still come later
        // in the list and takes precedence.
        if (!noConnection && o->name == puff::kRateUsWindowNoConnection) noConnection = o.get();
    }
    return noConnection;
}

void RateUsSettings::CeckGm() {
    puff::SceneObject* window = GetGm();
    if (!window) {
        // The SDK showed nothing, or the window is already gone: go on at once.
        if (Calback) Calback();
        return;
    }
    auto& probe = window->add<CeckRateUs>();
    probe.OnClose.add([self = puff::Ref<RateUsSettings>(this)] {
        // This behaviour may be gone before the window is, for example when the scene is torn
        // down, so the Ref is tested as well as the continuation.
        if (RateUsSettings* r = self.get(); r && r->Calback) r->Calback();
    });
}

void TestRateUs::describe(puff::Schema<TestRateUs>& s) {
    s.op("ShowPrivicySetting", &TestRateUs::ShowPrivicySetting)
        .op("ShowButton", &TestRateUs::ShowButton)
        .op("ShowPupUp", &TestRateUs::ShowPupUp)
        .op("ShowLatter", &TestRateUs::ShowLatter)
        .op("ShowDirectory", &TestRateUs::ShowDirectory);
}

void TestRateUs::onCreate() {
    if (ServicesHooks::AddLevelLoadedListener)
        ServicesHooks::AddLevelLoadedListener([self = puff::Ref<TestRateUs>(this)] {
            if (self) self->ShowPrivicySetting();
        });
    // This call covers creation itself; the listener above repeats it for level loads.
    ShowPrivicySetting();
}

void TestRateUs::ShowPrivicySetting() {
    auto& ads = puff::Ads::instance();
    ads.showPrivacySettings([] {});
    puff::log::debug(std::string("IsJuridiction") + (ads.isPrivacyJurisdiction() ? "True" : "False"));
    puff::log::debug("Tipe" + ads.consentType());
}

void TestRateUs::ShowButton() { puff::Ads::instance().showRateUsButton(); }
void TestRateUs::ShowPupUp() {
    puff::Ads::instance().showRateUsPopup([] {});
}
void TestRateUs::ShowDirectory() { puff::log::debug(puff::Ads::instance().consentType()); }
