// Start-up shared by every command: asset root, settings, registered component types.
#pragma once
#include <string>

#include "platform/ads/stand_in_settings.h"

namespace puffapp {

// Finds assets/, reads settings.json and registers every component type data may name.
[[nodiscard]] bool bootstrapData(const std::string& executable, std::string& error);

// Reads the tamper-check settings and opens the saved progress in the data directory
// (`--data-dir`, else the default); false with one clear line in `error`.
// Unless `shared` (a read-only look such as `progress show`), it first takes the data
// directory's lock: a second game, or a reset while a game runs, is refused.
// Saves one last time and closes the store. A run whose progress is not on disk says so on
// stderr and turns a success (code 0) into 1; other codes are returned as they are.
int closeProgress(int code);

[[nodiscard]] bool openProgress(const std::string& dataDirFlag, std::string& error, bool shared = false);
// Reads the "ads" section of settings.json (when present) over `out`.
[[nodiscard]] bool readAdsSettings(puff::StandInSettings& out, std::string& error);
// The data directory in use once the progress is open.
const std::string& dataDir();

}  // namespace puffapp
