// On a button that offers a rewarded advertisement: shows one look while an advertisement is
// ready and another while none is, checked on every physics tick, until FullUnset retires it.
#pragma once
#include "platform/core/object.h"

class OfflineOnlineButtonClicked final : public puff::Behaviour {
    PUFF_TYPE(OfflineOnlineButtonClicked)
public:
    // An advertisement was ready at the last look.
    bool IsAviable = false;
    puff::Ref<puff::SceneObject> NormalAds;
    puff::Ref<puff::SceneObject> NoInternetAds;
    bool WorkAutomatic = true;

    void Set();
    void CheckAviability();
    // Hides both looks for good.
    void FullUnset();

    static void describe(puff::Schema<OfflineOnlineButtonClicked>& s);

protected:
    void onStart() override { Set(); }
    void onPhysicsTick() override { CheckAviability(); }
};
