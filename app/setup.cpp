#include "app/setup.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/registry.h"
#include "game/storage/StorageSettings.h"
#include "game/storage/xPrefs.h"
#include "platform/data/assets.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_error.h"

namespace puffapp {

namespace {
std::string g_dataDir;
}

bool bootstrapData(const std::string& executable, std::string& error) {
    puff::data::setAssetRoot(puff::data::findAssetRoot(executable));
    registerAllTypes();
    (void)error;
    return true;
}

bool openProgress(const std::string& flag, std::string& error) {
    try {
        xPrefs::LoadSettings(puff::data::assetRoot() + "/settings.json");
        auto dir = puff::resolveDataDir(flag);
        puff::prepareDataDir(dir);
        puff::Prefs::open(dir);
        g_dataDir = dir.string();
        return true;
    } catch (const puff::PrefsError& e) {
        error = e.what();
    } catch (const StorageSettingsError& e) {
        error = e.what();
    }
    return false;
}

const std::string& dataDir() { return g_dataDir; }

bool readAdsSettings(puff::StandInSettings& out, std::string& error) {
    const std::string file = puff::data::assetRoot() + "/settings.json";
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot open file";
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = file + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!j.contains("ads")) return true;
    return puff::readStandInSettings(j["ads"].dump(), file + " (ads)", out, error);
}

}  // namespace puffapp
