/*
 * Prepares a run in stages: finds the game data, loads the physics layers, opens the progress
 * store, and at the end closes that store. bootstrapData has to come first, because settings.json
 * is looked up under the asset root it sets. Failures return false with the reason in `error`,
 * except at closing, where the exit code carries them.
 */
#include "app/setup.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/registry.h"
#include "game/storage/StorageSettings.h"
#include "game/storage/xPrefs.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/data/assets.h"
#include "platform/physics/layers.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_error.h"

namespace puffapp {

namespace {
// Filled as the last step of openProgress, so a failed first opening leaves it empty.
std::string g_dataDir;
}

namespace {
std::string settingsFile() { return puff::data::assetRoot() + "/settings.json"; }

// Reads settings.json; false with the file and the reason in `error`.
bool readSettings(nlohmann::json& out, std::string& error) { return puff::readJsonFile(settingsFile(), out, error); }

// The physics layer table ("physics" section of settings.json), also used for layer names
// in data files.
bool loadLayers(std::string& error) {
    nlohmann::json j;
    if (!readSettings(j, error)) return false;
    // Without a "physics" section the layer table stays as it is, and its 32 names are still
    // copied for the data files below.
    if (j.contains("physics") && !puff::Layers::load(j["physics"].dump(), settingsFile(), error)) return false;
    std::array<std::string, 32> names;
    for (int i = 0; i < 32; ++i) names[i] = puff::Layers::name(i);
    puff::data::setLayerNames(names);
    return true;
}
}  // namespace

bool bootstrapData(const std::string& executable, std::string& error) {
    std::string tried;
    std::string root = puff::data::findAssetRoot(executable, &tried);
    if (root.empty()) {
        error = "cannot find the game data (looked in " + tried +
                "); set PUFFSHOT_ASSETS to the folder that holds settings.json";
        return false;
    }
    puff::log::info("game data from " + root);
    puff::data::setAssetRoot(std::move(root));
    registerAllTypes();
    return loadLayers(error);
}

// Settings errors and store errors both end as false with their message; an exception of another
// type passes through to the caller.
bool openProgress(const std::string& flag, std::string& error, bool shared) {
    try {
        xPrefs::LoadSettings(settingsFile());
        auto dir = puff::resolveDataDir(flag);
        puff::prepareDataDir(dir);
        puff::Prefs::open(dir, !shared);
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

int closeProgress(int code) {
    // The path is read before closing because the failure message needs it afterwards; with no
    // store open it stays empty.
    const std::string file = puff::Prefs::isOpen() ? puff::Prefs::instance().filePath().string() : std::string();
    if (!puff::Prefs::close()) {
        std::fprintf(stderr, "puffshot: the progress could not be saved to %s (see the log)\n", file.c_str());
        return code == 0 ? 1 : code;
    }
    return code;
}

bool readAdsSettings(puff::StandInSettings& out, std::string& error) {
    nlohmann::json j;
    if (!readSettings(j, error)) return false;
    // A missing "ads" section is a success, and `out` keeps the values the caller put there.
    if (!j.contains("ads")) return true;
    return puff::readStandInSettings(j["ads"].dump(), settingsFile() + " (ads)", out, error);
}

}  // namespace puffapp
