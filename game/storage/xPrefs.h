// Tamper-evident layer over the preference store. Every value is written with two companion
// entries, key + "_encryption_check" (MD5 of type, salts and value text) and key + "_used_key"
// (which of the five secondary salts was drawn); a read whose check fails returns the
// caller's default, so a value edited by hand reads as if it had never been stored.
// The salts come from the settings file (see StorageSettings.h). Main thread only.
#pragma once
#include <array>
#include <filesystem>
#include <string>

#include "game/storage/StorageSettings.h"

class xPrefs {
public:
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void SetBool(const std::string& name, bool booleanValue);

    static int GetInt(const std::string& key, int defaultValue);
    static int GetInt(const std::string& key);
    static float GetFloat(const std::string& key, float defaultValue);
    static float GetFloat(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static std::string GetString(const std::string& key);
    static bool GetBool(const std::string& name);
    // The default only when the plain key is absent; a present key that fails its check is false.
    static bool GetBool(const std::string& name, bool defaultValue);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    static void SaveEncryption(const std::string& key, const std::string& type, const std::string& value);
    static bool CheckEncryption(const std::string& key, const std::string& type, const std::string& value);
    // Lower-case hexadecimal MD5 of the text's bytes, 32 digits.
    static std::string Md5(const std::string& strToEncrypt);

    // The value text of a float: floor(value × 1000) in decimal, so only whole thousandths
    // take part in the check ("nan", "inf", "-inf" for values that have no such number).
    static std::string FloatText(float value);

    // Reads the salts from the settings file; throws StorageSettingsError naming the file.
    static void LoadSettings(const std::filesystem::path& settingsFile);
    // Uses the given salts (tests bring their own); throws StorageSettingsError when malformed.
    static void UseSalts(const StorageSettings& salts);
    // The settings file read on first use when nothing was loaded before.
    static std::filesystem::path DefaultSettingsFile();

private:
    static void EnsureSalts();
    static std::string Record(const std::string& type, int index, const std::string& value);

    static inline std::string privateKey;
    static inline std::array<std::string, 5> keys;
    static inline bool saltsReady = false;
};
