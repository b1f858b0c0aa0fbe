#include "game/storage/StorageSettings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {
bool isSaltText(const std::string& s, std::size_t length) {
    return s.size() == length &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0 && c < 0x80; });
}

[[noreturn]] void fail(const std::string& origin, const std::string& what) {
    throw StorageSettingsError(origin + ": " + what);
}
}  // namespace

void validateStorageSettings(const StorageSettings& s, const std::string& origin) {
    if (!isSaltText(s.privateKey, 20)) fail(origin, "storage.privateKey must be 20 letters or digits");
    for (std::size_t i = 0; i < s.keys.size(); ++i)
        if (!isSaltText(s.keys[i], 8))
            fail(origin, "storage.keys[" + std::to_string(i) + "] must be 8 letters or digits");
}

StorageSettings loadStorageSettings(const std::filesystem::path& file) {
    const std::string origin = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(origin, "cannot read the settings file");

    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text it stopped at, which may be a salt.
        fail(origin, "not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
    if (!doc.is_object() || !doc.contains("storage") || !doc["storage"].is_object())
        fail(origin, "no \"storage\" section with the tamper-check salts");
    const auto& st = doc["storage"];
    if (!st.contains("privateKey") || !st["privateKey"].is_string())
        fail(origin, "storage.privateKey is missing or not a string");
    if (!st.contains("keys") || !st["keys"].is_array() || st["keys"].size() != 5)
        fail(origin, "storage.keys must be a list of 5 strings");

    StorageSettings s;
    s.privateKey = st["privateKey"].get<std::string>();
    for (std::size_t i = 0; i < 5; ++i) {
        if (!st["keys"][i].is_string()) fail(origin, "storage.keys[" + std::to_string(i) + "] is not a string");
        s.keys[i] = st["keys"][i].get<std::string>();
    }
    validateStorageSettings(s, origin);
    return s;
}
