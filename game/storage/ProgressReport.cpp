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
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
        const char* first = key.data() + prefix.size();
        const char* last = key.data() + key.size();
        int id = 0;
        auto [end, ec] = std::from_chars(first, last, id);
        if (ec != std::errc() || end != last || std::to_string(id) != std::string(first, last)) continue;
        if (int progress = GamePrefs::GetCurentWatchedSkin(id); progress != 0) out[id] = progress;
    }
    return out;
}
}  // namespace

std::string progressShowJson() {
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
    return doc.dump();
}

bool progressReset() {
    puff::Prefs& prefs = puff::Prefs::instance();
    prefs.deleteAll();
    return prefs.save();
}
