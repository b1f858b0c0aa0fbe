/*
 * Reads the settings file into text, parses it and copies the salts into a StorageSettings only
 * after each field's presence and type are confirmed. validateStorageSettings then checks length
 * and characters, and also serves salts that did not come from a file. Every refusal is thrown as
 * a StorageSettingsError that starts with the origin or comes from the parser.
 */
#include "game/storage/StorageSettings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/json_file.h"

namespace {
bool isSaltText(const std::string& s, std::size_t length) {
    // The unsigned parameter matters: isalnum is undefined for negative char values. The 0x80
    // bound keeps out letters a locale might add beyond ASCII.
    return s.size() == length &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0 && c < 0x80; });
}

[[noreturn]] void fail(const std::string& origin, const std::string& what) {
    throw StorageSettingsError(origin + ": " + what);
}
}  // namespace

void validateStorageSettings(const StorageSettings& s, const std::string& origin) {
    if (!isSaltText(s.privateKey, 20)) fail(origin, "storage.privateKey must be 20 letters or digits");
    // The message gives the position in the list, never the text, because the text is a secret.
    for (std::size_t i = 0; i < s.keys.size(); ++i)
        if (!isSaltText(s.keys[i], 8))
            fail(origin, "storage.keys[" + std::to_string(i) + "] must be 8 letters or digits");
}

StorageSettings loadStorageSettings(const std::filesystem::path& file) {
    const std::string origin = file.string();
    std::string text, error;
    if (!puff::readDataFile(origin, text, error)) fail(origin, "cannot read the settings file");
    return parseStorageSettings(text, origin);
}

StorageSettings parseStorageSettings(const std::string& text, const std::string& origin) {
    nlohmann::json doc;
    std::string error;
    // The parser's messages quote the text they stopped at, which may be a salt: this one
    // leaves quotes out.
    if (!puff::parseJsonText(text, origin, doc, error, false)) throw StorageSettingsError(error);
    if (!doc.is_object() || !doc.contains("storage") || !doc["storage"].is_object())
        fail(origin, "no \"storage\" section with the tamper-check salts");
    const auto& st = doc["storage"];
    if (!st.contains("privateKey") || !st["privateKey"].is_string())
        fail(origin, "storage.privateKey is missing or not a string");
    // The exact size is checked here so that the loop below stays inside both the JSON list and
    // the fixed array.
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
