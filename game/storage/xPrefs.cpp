/*
 * Stores each value under its key, then hashes its type, salts and text and keeps the digest and
 * the drawn salt's index beside it. A read rebuilds the digest from the value found and returns
 * that value only on a match. The salts are static state loaded on first need, so the first
 * checked read or write can throw StorageSettingsError. Salts must keep their values and order
 * between runs, because the stored index is a position in the list.
 */
#include "game/storage/xPrefs.h"
#include "platform/core/source_dir.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/core/md5.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"

namespace {
constexpr const char* kCheckSuffix = "_encryption_check";
constexpr const char* kUsedKeySuffix = "_used_key";
puff::Prefs& store() { return puff::Prefs::instance(); }
}  // namespace

std::filesystem::path xPrefs::DefaultSettingsFile() {
    return std::filesystem::path(PUFF_SOURCE_DIR) / "assets" / "settings.json";
}

void xPrefs::UseSalts(const StorageSettings& salts) {
    // Validation comes first, so a malformed set throws and leaves the salts already in use
    // unchanged.
    validateStorageSettings(salts, "storage salts");
    privateKey = salts.privateKey;
    keys = salts.keys;
    saltsReady = true;
}

void xPrefs::LoadSettings(const std::filesystem::path& settingsFile) { UseSalts(loadStorageSettings(settingsFile)); }

void xPrefs::EnsureSalts() {
    if (!saltsReady) LoadSettings(DefaultSettingsFile());
}

std::string xPrefs::Md5(const std::string& strToEncrypt) { return puff::md5Hex(strToEncrypt); }

std::string xPrefs::FloatText(float value) {
    // NaN and the infinities have no floor that fits an integer, so they get fixed texts.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // A float times 1000 is exact in double precision, so this is the true floor.
    const double scaled = std::floor(static_cast<double>(value) * 1000.0);
    // Below this bound the cast to a 64-bit integer is defined; larger values are printed from the
    // double. For example, 1.2345 gives "1234", and -0.0005 gives "-1" because floor rounds down.
    if (std::fabs(scaled) < 9.0e18) return std::to_string(static_cast<std::int64_t>(scaled));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    return buf;
}

// An int 30 with index 2 becomes "int_", the private key, "_", the third secondary salt and "_30".
// Writer and checker share this function, so their texts cannot drift apart; changing the layout
// would invalidate stored digests.
std::string xPrefs::Record(const std::string& type, int index, const std::string& value) {
    return type + "_" + privateKey + "_" + keys[static_cast<std::size_t>(index)] + "_" + value;
}

void xPrefs::SaveEncryption(const std::string& key, const std::string& type, const std::string& value) {
    EnsureSalts();
    const int count = static_cast<int>(keys.size());
    // A generator that can return 1.0 would give `count`: keep the index in range.
    const int index = std::clamp(static_cast<int>(std::floor(puff::Random.value() * count)), 0, count - 1);
    store().setString(key + kCheckSuffix, Md5(Record(type, index, value)));
    store().setInt(key + kUsedKeySuffix, index);
}

// The type is part of the digest, so an entry written as an int fails when read as a string, even
// if the text is the same.
bool xPrefs::CheckEncryption(const std::string& key, const std::string& type, const std::string& value) {
    EnsureSalts();
    const int index = store().getInt(key + kUsedKeySuffix);
    // Only a hand-edited store holds another index.
    if (index < 0 || index >= static_cast<int>(keys.size())) return false;
    const std::string checkKey = key + kCheckSuffix;
    if (!store().hasKey(checkKey)) return false;
    const std::string expected = Md5(Record(type, index, value));
    return !expected.empty() && store().getString(checkKey) == expected;
}

void xPrefs::SetInt(const std::string& key, int value) {
    store().setInt(key, value);
    SaveEncryption(key, "int", std::to_string(value));
}

void xPrefs::SetFloat(const std::string& key, float value) {
    store().setFloat(key, value);
    SaveEncryption(key, "float", FloatText(value));
}

void xPrefs::SetString(const std::string& key, const std::string& value) {
    store().setString(key, value);
    SaveEncryption(key, "string", value);
}

// Booleans are stored as ints and carry the type "int", which is why GetBool reads them through
// GetInt.
void xPrefs::SetBool(const std::string& name, bool booleanValue) { SetInt(name, booleanValue ? 1 : 0); }

int xPrefs::GetInt(const std::string& key, int defaultValue) {
    // The digest is rebuilt from the value now in the store: if 30 was changed to 999, the text
    // "999" no longer matches and the default is returned.
    const int value = store().getInt(key);
    return CheckEncryption(key, "int", std::to_string(value)) ? value : defaultValue;
}

int xPrefs::GetInt(const std::string& key) { return GetInt(key, 0); }

float xPrefs::GetFloat(const std::string& key, float defaultValue) {
    const float value = store().getFloat(key);
    return CheckEncryption(key, "float", FloatText(value)) ? value : defaultValue;
}

float xPrefs::GetFloat(const std::string& key) { return GetFloat(key, 0.0f); }

std::string xPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string value = store().getString(key);
    return CheckEncryption(key, "string", value) ? value : defaultValue;
}

std::string xPrefs::GetString(const std::string& key) { return GetString(key, std::string()); }

bool xPrefs::GetBool(const std::string& name) { return GetInt(name) == 1; }

bool xPrefs::GetBool(const std::string& name, bool defaultValue) {
    // Presence decides first, so a default of true applies to an absent key but not to one that
    // fails its check.
    return store().hasKey(name) ? GetBool(name) : defaultValue;
}

bool xPrefs::HasKey(const std::string& key) { return store().hasKey(key); }

void xPrefs::DeleteKey(const std::string& key) {
    // All three entries are removed together, so no stale digest or salt index outlives its value.
    store().deleteKey(key);
    store().deleteKey(key + kCheckSuffix);
    store().deleteKey(key + kUsedKeySuffix);
}
