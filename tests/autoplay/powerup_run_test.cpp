// The power-up offer in the executable's bot runs: it opens only on the levels chosen in
// tools/levels.json (free on level 3), the bot takes the free charge and declines a paid offer
// while no advertisement is ready, the charges' blasts are traced, and after the run the
// stored power-up is none again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/command.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Runs the executable and gives its exit code; stdout goes to `out`.
int run(const std::string& args, std::string* out = nullptr) {
    const puff::test::CommandResult r =
        puff::test::runCommand("'" + std::string(PUFFSHOT_EXECUTABLE) + "' " + args + " 2>>/dev/null");
    if (out) *out += r.out;
    return r.code;
}

class PowerUpRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("puffshot-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<json> play(const std::string& args) {
        const fs::path trace = dir / "trace.jsonl";
        EXPECT_EQ(run("--headless --autoplay --seed 1 --data-dir '" + dir.string() + "' --trace '" + trace.string() +
                      "' " + args),
                  0)
            << args;
        std::vector<json> lines;
        std::ifstream in(trace);
        for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
        return lines;
    }
    int storedPowerUp() {
        std::string out;
        EXPECT_EQ(run("progress show --data-dir '" + dir.string() + "'", &out), 0);
        return json::parse(out).value("powerUp", 0);
    }

    fs::path dir;
};

TEST_F(PowerUpRun, OffersOnlyOnTheChosenLevelsAndDeclinesWithoutAnAdvertisement) {
    const auto trace = play("--levels 6 --ads none");
    std::vector<std::pair<int, bool>> offers;
    int declined = 0;
    for (const json& e : trace) {
        if (e["event"] == "powerUpOffered") offers.emplace_back(e["level"].get<int>(), e["free"].get<bool>());
        if (e["event"] == "powerUpDeclined") {
            ++declined;
            EXPECT_EQ(e["level"], 6);
        }
        if (e["event"] == "throw" && e["level"] == 6) {
            EXPECT_FALSE(e.contains("powerUp")) << "declined: syringes";
        }
        if (e["event"] == "powerUpGranted") {
            EXPECT_EQ(e["level"], 3) << "only the free one is granted";
        }
    }
    EXPECT_EQ(offers, (std::vector<std::pair<int, bool>>{{3, true}, {6, false}}));
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(storedPowerUp(), -10);
}

TEST_F(PowerUpRun, TheFreeChargeIsThrownItsBlastsTracedAndClearedAfterTheRun) {
    const auto trace = play("--level 3 --levels 1 --ads ready");
    int granted = -1, start = -1, blasts = 0, reached = 0, charges = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const json& e = trace[i];
        if (e["event"] == "powerUpGranted") {
            granted = static_cast<int>(i);
            EXPECT_EQ(e["kind"], "tnt") << "the free screen's fixed power-up";
        }
        if (e["event"] == "levelStart" && start < 0) start = static_cast<int>(i);
        // Every third throw readies the hand's special syringe; the others are the charge.
        if (e["event"] == "throw" && e.contains("powerUp")) {
            EXPECT_EQ(e["powerUp"], "tnt");
            ++charges;
        }
        if (e["event"] == "blast") {
            ++blasts;
            EXPECT_EQ(e["kind"], "tnt");
            EXPECT_LE(e["enemies"].get<int>(), e["parts"].get<int>()) << "an enemy counts once";
            reached += e["enemies"].get<int>();
        }
    }
    ASSERT_GE(granted, 0);
    EXPECT_LT(granted, start) << "granted before the ride starts";
    EXPECT_GT(charges, 0);
    EXPECT_GT(blasts, 0);
    EXPECT_GT(reached, 0) << "the bot's charges reach enemies";
    EXPECT_EQ(storedPowerUp(), -10) << "a power-up serves one run";
}

}  // namespace
