/*
 * Parses a JSON object over a copy of the caller's settings and hands the copy back only once
 * every key has passed. Small local helpers do the checking: problem() builds the message and
 * returns false, so a failed check can return its result directly, and the number and flag helpers
 * store a value only after testing it. The first bad key ends the reading.
 */
#include "platform/ads/stand_in_settings.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace puff {

bool readStandInSettings(std::string_view text, std::string_view source, StandInSettings& out, std::string& error) {
    // The last argument turns off exceptions; malformed text then yields a discarded value, tested
    // below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    auto problem = [&](std::string_view key, std::string_view what) {
        error = std::string(source);
        // For source "ads" and key "adSeconds" the message starts "ads: adSeconds: ". Problems
        // with the whole text pass an empty key and drop the middle part.
        if (!key.empty()) error += std::string(": ") + std::string(key);
        error += std::string(": ") + std::string(what);
        return false;
    };
    if (j.is_discarded()) return problem("", "not valid JSON");
    if (!j.is_object()) return problem("", "expected an object");

    StandInSettings s = out;
    auto nonNegative = [&](const std::string& key, const nlohmann::json& v, double& field) {
        // A million seconds or pixels is already absurd; beyond, the float fields overflow.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 1e6)
            return problem(key, "expected a number from 0 to 1000000");
        field = v.get<double>();
        return true;
    };
    auto flag = [&](const std::string& key, const nlohmann::json& v, bool& field) {
        if (!v.is_boolean()) return problem(key, "expected true or false");
        field = v.get<bool>();
        return true;
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        bool ok = true;
        if (key == "policy") {
            if (!v.is_string() || !parseAdsPolicy(v.get<std::string>(), s.policy))
                ok = problem(key, "expected \"ready\", \"none\" or \"fail\"");
        } else if (key == "windowed") {
            ok = flag(key, v, s.windowed);
        } else if (key == "adSeconds") {
            ok = nonNegative(key, v, s.adSeconds);
        } else if (key == "autoResolve") {
            ok = flag(key, v, s.autoResolve);
        } else if (key == "rateUsWaitsForAnswer") {
            ok = flag(key, v, s.rateUsWaitsForAnswer);
        } else if (key == "interstitialCapSeconds") {
            ok = nonNegative(key, v, s.interstitialCapSeconds);
        } else if (key == "bannerHeight") {
            // The helper writes a double, so the height is checked in a local first and narrowed
            // to float only when in range.
            double h = 0;
            ok = nonNegative(key, v, h);
            if (ok) s.bannerHeight = static_cast<float>(h);
        } else if (key == "privacyJurisdiction") {
            ok = flag(key, v, s.privacyJurisdiction);
        } else if (key == "consentType") {
            if (v.is_string()) s.consentType = v.get<std::string>();
            else ok = problem(key, "expected a string");
        } else {
            // An unknown key is an error, so a misspelt name gets reported. keepLines has no
            // branch above and is refused as well.
            ok = problem(key, "unknown setting");
        }
        if (!ok) return false;
    }
    out = std::move(s);
    return true;
}

}  // namespace puff
