// Replays: a recorded run plays back to the same level lines and state hash (from a fresh
// progress and from a stored one); replays of another format, other assets or with a broken
// line are refused with one line naming the file (and the line); the golden runs under
// tests/golden play back to what they recorded.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/source_dir.h"
#include "tests/support/command.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    std::string out;  // stdout, or stderr when asked for
};

// Runs the executable; `errors` keeps stderr instead of stdout.
Outcome play(const std::string& args, bool errors = false) {
    const std::string exe = "'" + std::string(PUFFSHOT_EXECUTABLE) + "' " + args;
    const puff::test::CommandResult r =
        puff::test::runCommand(errors ? exe + " 2>&1 >/dev/null" : exe + " 2>>/dev/null");
    return {r.code, r.out};
}

std::vector<std::string> lines(const std::string& text) { return puff::test::nonEmptyLines(text); }

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// The lines a replay file ends with: "result ..." and "hash ...".
std::vector<std::string> recordedEnd(const std::string& replay, std::string& hash) {
    std::vector<std::string> results;
    for (const std::string& l : lines(replay)) {
        if (l.rfind("result ", 0) == 0) results.push_back(l.substr(7));
        if (l.rfind("hash ", 0) == 0) hash = l.substr(5);
    }
    return results;
}

class Replays : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("puffshot-replay-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(Replays, RecordedBotRunReplaysToTheSameLinesAndHash) {
    // Level 2 on a progress that already holds level 1's win and coins: the replay starts
    // from the stored progress the recording started from, not from a fresh one.
    const std::string data = path("data");
    ASSERT_EQ(play("--headless --autoplay --levels 1 --seed 4 --log-level off --data-dir " + data).code, 0);
    const Outcome recorded = play("--headless --autoplay --levels 1 --seed 4 --log-level off --data-dir " + data +
                                  " --record " + path("run.replay"));
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    const auto rec = lines(recorded.out);
    ASSERT_EQ(rec.size(), 2u) << recorded.out;
    EXPECT_EQ(rec[0].rfind("level 2 won ", 0), 0u) << rec[0];
    ASSERT_NE(rec[1].find(" hash="), std::string::npos) << rec[1];

    const std::string file = readFile(path("run.replay"));
    EXPECT_NE(file.find("\npref "), std::string::npos) << "the stored progress is in the header";
    EXPECT_NE(file.find(" down 0 "), std::string::npos) << "the bot's presses are recorded";

    const std::string before = play("progress show --data-dir " + data).out;
    const Outcome replayed = play("--replay " + path("run.replay") + " --log-level off");
    EXPECT_EQ(replayed.code, 0);
    EXPECT_EQ(lines(replayed.out), rec);
    // The player's progress was left alone (else it would stand at level 3 now): the replay
    // played on a scratch copy.
    EXPECT_EQ(play("progress show --data-dir " + data).out, before);
    EXPECT_NE(before.find("\"level\":2"), std::string::npos) << before;
}

TEST_F(Replays, AlteredEventsEndInAnotherStateAndFail) {
    ASSERT_EQ(play("--headless --autoplay --levels 1 --seed 1 --log-level off --data-dir " + path("d") + " --record " +
                   path("run.replay"))
                  .code,
              0);
    // The same presses one frame later start the ride a frame later: another end state.
    std::string text = readFile(path("run.replay"));
    std::string shifted;
    bool inEvents = false;
    for (const std::string& l : lines(text)) {
        if (inEvents && !l.empty() && std::isdigit(static_cast<unsigned char>(l[0]))) {
            const auto sp = l.find(' ');
            shifted += std::to_string(std::stol(l.substr(0, sp)) + 1) + l.substr(sp) + "\n";
            continue;
        }
        inEvents = inEvents || l == "events";
        shifted += l + "\n";
    }
    writeFile(path("shifted.replay"), shifted);
    const Outcome r = play("--replay " + path("shifted.replay") + " --log-level off", true);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("the replay ended in state "), std::string::npos) << r.out;
}

TEST_F(Replays, RefusedWithOneLine) {
    ASSERT_EQ(play("--headless --autoplay --levels 1 --seed 1 --log-level off --data-dir " + path("d") + " --record " +
                   path("good.replay"))
                  .code,
              0);
    const std::string good = readFile(path("good.replay"));
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const auto assetsLine =
        good.substr(good.find("assets "), good.find('\n', good.find("assets ")) - good.find("assets "));
    const auto eventsAt = good.find("\nevents\n") + 8;
    const int firstEventLine = static_cast<int>(std::count(good.begin(), good.begin() + eventsAt, '\n')) + 1;
    struct Case {
        const char* name;
        std::string text;
        std::string expect;
    } cases[] = {
        {"format", replace("puffshot-replay 1", "puffshot-replay 2"), "replay format 2, this game plays format 1"},
        {"assets", replace(assetsLine, "assets 0123456789abcdef"),
         "recorded on other assets (content hash 0123456789abcdef"},
        {"not a replay", "{\"frame\":1}\n", "not a replay"},
        {"event", good.substr(0, eventsAt) + "37 down zero 1 2\n" + good.substr(eventsAt),
         ":" + std::to_string(firstEventLine) + ": expected \"<frame> <kind> <id> <x> <y>\""},
        {"kind", good.substr(0, eventsAt) + "37 wiggle 0 1 2\n" + good.substr(eventsAt),
         ":" + std::to_string(firstEventLine) + ": unknown event kind 'wiggle'"},
        {"header", replace("ads ready", "ads sometimes"), ":7: malformed ads line"},
        {"no end of header", good.substr(0, good.find("events\n")), "the header never ends"},
    };
    for (const Case& c : cases) {
        writeFile(path("bad.replay"), c.text);
        const Outcome r = play("--replay " + path("bad.replay") + " --log-level off", true);
        EXPECT_EQ(r.code, 1) << c.name;
        const auto out = lines(r.out);
        ASSERT_EQ(out.size(), 1u) << c.name << ": " << r.out;
        EXPECT_NE(out[0].find(path("bad.replay")), std::string::npos) << c.name << ": " << out[0];
        EXPECT_NE(out[0].find(c.expect), std::string::npos) << c.name << ": " << out[0];
    }
    // Flags that would change how the recorded run started.
    for (const char* flag : {"--seed 3", "--autoplay", "--data-dir x", "--ads none"}) {
        const Outcome r = play("--replay " + path("good.replay") + " " + flag, true);
        EXPECT_EQ(r.code, 2) << flag;
        EXPECT_NE(r.out.find("drop --"), std::string::npos) << flag << ": " << r.out;
    }
}

// Every golden run replays to its recorded level lines and final hash.
TEST(GoldenRuns, ReplayToWhatTheyRecorded) {
    const fs::path golden = fs::path(PUFF_SOURCE_DIR) / "tests" / "golden";
    std::ifstream list(golden / "runs.txt");
    ASSERT_TRUE(list) << golden / "runs.txt";
    int runs = 0;
    for (std::string line; std::getline(list, line);) {
        std::istringstream ss(line);
        std::string name;
        if (!(ss >> name) || name[0] == '#') continue;
        ++runs;
        const fs::path file = golden / (name + ".replay");
        ASSERT_TRUE(fs::exists(file)) << file << " is missing: run tools/golden/rerecord " << name;
        std::string hash;
        const auto results = recordedEnd(readFile(file), hash);
        ASSERT_FALSE(results.empty()) << file;
        const std::string args = "--replay '" + file.string() + "' --log-level off";
        const Outcome r = play(args);
        const auto out = lines(r.out);
        // A refused replay (other assets after a change under assets/) says why on stderr.
        ASSERT_EQ(out.size(), results.size() + 1) << name << ":\n" << r.out << play(args, true).out;
        for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(out[i], results[i]) << name;
        EXPECT_NE(out.back().find(" hash=" + hash), std::string::npos)
            << name << ": " << out.back()
            << "\n(a change that alters play on purpose re-records with tools/golden/rerecord; say why in the commit)";
        EXPECT_EQ(r.code, 0) << name;
    }
    EXPECT_GE(runs, 3);
}

}  // namespace
