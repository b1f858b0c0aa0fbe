// Reading the tamper-check salts from the settings file, and refusing malformed ones
// without ever echoing a salt.
#include <gtest/gtest.h>
#include "platform/core/source_dir.h"

#include "game/storage/StorageSettings.h"
#include "game/storage/xPrefs.h"
#include "tests/prefs/test_files.h"

namespace {

using puff::test::TempDir;

TEST(StorageSettingsFile, TheGamesOwnSettingsLoad) {
    const auto path = std::filesystem::path(PUFF_SOURCE_DIR) / "assets" / "settings.json";
    StorageSettings s = loadStorageSettings(path);
    EXPECT_EQ(s.privateKey.size(), 20u);
    for (auto& k : s.keys) EXPECT_EQ(k.size(), 8u);
    // Tests built on StorageTest install their own salts in SetUp, so the ones loaded here do not
    // carry over to them.
    EXPECT_NO_THROW(xPrefs::LoadSettings(path));
}

// One malformed file and what the error must say about it. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct BadFile {
    const char* name;
    const char* content;  // nullptr: no file at all
    const char* says;
};

class StorageSettingsRefused : public ::testing::TestWithParam<BadFile> {};

TEST_P(StorageSettingsRefused, NamesTheFileAndTheProblemButNoSalt) {
    TempDir dir;
    const auto path = dir / "settings.json";
    if (GetParam().content) puff::test::writeBytes(path, GetParam().content);
    try {
        loadStorageSettings(path);
        // FAIL returns from the test when nothing was thrown. An exception of another type is not
        // caught here, and gtest reports it as a failure.
        FAIL() << "expected StorageSettingsError";
    } catch (const StorageSettingsError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find(path.string()), std::string::npos) << msg;
        EXPECT_NE(msg.find(GetParam().says), std::string::npos) << msg;
        // The search is case-sensitive and covers pieces of the values in kBadFiles, so an
        // ordinary message word with a capital "Salt" would fail too. "SecretSecretSecre" catches
        // the key that is cut off in NotJson.
        for (const char* secret : {"SecretSecretSecret12", "SecretSecretSecre", "Short", "Salt", "bad!"})
            EXPECT_EQ(msg.find(secret), std::string::npos) << msg;
    }
}

// "SecretSecretSecre!!!" has the right 20 characters, so only its last three can get it refused.
// Indexes in the messages count from zero, so the short third salt is keys[2]. SaltNotString has
// two bad salts and expects the first, keys[3], to be named.
const BadFile kBadFiles[] = {
    {"Missing", nullptr, "cannot read"},
    {"NotJson", R"({"storage": {"privateKey": "SecretSecretSecre)", "not valid JSON"},
    {"NoSection", R"({"layers": []})", "no \"storage\" section"},
    {"KeyNotString", R"({"storage": {"privateKey": 5, "keys": []}})", "storage.privateKey"},
    {"KeyTooShort",
     R"({"storage": {"privateKey": "Short", "keys": ["SaltSalt","SaltSalt","SaltSalt","SaltSalt","SaltSalt"]}})",
     "20 letters or digits"},
    {"KeyNotAlphanumeric",
     R"({"storage": {"privateKey": "SecretSecretSecre!!!", "keys": ["SaltSalt","SaltSalt","SaltSalt","SaltSalt","SaltSalt"]}})",
     "20 letters or digits"},
    {"FourSalts",
     R"({"storage": {"privateKey": "SecretSecretSecret12", "keys": ["SaltSalt","SaltSalt","SaltSalt","SaltSalt"]}})",
     "list of 5"},
    {"SaltWrongLength",
     R"({"storage": {"privateKey": "SecretSecretSecret12", "keys": ["SaltSalt","SaltSalt","Salt","SaltSalt","SaltSalt"]}})",
     "storage.keys[2]"},
    {"SaltNotString",
     R"({"storage": {"privateKey": "SecretSecretSecret12", "keys": ["SaltSalt","SaltSalt","SaltSalt",1,"bad!"]}})",
     "storage.keys[3]"},
};

INSTANTIATE_TEST_SUITE_P(Files, StorageSettingsRefused, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
