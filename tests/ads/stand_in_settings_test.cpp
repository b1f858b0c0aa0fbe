// The stand-in's settings: read over the defaults, refused whole with a clear message.
#include "platform/ads/stand_in_settings.h"

#include <gtest/gtest.h>

namespace puff {
namespace {

TEST(StandInSettings, ReadsEveryKeyOverTheDefaults) {
    StandInSettings s;
    std::string error;
    // The second argument is only a name for error messages; the text itself is the first. Whole
    // numbers such as 120 and 45 are accepted for the fractional settings.
    ASSERT_TRUE(readStandInSettings(
        R"({"policy":"fail","windowed":true,"adSeconds":3.5,"autoResolve":true,"bannerHeight":120,
            "privacyJurisdiction":true,"consentType":"Gdpr","rateUsWaitsForAnswer":true,
            "interstitialCapSeconds":45})",
        "assets/settings.json", s, error))
        << error;
    EXPECT_EQ(s.policy, AdsPolicy::Fail);
    EXPECT_TRUE(s.windowed);
    EXPECT_DOUBLE_EQ(s.adSeconds, 3.5);
    EXPECT_TRUE(s.autoResolve);
    EXPECT_FLOAT_EQ(s.bannerHeight, 120);
    EXPECT_TRUE(s.privacyJurisdiction);
    EXPECT_EQ(s.consentType, "Gdpr");
    EXPECT_TRUE(s.rateUsWaitsForAnswer);
    EXPECT_DOUBLE_EQ(s.interstitialCapSeconds, 45);

    // An empty object is valid and changes nothing, so a fresh struct keeps its own defaults.
    StandInSettings d;
    ASSERT_TRUE(readStandInSettings("{}", "x", d, error));
    EXPECT_EQ(d.policy, AdsPolicy::Ready);
    EXPECT_DOUBLE_EQ(d.adSeconds, 2.0);
}

TEST(StandInSettings, RefusesBadValuesNamingFileAndKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    // Covers an unknown word, negative numbers, wrong types, null and an unknown key: the misspelt
    // adsSeconds is refused rather than ignored, so a typo cannot silently leave the default in
    // force.
    for (const Case& c :
         {Case{R"({"policy":"sometimes"})", "policy"}, Case{R"({"adSeconds":-1})", "adSeconds"},
          Case{R"({"adSeconds":"2"})", "adSeconds"}, Case{R"({"interstitialCapSeconds":-5})", "interstitialCapSeconds"},
          Case{R"({"windowed":1})", "windowed"}, Case{R"({"bannerHeight":null})", "bannerHeight"},
          Case{R"({"adsSeconds":2})", "adsSeconds"}, Case{R"({"policy":"none","consentType":3})", "consentType"}}) {
        StandInSettings s;
        std::string error;
        EXPECT_FALSE(readStandInSettings(c.json, "assets/settings.json", s, error)) << c.json;
        EXPECT_NE(error.find("assets/settings.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        // The last case gives this check its force: its policy "none" is good and its consentType
        // is bad, yet policy must still be Ready. Values may be stored only after the whole object
        // has passed.
        EXPECT_EQ(s.policy, AdsPolicy::Ready) << "nothing applied from a refused object: " << c.json;
    }
    StandInSettings s;
    std::string error;
    // Broken text must come back as false with a message, not as an exception. The array below
    // parses, but is refused because settings must be an object.
    EXPECT_FALSE(readStandInSettings("{\"policy\":", "assets/settings.json", s, error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos);
    EXPECT_FALSE(readStandInSettings("[]", "assets/settings.json", s, error));
}

TEST(AdsPolicy, ParsesTheFlagWords) {
    AdsPolicy p = AdsPolicy::Ready;
    EXPECT_TRUE(parseAdsPolicy("none", p));
    EXPECT_EQ(p, AdsPolicy::None);
    EXPECT_TRUE(parseAdsPolicy("fail", p));
    EXPECT_EQ(p, AdsPolicy::Fail);
    // Parsed after "fail" so that p really has to change. The words are case-sensitive, which is
    // why "Ready" is refused next.
    EXPECT_TRUE(parseAdsPolicy("ready", p));
    EXPECT_EQ(p, AdsPolicy::Ready);
    EXPECT_FALSE(parseAdsPolicy("Ready", p));
    EXPECT_EQ(toString(AdsPolicy::Fail), "fail");
}

}  // namespace
}  // namespace puff
