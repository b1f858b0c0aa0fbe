/*
 * Switches a button between two looks according to whether a rewarded advertisement is ready.
 * CheckAviability polls the advertisement service and stores the answer in IsAviable, and Set
 * turns that flag into one visible object and one hidden one.
 */
#include "game/rewards/OfflineOnlineButtonClicked.h"

#include "platform/ads/ads.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(OfflineOnlineButtonClicked, puff::Behaviour)

void OfflineOnlineButtonClicked::describe(puff::Schema<OfflineOnlineButtonClicked>& s) {
    s.field("IsAviable", &OfflineOnlineButtonClicked::IsAviable)
        .field("NormalAds", &OfflineOnlineButtonClicked::NormalAds)
        .field("NoInternetAds", &OfflineOnlineButtonClicked::NoInternetAds)
        .field("WorkAutomatic", &OfflineOnlineButtonClicked::WorkAutomatic)
        .op("Set", &OfflineOnlineButtonClicked::Set)
        .op("FullUnset", &OfflineOnlineButtonClicked::FullUnset);
}

void OfflineOnlineButtonClicked::Set() {
    if (!WorkAutomatic) return;
    if (NormalAds) NormalAds->setActive(IsAviable);
    if (NoInternetAds) NoInternetAds->setActive(!IsAviable);
}

void OfflineOnlineButtonClicked::CheckAviability() {
    if (!WorkAutomatic) return;
    const bool ready = puff::Ads::instance().isRewardedReady();
    // Objects are touched only when the answer changes, not on each tick.
    if (ready == IsAviable) return;
    IsAviable = ready;
    Set();
}

void OfflineOnlineButtonClicked::FullUnset() {
    // Stops both Set and CheckAviability, so a later tick cannot bring a look back.
    WorkAutomatic = false;
    if (NormalAds) NormalAds->setActive(false);
    if (NoInternetAds) NoInternetAds->setActive(false);
}
