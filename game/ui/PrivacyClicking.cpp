/*
 * Forwards three authored button operations to whichever ads SDK is installed at the moment of the
 * click, and keeps no state of its own.
 */
#include "game/ui/PrivacyClicking.h"

#include "platform/ads/ads.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(PrivacyClicking, puff::Behaviour)

void PrivacyClicking::describe(puff::Schema<PrivacyClicking>& s) {
    s.op("ClickPrivacy", &PrivacyClicking::ClickPrivacy)
        .op("ClickTermsOfUse", &PrivacyClicking::ClickTermsOfUse)
        .op("ClickPolicy", &PrivacyClicking::ClickPolicy);
}

// The empty continuation means nothing here reacts when that screen closes.
void PrivacyClicking::ClickPrivacy() { puff::Ads::instance().showPrivacySettings({}); }
void PrivacyClicking::ClickTermsOfUse() { puff::Ads::instance().showTermsOfUse(); }
void PrivacyClicking::ClickPolicy() { puff::Ads::instance().showPrivacyPolicy(); }
