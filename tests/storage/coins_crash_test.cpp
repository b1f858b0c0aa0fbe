// A process that is killed while it credits coins must leave a sound store holding at least
// every balance it had reported: a credit is durable once IncreaseCoins has returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/core/random.h"
#include "tests/prefs/test_files.h"
#include "tests/storage/storage_fixture.h"

namespace storage_test {
namespace {

namespace fs = std::filesystem;
using puff::test::TempDir;

// Reads one whole int from the pipe; false at its end.
bool readInt(int fd, int& out) {
    char buf[sizeof(int)];
    std::size_t got = 0;
    while (got < sizeof buf) {
        const ssize_t n = read(fd, buf + got, sizeof buf - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    std::memcpy(&out, buf, sizeof out);
    return true;
}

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
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            creditForever(dir.path(), fds[1]);
        }
        close(fds[1]);

        int balance = 0;
        for (int wanted = rng.rangeInclusive(0, 12); wanted > 0 && readInt(fds[0], balance); --wanted)
            lastReported = balance;
        if (int us = rng.rangeInclusive(0, 1500); us > 0) usleep(static_cast<useconds_t>(us));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (readInt(fds[0], balance)) lastReported = balance;  // sent before the kill landed
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;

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
