// The executable on hostile or unlucky input: one game per data directory, flags out of
// range, a level number at the top of the int range, data that cannot be loaded, outputs
// that cannot be written, and a save that fails at exit. Every case checks the exit code and
// the one line that explains it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "app/setup.h"
#include "platform/core/source_dir.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_error.h"
#include "tests/support/command.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    std::string out;  // stdout and stderr together
};

Outcome run(const std::string& args, const std::string& env = {}) {
    const puff::test::CommandResult r =
        puff::test::runCommand(env + " '" + std::string(PUFFSHOT_EXECUTABLE) + "' " + args + " 2>&1");
    return {r.code, r.out};
}

// Lines starting with "puffshot: " (the app's own errors).
std::vector<std::string> errorLines(const std::string& out) {
    std::vector<std::string> v;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind("puffshot: ", 0) == 0) v.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return v;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "puff-cli-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string data() const { return (dir / "data").string(); }
    fs::path dir;
};

TEST_F(Cli, ASecondGameOrAResetIsRefusedWhileAGameHoldsTheDataDirectory) {
    fs::create_directories(data());
    {
        puff::DataDirLock running(data());  // a game is playing on it
        for (const std::string& args :
             {"--headless --frames 5 --data-dir " + data(), "progress reset --yes --data-dir " + data()}) {
            const Outcome r = run(args);
            EXPECT_EQ(r.code, 1) << args << "\n" << r.out;
            const auto lines = errorLines(r.out);
            ASSERT_EQ(lines.size(), 1u) << r.out;
            EXPECT_EQ(lines[0], "puffshot: data directory " + data() + " is in use by another puffshot (pid " +
                                    std::to_string(::getpid()) + ")");
            EXPECT_EQ(r.out.find("cleared"), std::string::npos) << r.out;
        }
        // Looking is allowed.
        EXPECT_EQ(run("progress show --data-dir " + data()).code, 0);
    }
    const Outcome reset = run("progress reset --yes --data-dir " + data());
    EXPECT_EQ(reset.code, 0) << reset.out;
}

TEST_F(Cli, AKilledGameLeavesNoLockBehind) {
    fs::create_directories(data());
    const pid_t pid = fork();
    if (pid == 0) {
        puff::DataDirLock held(data());
        ::raise(SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_NO_THROW(puff::DataDirLock again(data()));
}

TEST_F(Cli, TwoGamesStartingTogetherOnAnEmptyDirectory) {
    // One plays; the other either plays after it or is refused with the one line, never a
    // half-made store or another error.
    for (int round = 0; round < 4; ++round) {
        const std::string d = (dir / ("empty" + std::to_string(round))).string();
        const std::string args = "--headless --frames 30 --data-dir " + d;
        auto a = std::async(std::launch::async, [&] { return run(args); });
        auto b = std::async(std::launch::async, [&] { return run(args); });
        const Outcome ra = a.get(), rb = b.get();
        int played = 0;
        for (const Outcome* r : {&ra, &rb}) {
            if (r->code == 0) {
                ++played;
                continue;
            }
            EXPECT_EQ(r->code, 1) << r->out;
            const auto lines = errorLines(r->out);
            ASSERT_EQ(lines.size(), 1u) << r->out;
            EXPECT_NE(lines[0].find("is in use by another puffshot"), std::string::npos) << lines[0];
        }
        EXPECT_GE(played, 1) << ra.out << rb.out;
    }
}

TEST_F(Cli, FlagsOutOfRangeAreRefusedInOneShortLine) {
    for (const char* args : {"--levels 1e400", "--levels 99999999999", "--level 0", "--level -5", "--frames 2147483648",
                             "--seed -1", "--seed 18446744073709551616", "--seed 12abc"}) {
        const Outcome r = run(std::string("--headless ") + args + " --data-dir " + data());
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        const auto lines = errorLines(r.out);
        ASSERT_EQ(lines.size(), 1u) << r.out;
        EXPECT_LT(lines[0].size(), 120u) << lines[0];
        EXPECT_NE(lines[0].find("not a whole number"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(run("--headless --frames 1 --seed 18446744073709551615 --data-dir " + data()).code, 0);
}

TEST_F(Cli, TheLastLevelNumberPlaysAndWins) {
    const Outcome r = run("--headless --autoplay --levels 2 --level 2147483647 --seed 1 --data-dir " + data());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("summary levels=2 won=2 lost=0"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("level -"), std::string::npos) << r.out;
}

TEST_F(Cli, ALevelThatCannotLoadIsAnErrorNotALoss) {
    // The shipped assets, with level 1 broken.
    const fs::path assets = dir / "assets";
    const fs::path shipped = fs::path(PUFF_SOURCE_DIR) / "assets";
    fs::create_directories(assets / "levels");
    for (auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "levels") fs::create_symlink(e.path(), assets / e.path().filename());
    for (auto& e : fs::directory_iterator(shipped / "levels"))
        if (e.path().filename() != "Level1.json") fs::create_symlink(e.path(), assets / "levels" / e.path().filename());
    std::ofstream(assets / "levels" / "Level1.json") << R"({"name": "Level", "position": [0, 1e400, 0]})";

    const Outcome r =
        run("--headless --autoplay --levels 1 --data-dir " + data(), "PUFFSHOT_ASSETS=" + assets.string());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(r.out.find("level 1 lost"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Level1 failed to load"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Level1.json: at /position/1: number overflow"), std::string::npos) << r.out;

    // validate says the same, and also refuses a folder standing where a level should be.
    fs::create_directories(dir / "levels" / "Level3.json");
    std::ofstream(dir / "levels" / "Level1.json") << R"({"name": "Level", "position": [0, 1e400, 0]})";
    const Outcome v = run("validate " + (dir / "levels").string());
    EXPECT_EQ(v.code, 1) << v.out;
    EXPECT_NE(v.out.find("Level3.json: is a folder"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("validated 2 files: 0 good, 2 refused"), std::string::npos) << v.out;
}

TEST_F(Cli, AnOutputThatCannotBeWrittenFailsTheRun) {
    const Outcome trace = run("--headless --autoplay --levels 1 --trace /dev/full --data-dir " + data());
    EXPECT_EQ(trace.code, 1) << trace.out;
    EXPECT_NE(trace.out.find("puffshot: the play trace /dev/full could not be written"), std::string::npos)
        << trace.out;

    // The GL driver's one-time allocations read as leaks under LeakSanitizer (see
    // tests/render/gl_driver_leaks.cpp); the executable has no suppressions of its own.
    const Outcome shot = run("--autoplay --screenshot /dev/full --frames 3 --data-dir " + data(),
                             "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0");
    if (shot.out.find("no display") != std::string::npos || shot.out.find("cannot open") != std::string::npos)
        GTEST_SKIP() << "no offscreen video driver: " << shot.out;
    EXPECT_EQ(shot.code, 1) << shot.out;
    EXPECT_EQ(shot.out.find("wrote"), std::string::npos) << shot.out;
    EXPECT_NE(shot.out.find("/dev/full: cannot write the PNG"), std::string::npos) << shot.out;
}

TEST_F(Cli, ARunWhoseProgressCouldNotBeSavedSaysSoAndFails) {
    // The disk fills up during the run: the last save at exit fails.
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        std::fclose(stderr);  // the message goes to a closed stream; the exit code is what counts
        puff::Prefs::open(data());
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        const rlimit full{64 * 1024, lim.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        puff::Prefs::instance().setString("big", std::string(200 * 1024, 'x'));
        const int failed = puffapp::closeProgress(0);
        puff::Prefs::open(data());
        puff::Prefs::instance().setInt("small", 1);
        const int saved = puffapp::closeProgress(0);
        _exit(failed == 1 && saved == 0 && puffapp::closeProgress(3) == 3 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
