// The play trace of level 1 in the real game scene, played by the bot: a won level holds
// its events in play order, and a lost one holds the blows, the loss and then either the
// revive (an advertisement is ready) or the level starting again (none is).
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/shooting/ThrowAccuracy.h"
#include "platform/core/trace.h"
#include "tests/autoplay/level_one_game.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// What an enemy, a syringe or the player does, as against what the run controller, the
// coins and the advertisements do around it.
const std::set<std::string> kPlayEvents{"arenaReached", "arenaCleared", "throw",    "hit",
                                        "partBurst",    "enemyKilled",  "playerHit"};

std::vector<json> readLines(const fs::path& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
    return out;
}

// Index of the first line from `from` on with that event (and that field value), -1 if none.
int find(const std::vector<json>& t, const std::string& event, std::size_t from = 0, const char* key = nullptr,
         const json& value = {}) {
    for (std::size_t i = from; i < t.size(); ++i)
        if (t[i]["event"] == event && (!key || t[i][key] == value)) return static_cast<int>(i);
    return -1;
}

// Index of the first line that is not set up by the level's load (colour scheme, hints).
int firstPlay(const std::vector<json>& t) {
    const std::set<std::string> load{"colourScheme", "hintShown"};
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!load.count(t[i]["event"])) return static_cast<int>(i);
    return -1;
}

int count(const std::vector<json>& t, const std::string& event) {
    int n = 0;
    for (const json& e : t) n += e["event"] == event ? 1 : 0;
    return n;
}

class PlayTrace : public TracedLevelOneGame {
protected:
    std::vector<json> trace() const { return readLines(tracePath()); }

    // Every line: the four stamps first, frames and game time never going back.
    static void expectStamped(const std::vector<json>& t) {
        long frame = -1;
        double time = -1;
        for (const json& e : t) {
            SCOPED_TRACE(e.dump());
            ASSERT_GE(e.size(), 4u);
            auto it = e.begin();
            EXPECT_EQ((it++).key(), "frame");
            EXPECT_EQ((it++).key(), "time");
            EXPECT_EQ((it++).key(), "level");
            EXPECT_EQ((it++).key(), "event");
            EXPECT_GE(e["frame"].get<long>(), frame);
            EXPECT_GE(e["time"].get<double>(), time);
            frame = e["frame"];
            time = e["time"];
        }
    }
};

TEST_F(PlayTrace, AWonLevelHoldsItsEventsInPlayOrder) {
    start(puff::AdsPolicy::Ready, true);
    playUntil([&] { return !watch->results().empty(); }, "a result");
    ASSERT_TRUE(watch->results()[0].won);
    // On through the win panel's payout and its advertisement to the next level's load.
    playUntil([&] { return watch->loadsSinceResult() > 0; }, "the next level");
    const std::vector<json> t = trace();
    ASSERT_FALSE(t.empty());
    expectStamped(t);
    for (const json& e : t) EXPECT_EQ(e["level"], 1) << e.dump();

    for (const char* event : {"levelStart", "arenaReached", "arenaCleared", "throw", "hit", "partBurst", "enemyKilled",
                              "levelWon", "coinsCredited", "adShown"})
        EXPECT_GT(count(t, event), 0) << "no " << event;
    // Before the run only what the level's load sets up: its look and its hints.
    EXPECT_EQ(t[static_cast<std::size_t>(firstPlay(t))]["event"], "levelStart");
    EXPECT_EQ(count(t, "levelStart"), 1);
    EXPECT_EQ(count(t, "playerHit"), 0) << "the bot clears level 1 before anyone reaches it";

    // Each arena is cleared once, after it was reached, and the next is reached after that.
    for (int i = 0, cleared; (cleared = find(t, "arenaCleared", 0, "arena", i)) >= 0; ++i) {
        SCOPED_TRACE("arena " + std::to_string(i));
        const int reached = find(t, "arenaReached", 0, "arena", i);
        ASSERT_GE(reached, 0);
        EXPECT_LT(reached, cleared);
        EXPECT_EQ(find(t, "arenaCleared", cleared + 1, "arena", i), -1);
        if (const int next = find(t, "arenaReached", 0, "arena", i + 1); next >= 0) {
            EXPECT_GT(next, cleared);
        }
    }
    // The last kill at an arena clears it: no kill comes between a clear and the next arrival.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i]["event"] != "arenaCleared") continue;
        for (std::size_t j = i + 1; j < t.size() && t[j]["event"] != "arenaReached"; ++j) {
            EXPECT_NE(t[j]["event"], "enemyKilled") << t[j].dump() << " after " << t[i].dump();
        }
    }
    EXPECT_LT(find(t, "throw"), find(t, "hit"));
    // A part bursts after a hit on it, or with another part of the same enemy (a linked one).
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i]["event"] != "partBurst") continue;
        bool explained = false;
        for (std::size_t j = 0; j < i && !explained; ++j)
            // Only hits and bursts have an enemy and a part: test the event before reading them.
            explained =
                (t[j]["event"] == "hit" && t[j]["enemy"] == t[i]["enemy"] && t[j]["part"] == t[i]["part"]) ||
                (t[j]["event"] == "partBurst" && t[j]["enemy"] == t[i]["enemy"] && t[j]["frame"] == t[i]["frame"]);
        EXPECT_TRUE(explained) << t[i].dump();
    }
    // Every kill comes with a burst of that kind of enemy and pays what the run counted.
    int coins = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i]["event"] != "enemyKilled") continue;
        EXPECT_GT(t[i]["coins"].get<int>(), 0);
        coins += t[i]["coins"].get<int>();
        const int burst = find(t, "partBurst", 0, "enemy", t[i]["enemy"]);
        EXPECT_TRUE(burst >= 0 && burst < static_cast<int>(i)) << t[i].dump();
    }
    EXPECT_EQ(count(t, "enemyKilled"), watch->results()[0].kills);
    EXPECT_EQ(coins, watch->results()[0].coins);

    // Only an arena's last kill plays slowed: one slowMotion at the frame of each arena's
    // last enemyKilled (the one just before its clear), none after other kills.
    int slowed = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i]["event"] != "slowMotion") continue;
        ++slowed;
        ASSERT_GT(i, 0u);
        EXPECT_EQ(t[i - 1]["event"], "enemyKilled") << t[i].dump();
        EXPECT_EQ(t[i - 1]["frame"], t[i]["frame"]);
        EXPECT_LT(t[i]["scale"].get<double>(), 1.0);
        const int next = find(t, "enemyKilled", i);
        const int cleared = find(t, "arenaCleared", i);
        EXPECT_TRUE(cleared >= 0 && (next < 0 || cleared < next)) << "a kill after the last one";
    }
    EXPECT_EQ(slowed, 1) << "level 1 has one arena of enemies";
    // The win panel's stars are the run's accuracy: every throw counted, hits at most that.
    const int stars = find(t, "winStars");
    ASSERT_GE(stars, 0);
    EXPECT_EQ(t[stars]["throws"].get<int>(), count(t, "throw"));
    EXPECT_LE(t[stars]["hits"].get<int>(), t[stars]["throws"].get<int>());
    EXPECT_GE(t[stars]["hits"].get<int>(), count(t, "hit"));
    EXPECT_EQ(t[stars]["stars"].get<int>(),
              ThrowAccuracy::Stars(t[stars]["throws"].get<int>(), t[stars]["hits"].get<int>()));

    // The win ends the play: after it only the payout and the advertisements.
    const int won = find(t, "levelWon");
    EXPECT_EQ(count(t, "levelWon"), 1);
    for (std::size_t i = won; i < t.size(); ++i) EXPECT_EQ(kPlayEvents.count(t[i]["event"]), 0u) << t[i].dump();
    // The payout: each credit adds its amount, the last balance is the stored one.
    int balance = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i]["event"] != "coinsCredited") continue;
        EXPECT_GT(static_cast<int>(i), won);
        EXPECT_EQ(t[i]["balance"].get<int>(), balance + t[i]["amount"].get<int>()) << t[i].dump();
        balance = t[i]["balance"];
    }
    EXPECT_EQ(balance, GamePrefs::GetCoins());
    EXPECT_EQ(balance, coins);

    // Advertisements: each one the analytics log recorded, at the same frame with the same
    // placement and result.
    std::vector<json> shown, logged;
    for (const json& e : t)
        if (e["event"] == "adShown")
            shown.push_back(
                {{"frame", e["frame"]}, {"kind", e["kind"]}, {"placement", e["placement"]}, {"result", e["result"]}});
    for (const json& e : readLines(dir / "analytics.jsonl"))
        if (e["kind"] == "interstitial" || e["kind"] == "rewarded")
            logged.push_back(
                {{"frame", e["frame"]}, {"kind", e["kind"]}, {"placement", e["placement"]}, {"result", e["result"]}});
    EXPECT_EQ(shown, logged);
    EXPECT_GE(find(t, "adShown", won, "placement", "FinishWin"), 0) << "continue on the win panel shows one";
}

TEST_F(PlayTrace, ALostLevelHoldsTheBlowsTheLossAndTheReviveAfterTheAdvertisement) {
    start(puff::AdsPolicy::Ready, false);  // the bot holds its fire: the enemies win
    playUntil([&] { return !watch->results().empty(); }, "a result");
    const std::vector<json> t = trace();
    expectStamped(t);
    for (const json& e : t) EXPECT_EQ(e["level"], 1) << e.dump();

    const int lost = find(t, "levelLost");
    ASSERT_GE(lost, 0);
    EXPECT_EQ(count(t, "levelLost"), 1);
    // The blows take the health down until the last one leaves none, and the loss follows.
    double health = 1e9;
    int blows = 0, lastBlow = -1;
    for (int i = 0; i < lost; ++i) {
        if (t[i]["event"] != "playerHit") continue;
        EXPECT_LT(t[i]["health"].get<double>(), health) << t[i].dump();
        health = t[i]["health"];
        ++blows;
        lastBlow = i;
    }
    EXPECT_GE(blows, 2);
    EXPECT_LE(health, 0);
    EXPECT_EQ(lastBlow, lost - 1) << "the blow that kills comes just before the loss";
    // Then the rewarded advertisement, the revive, the arena the player fell at cleared, the win.
    const int ad = find(t, "adShown", lost, "placement", "Revive");
    ASSERT_GT(ad, lost);
    EXPECT_EQ(t[ad]["kind"], "rewarded");
    EXPECT_EQ(t[ad]["result"], "watched");
    const int revive = find(t, "revive");
    EXPECT_GT(revive, ad);
    int fellAt = -1;
    for (int i = 0; i < lost; ++i)
        if (t[i]["event"] == "arenaReached") fellAt = t[i]["arena"];
    EXPECT_GT(find(t, "arenaCleared", revive, "arena", fellAt), revive);
    EXPECT_GT(find(t, "levelWon"), revive);
    EXPECT_EQ(count(t, "playerHit"), blows) << "the arena's enemies stop on the revive";
}

TEST_F(PlayTrace, ALostLevelWithoutARevivePlaysAgainFromItsStart) {
    start(puff::AdsPolicy::None, false);
    playUntil([&] { return !watch->results().empty(); }, "a result");
    ASSERT_FALSE(watch->results()[0].won);
    playUntil([&] { return count(trace(), "levelStart") == 2; }, "the level starting again");
    const std::vector<json> t = trace();
    expectStamped(t);
    for (const json& e : t) EXPECT_EQ(e["level"], 1) << e.dump();
    const int lost = find(t, "levelLost");
    ASSERT_GE(lost, 0);
    EXPECT_EQ(count(t, "revive"), 0);
    const int ad = find(t, "adShown", lost, "placement", "FinishLose");
    ASSERT_GT(ad, lost) << "restarting shows an interstitial, or tries to";
    EXPECT_EQ(t[ad]["result"], "none");
    EXPECT_GT(find(t, "levelStart", static_cast<std::size_t>(find(t, "levelStart")) + 1), ad);
}

}  // namespace
