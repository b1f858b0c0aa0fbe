// The process-wide store: binding, the fallback before start-up, and saving when the
// process ends normally or on SIGINT/SIGTERM. Exit paths run in a forked child.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "tests/prefs/test_files.h"

namespace puff {
namespace {

using test::TempDir;

// Runs `body` in a child process and returns its wait status.
int runChild(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(90);  // the body was expected to end the process itself
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(PrefsProcess, InstanceBeforeOpenWarnsAndKeepsWorkingInMemory) {
    Prefs::close();
    log::Capture cap;
    Prefs::instance().setInt("a", 1);
    EXPECT_EQ(Prefs::instance().getInt("a"), 1);
    EXPECT_TRUE(cap.contains("before it was opened", log::Level::Warning));
    EXPECT_TRUE(Prefs::instance().filePath().empty());
    Prefs::close();
}

TEST(PrefsProcess, OpeningAnotherStoreSavesTheOneBoundBefore) {
    TempDir first, second;
    Prefs::open(first.path()).setInt("where", 1);
    Prefs::open(second.path()).setInt("where", 2);
    EXPECT_EQ(Prefs::instance().filePath(), second / "prefs.sqlite");
    EXPECT_TRUE(Prefs::close());
    EXPECT_FALSE(Prefs::isOpen());
    EXPECT_EQ(Prefs::openFile(first.path())->getInt("where"), 1);
    EXPECT_EQ(Prefs::openFile(second.path())->getInt("where"), 2);
}

TEST(PrefsProcess, PollSignalsIsQuietWithoutASignal) { EXPECT_FALSE(Prefs::pollSignals()); }

class PrefsQuitSignal : public ::testing::TestWithParam<int> {};

TEST_P(PrefsQuitSignal, SavesWhenTheMainLoopPollsAndThenAsksToQuit) {
    TempDir dir;
    const int sig = GetParam();
    int status = runChild([&] {
        Prefs::open(dir.path());
        Prefs::installExitHandlers();
        Prefs::instance().setInt("coins", 77);  // not saved yet
        std::raise(sig);
        const bool quit = Prefs::pollSignals();
        _exit(quit ? 0 : 1);  // _exit: skip the atexit save, the poll alone must have saved
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Prefs::openFile(dir.path())->getInt("coins"), 77);
}

TEST_P(PrefsQuitSignal, ASecondSignalEndsAStuckProcess) {
    const int sig = GetParam();
    int status = runChild([&] {
        Prefs::openInMemory();
        Prefs::installExitHandlers();
        std::raise(sig);
        std::raise(sig);
        _exit(0);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
}

TEST_P(PrefsQuitSignal, AMainLoopThatNeverPollsIsEndedByTheFirstSignal) {
    // A frame stuck in a loop: the one signal still ends the process, and the save made
    // before it is on disk.
    TempDir dir;
    const int sig = GetParam();
    int status = runChild([&] {
        Prefs::open(dir.path()).setInt("coins", 12);
        Prefs::instance().save();
        Prefs::installExitHandlers();
        std::raise(sig);
        for (;;) pause();  // never polls; only a signal handler runs
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_EQ(Prefs::openFile(dir.path())->getInt("coins"), 12);
}

INSTANTIATE_TEST_SUITE_P(Signals, PrefsQuitSignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

TEST(PrefsProcess, NormalExitSavesTheBoundStore) {
    TempDir dir;
    int status = runChild([&] {
        Prefs::open(dir.path());
        Prefs::installExitHandlers();
        Prefs::instance().setString("sound", "on");
        std::exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Prefs::openFile(dir.path())->getString("sound"), "on");
}

}  // namespace
}  // namespace puff
