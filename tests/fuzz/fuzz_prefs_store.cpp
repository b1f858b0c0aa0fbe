// Fuzz target: any bytes as prefs.sqlite. Opening it either loads the entries or moves the
// file aside and starts fresh (or refuses with a PrefsError); then the progress record reads
// every value through its tamper check. Never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/storage/ProgressReport.h"
#include "game/storage/xPrefs.h"
#include "platform/core/log.h"
#include "platform/core/source_dir.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_error.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        puff::log::setLevel(puff::log::Level::Off);
        xPrefs::LoadSettings(std::string(PUFF_SOURCE_DIR) + "/assets/settings.json");
        std::string tmpl = (fs::temp_directory_path() / "puff-fuzz-store-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) __builtin_trap();
        // Removed at exit; a copy of the name, since `dir` itself is gone by then.
        static std::string made;
        made = tmpl;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(made, ec);
        });
        return fs::path(tmpl);
    }();
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    {
        std::ofstream out(dir / puff::Prefs::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        puff::Prefs::open(dir);
        (void)progressShowJson({});
        puff::Prefs::close();
    } catch (const puff::PrefsError&) {
    }
    return 0;
}
