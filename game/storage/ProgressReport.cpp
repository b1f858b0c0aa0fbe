/*
 * Turns saved progress into JSON and command-line text back into saved progress, going through
 * GamePrefs for values so that its defaults and tamper check apply. Only the key scan, the final
 * save and the reset use the preference store directly. progressSet parses and checks the whole
 * request before its first write, so a refused value changes nothing.
 */
#include "game/storage/ProgressReport.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>

#include "game/storage/GamePrefs.h"
#include "platform/prefs/prefs.h"

namespace {
// Ids are sparse (0-8, 100-108, 1000 and above), so the stored keys are scanned. Only keys
// the game itself would write count: the prefix followed by the id's plain decimal text.
std::map<int, int> skinProgress() {
    std::map<int, int> out;
    const std::string& prefix = GamePrefs::CurentWatchedAdsSkin;
    for (const std::string& key : puff::Prefs::instance().keys()) {
        // A key equal to the bare prefix carries no id and is skipped too.
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
        const char* first = key.data() + prefix.size();
        const char* last = key.data() + key.size();
        int id = 0;
        auto [end, ec] = std::from_chars(first, last, id);
        // Comparing with the id's own text rejects spellings such as "007", which parses as 7. The
        // companion entries "..._encryption_check" and "..._used_key" drop out because parsing
        // stops at the underscore, before the end.
        if (ec != std::errc() || end != last || std::to_string(id) != std::string(first, last)) continue;
        if (int progress = GamePrefs::GetCurentWatchedSkin(id); progress != 0) out[id] = progress;
    }
    return out;
}
}  // namespace

std::string progressShowJson(const std::vector<int>& unlocked) {
    // Created as an object explicitly so that no progress prints as {} and not as null.
    nlohmann::ordered_json skins = nlohmann::ordered_json::object();
    for (auto [id, progress] : skinProgress()) skins[std::to_string(id)] = progress;

    nlohmann::ordered_json doc;
    doc["level"] = GamePrefs::GetCurrentLevel();
    doc["coins"] = GamePrefs::GetCoins();
    doc["skin"] = GamePrefs::GetCurentSkin();
    doc["powerUp"] = GamePrefs::GetCurentPowerUp();
    doc["sound"] = GamePrefs::GetSound();
    doc["vibrate"] = GamePrefs::GetVibrate();
    doc["firstTime"] = GamePrefs::IsFirstTime();
    doc["skinProgress"] = std::move(skins);
    doc["unlocked"] = unlocked;
    return doc.dump();
}

namespace {
bool parseInt(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over: "+5" gives
    // 5.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, out);
    // Requiring the end of the text refuses "12x", and the error code refuses numbers outside the
    // int range.
    return !text.empty() && ec == std::errc() && end == last;
}

bool parseBool(const std::string& text, bool& out) {
    if (text == "true" || text == "1") out = true;
    else if (text == "false" || text == "0") out = false;
    else return false;
    return true;
}
}  // namespace

bool progressSet(const std::string& key, const std::string& value, std::string& error) {
    const bool isBool = key == "sound" || key == "vibrate";
    const bool isInt = key == "level" || key == "coins" || key == "skin" || key == "powerUp";
    if (!isBool && !isInt) {
        error = "unknown key \"" + key + "\" (one of level, coins, skin, powerUp, sound, vibrate)";
        return false;
    }
    int n = 0;
    bool b = false;
    if (isInt && !parseInt(value, n)) {
        error = key + " needs a whole number, not \"" + value + "\"";
        return false;
    }
    if (isBool && !parseBool(value, b)) {
        error = key + " needs true or false, not \"" + value + "\"";
        return false;
    }
    if (key == "level" && n < 0) {
        error = "level counts from 0 and cannot be " + value;
        return false;
    }
    if (key == "coins" && n < 0) {
        error = "coins cannot be negative (" + value + ")";
        return false;
    }
    if (key == "level") GamePrefs::SetCurrentLevel(n);
    else if (key == "coins") GamePrefs::IncreaseCoins(n - GamePrefs::GetCoins());
    else if (key == "skin") GamePrefs::SetCurentSkin(n);
    else if (key == "powerUp") GamePrefs::SetPowerUp(n);
    else if (key == "sound") GamePrefs::SetSound(b);
    else GamePrefs::SetVibrate(b);
    // Level and power-up writes do not save themselves, and the saves inside GamePrefs drop their
    // result; this one covers both and reports failure.
    if (!puff::Prefs::instance().save()) {
        error = "the progress could not be saved (see the log)";
        return false;
    }
    return true;
}

bool progressReset() {
    puff::Prefs& prefs = puff::Prefs::instance();
    // The check entries go along with the values, so later reads find nothing and give their
    // defaults, such as 0 coins.
    prefs.deleteAll();
    return prefs.save();
}
