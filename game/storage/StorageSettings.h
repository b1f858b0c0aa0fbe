// The salts of the tamper check, read from the game's settings file ("storage" section).
// They are a secret of the game: never logged, shown or stored, and error messages about
// them name the file and the field, never the value.
#pragma once
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

struct StorageSettings {
    std::string privateKey;           // 20 letters or digits
    std::array<std::string, 5> keys;  // 8 letters or digits each
};

class StorageSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads {"storage": {"privateKey": "...", "keys": ["...", ...]}} from `file`; throws
// StorageSettingsError naming the file and what is missing or malformed.
StorageSettings loadStorageSettings(const std::filesystem::path& file);
// The same from the file's text; `origin` names it in errors.
StorageSettings parseStorageSettings(const std::string& text, const std::string& origin);

// Throws StorageSettingsError (mentioning `origin`) when a salt has the wrong form.
void validateStorageSettings(const StorageSettings& settings, const std::string& origin);
