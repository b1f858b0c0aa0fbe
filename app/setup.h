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
[[nodiscard]] bool openProgress(const std::string& dataDirFlag, std::string& error, bool shared = false);
// Reads the "ads" section of settings.json (when present) over `out`.
[[nodiscard]] bool readAdsSettings(puff::StandInSettings& out, std::string& error);
// The data directory in use once the progress is open.
const std::string& dataDir();

}  // namespace puffapp
