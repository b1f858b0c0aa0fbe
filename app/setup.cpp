#include "app/setup.h"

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

}  // namespace puffapp
