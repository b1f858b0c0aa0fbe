// A game killed while it buys skins never keeps the coins of a purchase without its unlock,
// nor an unlock without its coins: a purchase reaches the disk whole or not at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/shop/ShopPageDataCammon.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"
#include "tests/prefs/test_files.h"
#include "tests/storage/kill_harness.h"

namespace {

namespace fs = std::filesystem;
using puff::test::TempDir;

constexpr int kPrice = 300;
constexpr int kSkins = 40;                   // ids 0..39, more than the child can buy before it is killed
const std::string kCredits = "testCredits";  // coin top-ups so far, written with each top-up

StorageSettings salts() {
    return {"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}};
}

int unlockedCount() {
    int n = 0;
    for (int id = 0; id < kSkins; ++id) n += GamePrefs::GetCurentWatchedSkin(id);
    return n;
}

// Tops the balance up by one price, then buys one skin with it, for ever; reports every
// purchase that returned.
[[noreturn]] void buyForever(const fs::path& dir, int reportFd) {
    try {
        puff::Prefs::open(dir);
    } catch (...) {
        _exit(3);
    }
    for (;;) {
        const int credits = xPrefs::GetInt(kCredits, 0);
        std::vector<int> locked;
        for (int id = 0; id < kSkins; ++id)
            if (GamePrefs::GetCurentWatchedSkin(id) == 0) locked.push_back(id);
        if (locked.empty()) _exit(5);
        if (GamePrefs::GetCoins() < kPrice) {
            xPrefs::SetInt(kCredits, credits + 1);
            GamePrefs::IncreaseCoins(kPrice);  // saves the top-up and its count together
        }
        const int id = ShopPageDataCammon::PayAndUnlock(kPrice, locked);
        if (id < 0) _exit(4);
        if (write(reportFd, &id, sizeof id) != static_cast<ssize_t>(sizeof id)) _exit(6);
    }
}

TEST(PurchaseCrash, KilledAtRandomMomentsEveryStoredPurchaseIsWhole) {
    constexpr int kRounds = 40;
    TempDir dir;
    puff::Prefs::close();  // nothing of the parent's may be open across fork
    xPrefs::UseSalts(salts());
    puff::Rng rng(20261225);
    int bought = 0, boughtInStore = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int wanted = rng.rangeInclusive(0, 4);  // let it buy a few, then kill it mid-purchase
        const puff::test::KilledChild child =
            puff::test::runAndKill([&](int fd) { buyForever(dir.path(), fd); }, wanted, rng.rangeInclusive(0, 1500));
        const int status = child.status;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 5) {
            // Every skin bought: start the next round from a fresh store.
            fs::remove_all(dir.path());
            fs::create_directories(dir.path());
            boughtInStore = 0;
            continue;
        }
        ASSERT_TRUE(child.killed()) << "child ended by itself: " << status;
        bought += static_cast<int>(child.reports.size());
        boughtInStore += static_cast<int>(child.reports.size());
        if (!fs::exists(dir / "prefs.sqlite")) continue;
        ASSERT_EQ(puff::test::integrityCheck(dir / "prefs.sqlite"), "ok");
        puff::Prefs::open(dir.path());
        const int credits = xPrefs::GetInt(kCredits, 0);
        const int unlocked = unlockedCount();
        // Every top-up paid exactly one price; every unlock took exactly one.
        EXPECT_EQ(GamePrefs::GetCoins(), (credits - unlocked) * kPrice)
            << credits << " top-ups, " << unlocked << " unlocks";
        EXPECT_GE(credits, unlocked);
        EXPECT_GE(unlocked, boughtInStore) << "a purchase that returned is on disk";
        for (int s = 0; s < kSkins; ++s) EXPECT_LE(GamePrefs::GetCurentWatchedSkin(s), 1) << "skin " << s;
        puff::Prefs::close();
    }
    EXPECT_GT(bought, kRounds) << "the children hardly bought anything";
}

}  // namespace
