// The bot's skill (--bot-skill): a human's aim error and reaction time drawn from the run's
// seed. Full skill changes nothing; a lower skill misses more; a bad value is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/autoplay_skill.h"
#include "tests/support/command.h"

namespace fs = std::filesystem;
using puff::Vec2;
using puffapp::BotSkill;

namespace {

// The tests rely on the meant point lying exactly on the vertical middle of this screen, x = 360
// of 720.
const Vec2 kScreen{720, 1280};
const Vec2 kMeant{360, 700};

// Mean distance of 400 aimed points from the meant one.
double meanError(double skill, std::uint64_t seed) {
    // A fresh BotSkill for each call starts the draws from the seed again, so results for
    // different skills differ by skill and not by how far the sequence has run.
    BotSkill s(skill, seed);
    double sum = 0;
    for (int i = 0; i < 400; ++i) sum += glm::length(s.aim(kMeant, kScreen, [](Vec2) { return true; }) - kMeant);
    return sum / 400;
}

}  // namespace

TEST(BotSkill, FullSkillAimsTrueAtOnceAndLowerSkillSpreadsWiderAndWaitsLonger) {
    BotSkill full(1.0, 7);
    // Compared exactly, with no tolerance: full skill must return the very point it was given.
    EXPECT_EQ(full.aim(kMeant, kScreen, [](Vec2) { return true; }), kMeant);
    EXPECT_EQ(full.reaction(), 0.0);
    EXPECT_EQ(full.pause(), 0.0);

    const double e0 = meanError(0.0, 7), e5 = meanError(0.5, 7), e9 = meanError(0.9, 7);
    EXPECT_GT(e0, e5);
    EXPECT_GT(e5, e9);
    // The spread scales with the screen's width, not its height. For 400 normal draws the mean
    // distance has a standard error of about 2.6 percent, so the 15 percent tolerance leaves ample
    // room for another seed.
    EXPECT_GT(e9, 0.0);
    // A normal spread: the mean distance is sigma * sqrt(pi / 2).
    EXPECT_NEAR(e0, BotSkill::kAimSpreadAtZero * kScreen.x * std::sqrt(3.14159265 / 2), 0.15 * e0);

    BotSkill casual(0.3, 7), other(0.3, 7);
    for (int i = 0; i < 20; ++i) {
        const double r = casual.reaction();
        EXPECT_EQ(r, other.reaction()) << "the same seed draws the same delays";
        // The delay range shrinks linearly with skill: 0.3 leaves 1 - 0.3 = 0.7 of both bounds.
        // The 1e-9 only absorbs rounding.
        EXPECT_GE(r, 0.7 * BotSkill::kReactionAtZero[0] - 1e-9);
        EXPECT_LE(r, 0.7 * BotSkill::kReactionAtZero[1] + 1e-9);
    }
    EXPECT_NE(meanError(0.3, 1), meanError(0.3, 2)) << "another seed, other draws";

    // A point under a widget or off the screen is drawn again; failing that the meant point.
    BotSkill shaky(0.0, 3);
    for (int i = 0; i < 50; ++i) {
        // The callback refuses the meant point too, as 360 < 360 is false, so getting kMeant back
        // can only be the fallback after refused draws.
        const Vec2 p = shaky.aim(kMeant, kScreen, [](Vec2 q) { return q.x < 360; });
        EXPECT_TRUE(p.x < 360 || p == kMeant);
        // This callback accepts everything, so keeping 6 pixels from the left and top edges is up
        // to aim itself. So near the corner, many wide draws land off the screen.
        const Vec2 edge = shaky.aim({8, 8}, kScreen, [](Vec2) { return true; });
        EXPECT_TRUE(edge == Vec2(8, 8) || (edge.x >= 6 && edge.y >= 6));
    }
}

// ---------------------------------------------------------------- the executable

namespace {

class BotSkillRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("puffshot-skill-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Played {
        int code = -1;
        std::string summary;  // the last line
        int misses = 0;       // throws that stuck in nothing that counts
    };
    // Level 3 (two arenas and a finish target) played by the bot; `flags` are added.
    Played play(const std::string& name, const std::string& flags) {
        // The name picks both the data folder and the trace, so runs within one test need
        // different names to start from fresh progress.
        const fs::path data = dir / name, trace = dir / (name + ".jsonl");
        const auto r = puff::test::runCommand("'" + std::string(PUFFSHOT_EXECUTABLE) +
                                              "' --headless --autoplay --level 3 --levels 1 --ads none --seed 2 " +
                                              flags + " --data-dir '" + data.string() + "' --trace '" + trace.string() +
                                              "' --log-level off 2>/dev/null");
        Played p;
        p.code = r.code;
        const auto lines = puff::test::nonEmptyLines(r.out);
        if (!lines.empty()) p.summary = lines.back();
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            const auto e = nlohmann::json::parse(line);
            const std::string ev = e["event"];
            // Each throw counts as a miss until a later event takes it back; the finish target
            // reports its syringes in one sum. Twelve throws, seven hits, one prop hit and a
            // finish filled with three leave 12 - 7 - 1 - 3 = 1.
            if (ev == "throw") ++p.misses;
            if (ev == "hit" || ev == "propHit") --p.misses;
            if (ev == "finishFilled") p.misses -= e["syringes"].get<int>();
        }
        return p;
    }
    fs::path dir;
};

}  // namespace

TEST_F(BotSkillRun, FullSkillPlaysAsBeforeAndALowSkillMissesMoreTheSameWayEveryTime) {
    const Played plain = play("plain", ""), full = play("full", "--bot-skill 1");
    ASSERT_EQ(plain.code, 0) << plain.summary;
    // The summary line ends with the state hash, so equal text also means an equal end state, not
    // just equal totals.
    EXPECT_EQ(full.summary, plain.summary) << "skill 1 is the bot as it was";
    const Played low = play("low", "--bot-skill 0.2"), again = play("again", "--bot-skill 0.2");
    EXPECT_EQ(low.summary, again.summary) << "the same seed and skill play the same run";
    EXPECT_NE(low.summary, plain.summary);
    EXPECT_GT(low.misses, full.misses + 2) << "a shaky hand misses more";
}

TEST_F(BotSkillRun, ABadSkillIsRefusedWithOneLineNamingTheFlag) {
    // The last case has a valid value but lacks --autoplay, and is refused as well. Comparisons
    // with nan are false, so a plain test for being below 0 or above 1 would let it through.
    for (const char* bad : {"--autoplay --bot-skill 1.5", "--autoplay --bot-skill -0.1", "--autoplay --bot-skill nan",
                            "--autoplay --bot-skill 0.5x", "--autoplay --bot-skill ''", "--bot-skill 0.5"}) {
        // Here stderr is merged into the output, so the single line counted below covers both
        // streams.
        const auto r = puff::test::runCommand("'" + std::string(PUFFSHOT_EXECUTABLE) + "' --headless " + bad +
                                              " --data-dir '" + (dir / "d").string() + "' 2>&1");
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.out.find("--bot-skill"), std::string::npos) << bad << ": " << r.out;
        EXPECT_EQ(puff::test::nonEmptyLines(r.out).size(), 1u) << r.out;
    }
    EXPECT_FALSE(fs::exists(dir / "d")) << "nothing played, nothing stored";
}
