// `puffshot progress show|set|reset`: the saved progress record on the command line.
#include <cstdio>

#include "app/options.h"
#include "app/setup.h"
#include "game/shop/SkinUnlocks.h"
#include "game/shop/SyringeSkinData.h"
#include "game/storage/ProgressReport.h"
#include "platform/core/template.h"
#include "platform/data/assets.h"
#include "platform/prefs/prefs.h"

namespace puffapp {

namespace {
// The unlocked skins by the game's own catalogue; a catalogue that does not load is an error.
bool unlockedSkins(std::vector<int>& out, std::string& error) {
    puff::TemplateRef asset = puff::data::loadTemplate("data/skins", error);
    const SyringeSkinData* skins = asset ? asset->root().get<SyringeSkinData>() : nullptr;
    if (!skins) {
        // A template that loaded without the component has left no loader message, so one is
        // supplied here. The next line puts the same prefix before either reason.
        if (asset) error = "data/skins has no SyringeSkinData on its root";
        error = "the skin catalogue cannot be read: " + error;
        return false;
    }
    out = SkinUnlocks::UnlockedIds(*skins);
    return true;
}
}  // namespace

int runProgressShow(const Options& o) {
    std::string err;
    // The || stops at the first failure, so openProgress runs only once the data is set up, and
    // err holds the reason of the step that failed.
    if (!bootstrapData(o.executable, err) || !openProgress(o.dataDir, err, true)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    std::vector<int> unlocked;
    if (!unlockedSkins(unlocked, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        // The store is open from here on, so this early return has to close it as well.
        puff::Prefs::close();
        return 1;
    }
    std::printf("%s\n", progressShowJson(unlocked).c_str());
    puff::Prefs::close();
    return 0;
}

// Returns 1 when the data or the store cannot be opened and 2 when progressSet turns down the key
// or value, so a script can tell a bad argument from a broken setup.
int runProgressSet(const Options& o, const std::string& key, const std::string& value) {
    std::string err;
    if (!bootstrapData(o.executable, err) || !openProgress(o.dataDir, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    const bool ok = progressSet(key, value, err);
    // Closed before the result is looked at, so success and failure share one close. The message
    // is still in err afterwards.
    puff::Prefs::close();
    if (!ok) {
        std::fprintf(stderr, "puffshot: progress set: %s\n", err.c_str());
        return 2;
    }
    return 0;
}

int runProgressReset(const Options& o) {
    std::string err;
    if (!bootstrapData(o.executable, err) || !openProgress(o.dataDir, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    bool ok = progressReset();
    // Closing comes before the success message, so "progress cleared" is printed only after the
    // store has been closed.
    puff::Prefs::close();
    if (!ok) {
        std::fprintf(stderr, "puffshot: the progress could not be cleared (see the log)\n");
        return 1;
    }
    std::printf("progress cleared in %s\n", dataDir().c_str());
    return 0;
}

}  // namespace puffapp
