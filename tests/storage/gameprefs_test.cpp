// The progress record: defaults of a fresh install, coins with their event and log line,
// the other values, and what reaches the disk when.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "platform/core/log.h"
#include "tests/prefs/test_files.h"
#include "tests/storage/storage_fixture.h"

namespace storage_test {
namespace {

using puff::test::RawDb;
using puff::test::TempDir;
using ProgressRecord = StorageTest;

// Every balance the event reported, and whether the new balance was already stored (and
// not yet saved) when it was raised.
struct CoinEvents {
    // Balances in the order they were raised, duplicates included; credits made before this object
    // was built do not appear.
    std::vector<int> seen;
    // Latches: one raise whose count differs from GetCoins() turns it false for good. It starts
    // true, so it proves nothing unless `seen` shows that an event arrived.
    bool storedBeforeRaise = true;
    // The handler keeps this object's address, so a copy would not receive the events; build the
    // object in place, after any preparing credits.
    CoinEvents() {
        GamePrefs::OnCoinsRefresgEvent.add([this](int count) {
            seen.push_back(count);
            storedBeforeRaise = storedBeforeRaise && GamePrefs::GetCoins() == count;
        });
    }
};

TEST_F(ProgressRecord, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(GamePrefs::GetCoins(), 0);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 0);
    EXPECT_TRUE(GamePrefs::IsFirstTime());
    EXPECT_TRUE(GamePrefs::GetSound());
    EXPECT_FALSE(GamePrefs::GetVibrate());
    EXPECT_EQ(GamePrefs::GetCurentSkin(), -1);
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), -10);
    EXPECT_FALSE(GamePrefs::IsRetray());
    EXPECT_EQ(GamePrefs::GetCurentWatchedSkin(1002), 0);
    EXPECT_EQ(GamePrefs::GetBestScore(), 0);
    EXPECT_EQ(GamePrefs::GetCurentPowerUpgrade(), 0);
    EXPECT_EQ(GamePrefs::GetOfflineEarnings(), 0);
    EXPECT_FALSE(GamePrefs::IsSkinBayed(3));
    // Has to stay behind the getters: a getter that stored its default on a missing key would
    // leave that key here.
    EXPECT_TRUE(store().keys().empty()) << "reading wrote something";
}

TEST_F(ProgressRecord, IncreaseCoinsStoresRaisesAndReturnsTheNewBalance) {
    // Credited before CoinEvents subscribes, so `seen` holds just 125 (100 + 25) and not 100 as
    // well.
    GamePrefs::IncreaseCoins(100);
    CoinEvents events;
    EXPECT_EQ(GamePrefs::IncreaseCoins(25), 125);
    EXPECT_EQ(events.seen, std::vector<int>{125});
    EXPECT_TRUE(events.storedBeforeRaise);
    EXPECT_EQ(GamePrefs::GetCoins(), 125);
}

TEST_F(ProgressRecord, DecreaseCoinsMaySpendAllButNeverMore) {
    GamePrefs::IncreaseCoins(100);
    EXPECT_TRUE(GamePrefs::CheckEnoughCoins(100));
    EXPECT_FALSE(GamePrefs::CheckEnoughCoins(101));
    CoinEvents events;
    puff::log::Capture cap;

    // A refusal returns the missing amount as a negative number, 100 - 101 = -1, so the caller
    // tells it by the sign. Zero is a success: the exact spend below gives 100 - 100 = 0 and
    // raises the event.
    EXPECT_EQ(GamePrefs::DecreaseCoins(101), -1);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(GamePrefs::GetCoins(), 100);
    EXPECT_TRUE(cap.contains("Decrease fail, new value is -1", puff::log::Level::Warning));

    EXPECT_EQ(GamePrefs::DecreaseCoins(100), 0);
    EXPECT_EQ(events.seen, std::vector<int>{0});
    EXPECT_EQ(GamePrefs::GetCoins(), 0);
}

TEST_F(ProgressRecord, RefusedDecreaseLogsTheNegativeRest) {
    GamePrefs::IncreaseCoins(30);
    // Capturing starts after the credit, so the single line expected below belongs to the refused
    // decrease, with 30 - 50 = -20 as its rest.
    puff::log::Capture cap;
    EXPECT_EQ(GamePrefs::DecreaseCoins(50), -20);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text, "Decrease fail, new value is -20");
    EXPECT_EQ(cap.lines()[0].level, puff::log::Level::Warning);
}

TEST_F(ProgressRecord, TamperedBalanceReadsZeroAndACreditStartsAgainFromZero) {
    GamePrefs::IncreaseCoins(500);
    // Writing through the store bypasses GamePrefs, so the number changes without passing its
    // check. The next credit counts from the 0 that is read: it gives 5, neither 505 nor 1000004,
    // and the record is valid again.
    store().setInt("coins", 999999);
    EXPECT_EQ(GamePrefs::GetCoins(), 0);
    EXPECT_EQ(GamePrefs::IncreaseCoins(5), 5);
    EXPECT_EQ(GamePrefs::GetCoins(), 5);
}

TEST_F(ProgressRecord, BalanceStopsAtTheIntRangeInsteadOfWrapping) {
    GamePrefs::IncreaseCoins(INT_MAX - 1);
    // INT_MAX - 1 + 10 would pass the range by 9, so the sum stops at INT_MAX.
    EXPECT_EQ(GamePrefs::IncreaseCoins(10), INT_MAX);
    EXPECT_EQ(GamePrefs::GetCoins(), INT_MAX);
    // Unclamped, this would be 2147483647 + 2147483648 = 4294967295.
    EXPECT_EQ(GamePrefs::DecreaseCoins(INT_MIN), INT_MAX);  // a negative price cannot wrap either
}

TEST_F(ProgressRecord, LevelIsLoggedAndRetryFollowsTheStartedLevel) {
    puff::log::Capture cap;
    GamePrefs::SetCurrentLevel(5);
    EXPECT_TRUE(cap.contains("setedLevel5", puff::log::Level::Info));
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 5);

    // Marks the level current at this moment, 5, so it has to follow SetCurrentLevel.
    GamePrefs::SetStarted();
    EXPECT_TRUE(GamePrefs::IsRetray());
    // Moving from 5 to 6 is enough to end the retry; no call clears the started mark.
    GamePrefs::SetCurrentLevel(GamePrefs::GetCurrentLevel() + 1);
    EXPECT_FALSE(GamePrefs::IsRetray());
}

TEST_F(ProgressRecord, SkinsPowerUpsTogglesAndMarkers) {
    GamePrefs::AddCurentWatchedSkin(1002);
    GamePrefs::AddCurentWatchedSkin(1002);
    // The skin's number is appended to the key, giving every skin its own count. The literal keys
    // in this test pin the stored names: after a rename, values already on disk would no longer be
    // found.
    EXPECT_EQ(store().getInt("CurentWatchedAdsSkin1002"), 2);
    EXPECT_EQ(GamePrefs::GetCurentWatchedSkin(1002), 2);
    // Key "CurentWatchedAdsSkin100" is a prefix of the one just counted, yet must not share its
    // count.
    EXPECT_EQ(GamePrefs::GetCurentWatchedSkin(100), 0);

    GamePrefs::SetCurentSkin(103);
    EXPECT_EQ(GamePrefs::GetCurentSkin(), 103);
    GamePrefs::SetPowerUp(2);
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), 2);
    GamePrefs::ResetPowerUp();
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), -10);

    GamePrefs::SetSound(false);
    GamePrefs::SetVibrate(true);
    GamePrefs::SetNotFirstTime();
    EXPECT_FALSE(GamePrefs::GetSound());
    EXPECT_TRUE(GamePrefs::GetVibrate());
    EXPECT_FALSE(GamePrefs::IsFirstTime());

    GamePrefs::SetBestScore(40);
    GamePrefs::IncresePowerUpgrade();
    GamePrefs::IncresePowerUpgrade();
    GamePrefs::IncreseOfflineEarnings();
    GamePrefs::BaySkin(4);
    EXPECT_EQ(GamePrefs::GetBestScore(), 40);
    EXPECT_EQ(GamePrefs::GetCurentPowerUpgrade(), 2);
    EXPECT_EQ(GamePrefs::GetOfflineEarnings(), 1);
    EXPECT_TRUE(GamePrefs::IsSkinBayed(4));
    EXPECT_TRUE(store().hasKey("BayedSkin4"));
    EXPECT_TRUE(store().hasKey("PlayerPower") && store().hasKey("PlayerOfflineEarnings") &&
                store().hasKey("best_score"));
}

TEST_F(ProgressRecord, TamperedValuesReadAsTheirDefaultsAndTamperedBoolsAsFalse) {
    GamePrefs::SetCurrentLevel(12);
    GamePrefs::SetCurentSkin(5);
    GamePrefs::SetPowerUp(1);
    GamePrefs::SetNotFirstTime();
    // True is also the default, so the false read at the end can come only from the failed check.
    GamePrefs::SetSound(true);
    // 77 is neither a value set above nor a default, so a getter that skipped the check would show
    // it. The expected results are the defaults 0, -1 and -10, not the last good values 12, 5 and
    // 1.
    for (const char* key : {"current_level", "CurentCharacterSkin", "PowerUpEnabled"}) store().setInt(key, 77);
    store().setInt("FirstTime", 1);  // "first time again"
    store().setInt("Sound", 2);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 0);
    EXPECT_EQ(GamePrefs::GetCurentSkin(), -1);
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), -10);
    // A bool whose key is present but fails its check reads false, whatever its default.
    EXPECT_FALSE(GamePrefs::IsFirstTime());
    EXPECT_FALSE(GamePrefs::GetSound());
}

// ---- on disk

class ProgressOnDisk : public StorageTest {
protected:
    // The base set-up runs first; opening `dir` last makes the test body work on the file that
    // onDisk() reads.
    void SetUp() override {
        StorageTest::SetUp();
        puff::Prefs::open(dir.path());
    }
    // What a second reader of the file sees right now, without the game saving first.
    int onDisk(const std::string& key) { return puff::Prefs::openFile(dir.path())->getInt(key); }
    // gtest builds a new fixture for every test, and as a member the directory outlives TearDown.
    TempDir dir;
};

TEST_F(ProgressOnDisk, CoinsSkinsAndTogglesReachTheDiskAtOnce) {
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* key;
        int value;
    };
    // The order matters, because the steps share one store: the decrease expects 40 - 15 = 25 from
    // the credit before it. Toggles are compared as the stored ints 0 and 1.
    const Step steps[] = {
        {"IncreaseCoins", [] { GamePrefs::IncreaseCoins(40); }, "coins", 40},
        {"DecreaseCoins", [] { GamePrefs::DecreaseCoins(15); }, "coins", 25},
        {"AddCurentWatchedSkin", [] { GamePrefs::AddCurentWatchedSkin(104); }, "CurentWatchedAdsSkin104", 1},
        {"SetCurentSkin", [] { GamePrefs::SetCurentSkin(104); }, "CurentCharacterSkin", 104},
        {"SetSound", [] { GamePrefs::SetSound(false); }, "Sound", 0},
        {"SetVibrate", [] { GamePrefs::SetVibrate(true); }, "Vibrate", 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        // Checked before the file is read: the call itself must have saved, as nothing here
        // flushes or closes the store.
        EXPECT_FALSE(store().hasUnsavedChanges());
        EXPECT_EQ(onDisk(s.key), s.value);
    }
}

TEST_F(ProgressOnDisk, LevelAdvanceWaitsForTheNextSave) {
    const auto commits = store().commitCount();
    GamePrefs::SetCurrentLevel(3);
    GamePrefs::SetStarted();
    EXPECT_EQ(store().commitCount(), commits);
    // The level is 3 in memory, while the second reader finds no such key yet and gets 0.
    EXPECT_EQ(onDisk("current_level"), 0);
    // A save writes every pending change, not just the coins.
    GamePrefs::IncreaseCoins(1);  // the next save takes it along
    EXPECT_EQ(onDisk("current_level"), 3);
}

TEST_F(ProgressOnDisk, WholeRecordSurvivesClosingAndReopening) {
    GamePrefs::IncreaseCoins(321);
    GamePrefs::SetCurrentLevel(7);
    GamePrefs::SetStarted();
    GamePrefs::SetNotFirstTime();
    GamePrefs::SetSound(false);
    GamePrefs::SetVibrate(true);
    GamePrefs::SetCurentSkin(1001);
    GamePrefs::AddCurentWatchedSkin(1001);
    // Zero is a real choice, distinct from the default -10, so reading 0 after reopening shows
    // that it was stored.
    GamePrefs::SetPowerUp(0);
    // Level, started mark and power-up need no save of their own to pass; a failed close would
    // make the reads below meaningless.
    ASSERT_TRUE(puff::Prefs::close());

    puff::Prefs::open(dir.path());
    EXPECT_EQ(GamePrefs::GetCoins(), 321);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 7);
    EXPECT_TRUE(GamePrefs::IsRetray());
    EXPECT_FALSE(GamePrefs::IsFirstTime());
    EXPECT_FALSE(GamePrefs::GetSound());
    EXPECT_TRUE(GamePrefs::GetVibrate());
    EXPECT_EQ(GamePrefs::GetCurentSkin(), 1001);
    EXPECT_EQ(GamePrefs::GetCurentWatchedSkin(1001), 1);
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), 0);
}

TEST_F(ProgressOnDisk, BalanceEditedInTheFileReadsZero) {
    GamePrefs::IncreaseCoins(10);
    // Closed first, so that the edit meets no open store and the next open reads the changed row.
    puff::Prefs::close();
    RawDb(dir / "prefs.sqlite").exec("UPDATE prefs SET value = 1000000 WHERE key = 'coins'");
    puff::Prefs::open(dir.path());
    // Shows that the edit arrived: the 0 below comes from the failed check, not from a missing key
    // or a replaced store.
    EXPECT_EQ(store().getInt("coins"), 1000000);
    EXPECT_EQ(GamePrefs::GetCoins(), 0);
}

}  // namespace
}  // namespace storage_test

namespace storage_test {
namespace {
using ProgressRecord = StorageTest;

TEST_F(ProgressRecord, TheLastLevelIndexHasANextLevelThatFits) {
    // --level 2147483647, or a forged store: the next level's number is still an int.
    for (int stored : {2147483647, 2147483646}) {
        // The setter caps the index at kLastLevelIndex, 2147483646: the first value is lowered by
        // one, the second is the limit itself and stays.
        GamePrefs::SetCurrentLevel(stored);
        EXPECT_EQ(GamePrefs::GetCurrentLevel(), GamePrefs::kLastLevelIndex);
        // Asks for 2147483647 and is capped back to 2147483646, so adding one on the next line
        // cannot overflow.
        GamePrefs::SetCurrentLevel(GamePrefs::GetCurrentLevel() + 1);  // a win
        EXPECT_EQ(GamePrefs::GetCurrentLevel() + 1, 2147483647);
    }
    // An ordinary level passes the cap unchanged, and the index can still go down from the limit.
    GamePrefs::SetCurrentLevel(41);
    EXPECT_EQ(GamePrefs::GetCurrentLevel(), 41);
}

}  // namespace
}  // namespace storage_test
