// A process that is killed while it credits coins must leave a sound store holding at least
// every balance it had reported: a credit is durable once IncreaseCoins has returned.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/random.h"
#include "tests/prefs/test_files.h"
#include "tests/storage/kill_harness.h"
#include "tests/storage/storage_fixture.h"

namespace storage_test {
namespace {

namespace fs = std::filesystem;
using puff::test::TempDir;

[[noreturn]] void creditForever(const fs::path& dir, int reportFd) {
    try {
        puff::Prefs::open(dir);
    } catch (...) {
        _exit(3);
    }
    for (;;) {
        const int balance = GamePrefs::IncreaseCoins(1);
        if (write(reportFd, &balance, sizeof balance) != static_cast<ssize_t>(sizeof balance)) _exit(4);
    }
}

TEST(CoinsCrash, KilledAtRandomMomentsTheStoreIsSoundAndKeepsEveryReportedCredit) {
    constexpr int kRounds = 50;
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    puff::Prefs::close();  // nothing of the parent's may be open across fork
    xPrefs::UseSalts(testSalts());
    puff::Rng rng(20240607);

    int lastReported = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int wanted = rng.rangeInclusive(0, 12);
        const puff::test::KilledChild child =
            puff::test::runAndKill([&](int fd) { creditForever(dir.path(), fd); }, wanted, rng.rangeInclusive(0, 1500));
        if (!child.reports.empty()) lastReported = child.reports.back();
        ASSERT_TRUE(child.killed()) << "child ended by itself: " << child.status;

        if (!fs::exists(file)) {
            // Killed before the store was first created: nothing can have been reported.
            ASSERT_EQ(lastReported, 0);
            continue;
        }
        ASSERT_EQ(puff::test::integrityCheck(file), "ok");
        puff::Prefs::open(dir.path());
        ASSERT_GE(GamePrefs::GetCoins(), lastReported);
        puff::Prefs::close();
        ASSERT_TRUE(puff::test::filesStartingWith(dir.path(), "prefs.sqlite.corrupt-").empty());
    }
    EXPECT_GT(lastReported, kRounds) << "the children hardly credited anything";
}

}  // namespace
}  // namespace storage_test
