// The store on a disk that fills up: the journal never grows past the store, a failed save
// is reported once, kept in memory and written when space comes back, and nothing saved
// before is lost. The full disk is a file-size limit set in a forked child.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "tests/prefs/test_files.h"

namespace puff {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

std::uintmax_t sizeOr0(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

TEST(PrefsDisk, TheJournalStaysSmallOverManySaves) {
    // The journal is folded back by a flush once it has passed the limit, and starts over
    // at the next save; here a flush follows every fifth save, as the flushing thread would.
    TempDir dir;
    const auto saved = Prefs::durability();
    Prefs::setDurability({std::chrono::milliseconds(0), 16u * 1024});
    auto p = Prefs::openFile(dir.path());
    Prefs::setDurability(saved);
    std::uintmax_t largest = 0;
    for (int i = 0; i < 400; ++i) {
        p->setInt("coins", i);
        p->setString("note" + std::to_string(i % 7), std::string(300, static_cast<char>('a' + i % 26)));
        ASSERT_TRUE(p->save());
        if (i % 5 == 4) {
            ASSERT_TRUE(p->flush());
        }
        largest = std::max(largest, sizeOr0(dir / "prefs.sqlite-wal"));
    }
    EXPECT_LE(largest, 64u * 1024) << "the journal grew to " << largest << " bytes";
    EXPECT_LE(sizeOr0(dir / "prefs.sqlite"), 64u * 1024);
    p.reset();
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite-wal")) << "a closed store is one file";
}

TEST(PrefsDisk, AFailedSaveIsReportedOnceKeptAndWrittenWhenSpaceComesBack) {
    TempDir dir;
    {
        auto p = Prefs::openFile(dir.path());
        p->setInt("coins", 5);
        ASSERT_TRUE(p->save());
    }
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        auto p = Prefs::openFile(dir.path());
        log::Capture cap;
        int reported = 0;
        p->onSaveFailed([&](const std::string&) { ++reported; });
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        const rlimit small{64 * 1024, lim.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);  // the disk is full
        p->setInt("coins", 9);
        p->setString("big", std::string(200 * 1024, 'x'));
        int code = 0;
        if (p->save() || p->save() || p->save()) code |= 1;     // each attempt fails
        if (p->failedSaves() != 3 || reported != 1) code |= 2;  // ... told once
        int errors = 0;
        for (auto& l : cap.lines())
            if (l.level == log::Level::Error) ++errors;
        if (errors != 1 || !cap.contains("prefs.sqlite")) code |= 4;
        if (Prefs::openFile(dir.path())->getInt("coins") != 5) code |= 8;  // the old save holds
        setrlimit(RLIMIT_FSIZE, &lim);                                     // space again
        if (!p->save() || p->failedSaves() != 0) code |= 16;
        if (!cap.contains("saved again after 3 failed attempts")) code |= 32;
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto p = Prefs::openFile(dir.path());
    EXPECT_EQ(p->getInt("coins"), 9);
    EXPECT_EQ(p->getString("big").size(), 200u * 1024);
}

TEST(PrefsDisk, ARestoredBackupIsNotUndoneByTheJournalOfTheRunAfterIt) {
    // A player copies the store aside, plays on, and the game is killed; putting the copy
    // back must give the copy, not what the journal of the later run held. While the game
    // runs the store is the file and its journal, so the copy is taken between two runs.
    TempDir dir;
    {
        auto p = Prefs::openFile(dir.path());
        p->setInt("coins", 5);
        ASSERT_TRUE(p->save());
    }
    fs::copy_file(dir / "prefs.sqlite", dir / "backup.sqlite");
    const pid_t pid = fork();
    if (pid == 0) {
        auto p = Prefs::openFile(dir.path());
        p->setInt("coins", 9);
        if (!p->save()) _exit(1);
        _exit(0);  // killed: no close
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fs::copy_file(dir / "backup.sqlite", dir / "prefs.sqlite", fs::copy_options::overwrite_existing);
    // Put back a while later, as a player would (the file's time tells the copy apart).
    fs::last_write_time(dir / "prefs.sqlite", fs::last_write_time(dir / "prefs.sqlite") + std::chrono::seconds(30));
    EXPECT_EQ(Prefs::openFile(dir.path())->getInt("coins"), 5);
}

TEST(PrefsDisk, ALookBesideARunningGameChangesNothingOnDiskAndTheGamesJournalStillCounts) {
    // `progress show` opens the store without its lock while a game may hold it: it reads
    // the game's saves but must not fold the game's journal into the file or touch the
    // stamp that binds the journal to the file, or a game killed later could lose them.
    TempDir dir;
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        auto p = Prefs::openFile(dir.path());
        p->setInt("coins", 5);
        char c = 0;
        if (!p->save() || write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(1);
        p->setInt("coins", 9);
        if (!p->save()) _exit(1);
        _exit(0);  // killed: no close
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    const std::string fileBefore = test::readBytes(dir / "prefs.sqlite");
    const std::string stampBefore = test::readBytes(dir / "prefs.sqlite-run");
    {
        Prefs& look = Prefs::open(dir.path(), false);
        EXPECT_EQ(look.getInt("coins"), 5);
        Prefs::close();
    }
    EXPECT_EQ(test::readBytes(dir / "prefs.sqlite"), fileBefore);
    EXPECT_EQ(test::readBytes(dir / "prefs.sqlite-run"), stampBefore);
    EXPECT_FALSE(stampBefore.empty());
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Prefs::openFile(dir.path())->getInt("coins"), 9);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

}  // namespace
}  // namespace puff
