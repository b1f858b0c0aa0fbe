// `puffshot progress show|reset`: the saved progress record on the command line.
#include <cstdio>

#include "app/options.h"
#include "app/setup.h"
#include "game/storage/ProgressReport.h"
#include "platform/prefs/prefs.h"

namespace puffapp {

int runProgressShow(const Options& o) {
    std::string err;
    if (!bootstrapData(o.executable, err) || !openProgress(o.dataDir, err, true)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    std::printf("%s\n", progressShowJson().c_str());
    puff::Prefs::close();
    return 0;
}

int runProgressReset(const Options& o) {
    std::string err;
    if (!bootstrapData(o.executable, err) || !openProgress(o.dataDir, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    bool ok = progressReset();
    puff::Prefs::close();
    if (!ok) {
        std::fprintf(stderr, "puffshot: the progress could not be cleared (see the log)\n");
        return 1;
    }
    std::printf("progress cleared in %s\n", dataDir().c_str());
    return 0;
}

}  // namespace puffapp
