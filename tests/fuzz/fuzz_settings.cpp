// Fuzz target: any bytes as settings.json, read by every reader of it at start-up (the
// physics layers, the advertisement stand-in, the tamper-check salts).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "game/storage/StorageSettings.h"
#include "platform/ads/stand_in_settings.h"
#include "platform/core/json_file.h"
#include "platform/physics/layers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)parseStorageSettings(text, "settings.json");
    } catch (const StorageSettingsError&) {
    }
    nlohmann::json j;
    std::string err;
    if (!puff::parseJsonText(text, "settings.json", j, err)) return 0;
    if (!j.is_object()) return 0;
    if (j.contains("physics")) (void)puff::Layers::load(j["physics"].dump(), "settings.json", err);
    if (j.contains("ads")) {
        puff::StandInSettings s;
        (void)puff::readStandInSettings(j["ads"].dump(), "settings.json (ads)", s, err);
    }
    return 0;
}
