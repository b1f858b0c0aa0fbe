// The progress record as the command line shows it, and its reset.
#include <gtest/gtest.h>

#include "game/storage/ProgressReport.h"
#include "tests/prefs/test_files.h"
#include "tests/storage/storage_fixture.h"

namespace storage_test {
namespace {

using ProgressReport = StorageTest;

// Compared as whole text, so field order and spacing count as much as the values. The same string
// also stands for the state after a reset and after a refused write, so a changed default has to
// be changed here once for all those tests.
constexpr const char* kFresh =
    R"({"level":0,"coins":0,"skin":-1,"powerUp":-10,"sound":true,"vibrate":false,"firstTime":true,"skinProgress":{},"unlocked":[]})";

TEST_F(ProgressReport, FreshInstallShowsTheDefaults) { EXPECT_EQ(progressShowJson({}), kFresh); }

TEST_F(ProgressReport, ShowsTheRecordWithEverySkinThatHasProgressInIdOrder) {
    GamePrefs::SetCurrentLevel(3);
    GamePrefs::IncreaseCoins(250);
    GamePrefs::SetCurentSkin(101);
    GamePrefs::SetPowerUp(1);
    GamePrefs::SetSound(false);
    GamePrefs::SetVibrate(true);
    GamePrefs::SetNotFirstTime();
    // The ids arrive out of order and 1002 comes twice, so its count is 2. The expected order is
    // numeric: 103 stands before 1002, where sorting the keys as text would put "1002" first.
    for (int id : {1002, 5, 103, 1002, 0, 7}) GamePrefs::AddCurentWatchedSkin(id);
    store().setInt("CurentWatchedAdsSkin7", 40);   // edited by hand: reads 0, so not shown
    xPrefs::SetInt("CurentWatchedAdsSkin007", 3);  // not a key the game writes
    xPrefs::SetInt("CurentWatchedAdsSkinX", 3);
    xPrefs::SetInt("CurentWatchedAdsSkin104", 0);  // no progress

    // The unlocked list is printed from the argument; nothing above stored it.
    EXPECT_EQ(progressShowJson({0, 5, 103}),
              R"({"level":3,"coins":250,"skin":101,"powerUp":1,"sound":false,"vibrate":true,"firstTime":false,)"
              R"("skinProgress":{"0":1,"5":1,"103":1,"1002":2},"unlocked":[0,5,103]})");
}

TEST_F(ProgressReport, ShowWritesNothing) {
    GamePrefs::IncreaseCoins(3);
    // Keys are compared as well as the unsaved flag, because a read that wrote a key and saved it
    // at once would leave the flag clear.
    const auto keys = store().keys();
    progressShowJson({});
    EXPECT_EQ(store().keys(), keys);
    EXPECT_FALSE(store().hasUnsavedChanges());
}

TEST_F(ProgressReport, ResetClearsTheSavedRecord) {
    puff::test::TempDir dir;
    puff::Prefs::open(dir.path());
    GamePrefs::IncreaseCoins(99);
    GamePrefs::SetCurrentLevel(4);
    GamePrefs::AddCurentWatchedSkin(2);
    EXPECT_TRUE(progressReset());
    EXPECT_EQ(progressShowJson({}), kFresh);
    // Closing and reopening the directory makes the next checks read what reached the disk, not
    // values still held in memory.
    puff::Prefs::close();
    puff::Prefs::open(dir.path());
    EXPECT_TRUE(store().keys().empty());
    EXPECT_EQ(progressShowJson({}), kFresh);
}

struct SetCase {
    const char* key;
    const char* value;
    const char* shown;  // the field as progress show prints it afterwards; null: refused
};

TEST_F(ProgressReport, SetWritesOneValueThroughTheCheckedStoreOrRefusesIt) {
    const SetCase cases[] = {
        {"level", "7", R"("level":7)"},
        {"coins", "1200", R"("coins":1200)"},
        {"skin", "103", R"("skin":103)"},
        {"powerUp", "2", R"("powerUp":2)"},
        {"sound", "false", R"("sound":false)"},
        {"vibrate", "1", R"("vibrate":true)"},
        {"coins", "-5", nullptr},
        {"level", "-1", nullptr},
        {"coins", "12x", nullptr},
        {"skin", "", nullptr},
        {"sound", "yes", nullptr},
        {"balance", "3", nullptr},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Without the reset, coins left at 1200 by an earlier case would make the refused "-5"
        // differ from kFresh.
        progressReset();
        std::string error;
        const bool ok = progressSet(c.key, c.value, error);
        EXPECT_EQ(ok, c.shown != nullptr) << error;
        if (!c.shown) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(progressShowJson({}), kFresh) << "a refused value writes nothing";
            continue;
        }
        // Each accepted value differs from its default in kFresh, such as sound false against
        // true, so finding the field proves the write took place.
        EXPECT_NE(progressShowJson({}).find(c.shown), std::string::npos) << progressShowJson({});
        EXPECT_FALSE(store().hasUnsavedChanges()) << "written values are saved at once";
    }
}

}  // namespace
}  // namespace storage_test
