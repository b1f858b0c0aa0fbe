// A fresh in-memory store, the test's own salts and a seeded generator for every test of
// the game's storage, so no test depends on the game's settings file or on another test.
#pragma once
#include <gtest/gtest.h>

#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"

namespace storage_test {

inline StorageSettings testSalts() {
    return {"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}};
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        xPrefs::UseSalts(testSalts());
        puff::Random.seed(1234);
        puff::Prefs::openInMemory();
        GamePrefs::OnCoinsRefresgEvent.clear();
    }
    void TearDown() override {
        GamePrefs::OnCoinsRefresgEvent.clear();
        puff::Prefs::close();
    }
    static puff::Prefs& store() { return puff::Prefs::instance(); }
    // The check text the game computes for a record, to compare with what it stored.
    static std::string checkOf(const std::string& type, int index, const std::string& value) {
        const auto s = testSalts();
        return xPrefs::Md5(type + "_" + s.privateKey + "_" + s.keys[index] + "_" + value);
    }
};

}  // namespace storage_test
