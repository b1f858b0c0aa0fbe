// The executable's bot run: `puffshot --headless --autoplay --levels N` plays from a fresh
// data directory, prints one line per level and a summary, stores the progress and the coins,
// and logs the levels to analytics.jsonl in order; the same seed plays the same run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/source_dir.h"
#include "tests/support/command.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

struct Outcome {
    int code = -1;
    std::string out;  // stdout
};

// Runs the executable with `args` and the environment settings `env`; stderr is dropped.
Outcome play(const std::string& args, const std::string& env = {}) {
    const puff::test::CommandResult r =
        puff::test::runCommand(env + " '" + std::string(PUFFSHOT_EXECUTABLE) + "' " + args + " 2>>/dev/null");
    return {r.code, r.out};
}

std::vector<std::string> lines(const std::string& text) { return puff::test::nonEmptyLines(text); }

json readJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// The enemies of a level file (template paths), hostages and targets left out.
std::vector<std::string> enemiesOf(int level) {
    const json l =
        readJson(fs::path(PUFF_SOURCE_DIR) / "assets" / "levels" / ("Level" + std::to_string(level) + ".json"));
    std::vector<std::string> out;
    for (auto& c : l["children"])
        if (c.value("name", "").rfind("Arena", 0) == 0)
            for (auto& e : c["children"])
                if (e.value("template", "").rfind("templates/enemies/", 0) == 0) out.push_back(e["template"]);
    return out;
}

int priceOf(const std::string& templatePath) {
    const json t = readJson(fs::path(PUFF_SOURCE_DIR) / "assets" / (templatePath + ".json"));
    for (auto& c : t["components"])
        if (c["type"] == "Enemy") return c["fields"].value("MoneyPrice", 5);
    return 0;
}

class BotRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("puffshot-bot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    json progress(const fs::path& data) {
        Outcome r = play("progress show --data-dir '" + data.string() + "'");
        EXPECT_EQ(r.code, 0) << r.out;
        return json::parse(r.out);
    }
    fs::path dir;
};

// "level <n> <won|lost> time=<s.ss> kills=<k> coins=<c>", read back; false when the line has
// another shape.
struct Line {
    int level = 0, kills = 0, coins = 0;
    std::string result;
    double time = 0;
};
bool parse(const std::string& text, Line& l) {
    char result[16] = {};
    int used = 0;
    if (std::sscanf(text.c_str(), "level %d %15s time=%lf kills=%d coins=%d%n", &l.level, result, &l.time, &l.kills,
                    &l.coins, &used) != 5 ||
        used != static_cast<int>(text.size()))
        return false;
    l.result = result;
    const auto t = text.find("time="), dot = text.find('.', t);
    return dot != std::string::npos && text.find(' ', dot) == dot + 3;  // two decimals
}

TEST_F(BotRun, PlaysTheFirstThreeLevelsAndStoresTheProgress) {
    const fs::path data = dir / "data";
    Outcome r = play("--headless --autoplay --levels 3 --seed 1 --data-dir '" + data.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 4u) << r.out;

    int totalCoins = 0, totalKills = 0, secondCoins = 0;
    for (int n = 1; n <= 3; ++n) {
        Line l;
        ASSERT_TRUE(parse(out[n - 1], l)) << out[n - 1];
        EXPECT_EQ(l.level, n);
        EXPECT_EQ(l.result, "won");
        EXPECT_GT(l.time, 5.0) << "the ride and the fights take game time";
        // Nobody died, so every enemy of the level was killed and paid its price.
        const auto enemies = enemiesOf(n);
        int price = 0;
        for (auto& e : enemies) price += priceOf(e);
        EXPECT_EQ(l.kills, static_cast<int>(enemies.size())) << out[n - 1];
        EXPECT_EQ(l.coins, price) << out[n - 1];
        totalKills += l.kills;
        totalCoins += l.coins;
        if (n == 2) secondCoins = l.coins;
    }
    const std::string summary = "summary levels=3 won=3 lost=0 revives=0 time=";
    ASSERT_EQ(out[3].substr(0, summary.size()), summary) << out[3];
    const std::string tail =
        " kills=" + std::to_string(totalKills) + " coins=" + std::to_string(totalCoins) + " balance=";
    const std::string rest = out[3].substr(out[3].find(" kills="));
    ASSERT_EQ(rest.substr(0, tail.size()), tail) << out[3];
    const int balance = std::atoi(rest.c_str() + tail.size());
    // The state hash ends the line: sixteen hex digits.
    const std::string hash = rest.substr(std::min(rest.size(), rest.find(" hash=") + 6));
    EXPECT_EQ(hash.size(), 16u) << out[3];
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << out[3];

    const json p = progress(data);
    EXPECT_EQ(p["level"], 3) << "three wins advance the stored level three times";
    EXPECT_EQ(p["coins"], balance);
    // The win panel pays each run's coins once; on every second win the bot watches the
    // multiplier's advertisement, which pays level 2's coins two to five times.
    const int extra = balance - (totalCoins - secondCoins);
    ASSERT_GT(secondCoins, 0);
    EXPECT_EQ(extra % secondCoins, 0) << out[3];
    EXPECT_GE(extra / secondCoins, 2) << out[3];
    EXPECT_LE(extra / secondCoins, 5) << out[3];

    // The analytics log: the first level up, then per level: started, level up, complete.
    std::vector<std::string> seq;
    std::ifstream log(data / "analytics.jsonl");
    for (std::string l; std::getline(log, l);) {
        const json e = json::parse(l);
        const std::string k = e["kind"];
        if (k == "levelUp") seq.push_back("up" + std::to_string(e["level"].get<int>()));
        if (k == "missionStarted") seq.push_back("start" + std::to_string(e["mission"].get<int>()));
        if (k == "missionComplete") seq.push_back("done" + std::to_string(e["params"]["missionID"].get<int>()));
        if (k == "missionFailed") seq.push_back("failed");
    }
    const std::vector<std::string> expected{"up1", "start1", "up2",    "done1", "start2",
                                            "up3", "done2",  "start3", "up4",   "done3"};
    EXPECT_EQ(seq, expected);
}

TEST_F(BotRun, TheSameSeedPlaysTheSameRun) {
    Outcome a = play("--headless --autoplay --levels 1 --seed 7 --data-dir '" + (dir / "a").string() + "'");
    Outcome b = play("--headless --autoplay --levels 1 --seed 7 --data-dir '" + (dir / "b").string() + "'");
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
}

TEST_F(BotRun, StartsAtTheLevelAsked) {
    const fs::path data = dir / "data";
    Outcome r = play("--headless --autoplay --level 4 --levels 1 --seed 1 --data-dir '" + data.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto out = lines(r.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].substr(0, 12), "level 4 won ") << out[0];
    EXPECT_EQ(progress(data)["level"], 4);
}

TEST_F(BotRun, NeverTouchesThePlayersOwnProgress) {
    // Without --data-dir the bot plays in a fresh folder of its own under TMPDIR.
    const fs::path home = dir / "home", tmp = dir / "tmp";
    fs::create_directories(home);
    fs::create_directories(tmp);
    const std::string env =
        "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "share").string() + "' TMPDIR='" + tmp.string() + "'";
    Outcome r = play("--headless --autoplay --levels 1 --seed 1", env);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_FALSE(fs::exists(home / "share" / "puffshot" / "prefs.sqlite"));
    int folders = 0;
    for (auto& e : fs::directory_iterator(tmp))
        if (e.path().filename().string().rfind("puffshot-autoplay-", 0) == 0 && fs::exists(e.path() / "prefs.sqlite"))
            ++folders;
    EXPECT_EQ(folders, 1);
}

TEST_F(BotRun, ShopsThroughTheScreenThenThrowsTheSkinItBought) {
    const fs::path data = dir / "data";
    const std::string at = " --data-dir '" + data.string() + "'";
    // Six levels won and 1000 coins: the shop button shows an affordable unlock, and it is
    // the bot's advertisement visit.
    ASSERT_EQ(play("progress set level 6" + at).code, 0);
    ASSERT_EQ(play("progress set coins 1000" + at).code, 0);
    const fs::path trace = dir / "t.jsonl";
    Outcome r = play("--headless --autoplay --levels 1 --ads ready --seed 1 --trace '" + trace.string() + "'" + at);
    ASSERT_EQ(r.code, 0) << r.out;

    std::vector<json> events;
    std::ifstream in(trace);
    for (std::string l; std::getline(in, l);) events.push_back(json::parse(l));
    auto first = [&](const std::string& name) {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i]["event"] == name) return static_cast<int>(i);
        return -1;
    };
    const int opened = first("shopOpened"), start = first("levelStart");
    ASSERT_GE(opened, 0);
    ASSERT_GT(start, opened) << "the run starts once the shop is closed";
    std::vector<int> bought;
    for (int i = opened; i < start; ++i)
        if (events[i]["event"] == "skinUnlocked") {
            EXPECT_EQ(events[i]["how"], "coins");
            bought.push_back(events[i]["skin"]);
        }
    // 1000 coins buy the first three common prices (200, 300, 450).
    ASSERT_EQ(bought.size(), 3u);
    const int skin = bought.back();
    for (int b : bought) EXPECT_TRUE(b >= 0 && b <= 8) << "bought on the common page: " << b;
    int watched = 0;
    for (const json& e : events)
        if (e["event"] == "adShown" && e["result"] == "watched") {
            const std::string place = e["placement"];
            watched += place == "UnlockSkinRare" || place.rfind("UnlockSkinEpic", 0) == 0;
        }
    EXPECT_EQ(watched, 2) << "the rare page's reward and one epic advertisement";
    // The hand throws the bought skin, but for the special syringe of every third throw.
    int ofSkin = 0, other = 0;
    for (std::size_t i = start; i < events.size(); ++i)
        if (events[i]["event"] == "throw") {
            const int thrown = events[i]["skin"];
            EXPECT_TRUE(thrown == skin || thrown == -1) << thrown;
            (thrown == skin ? ofSkin : other) += 1;
        }
    EXPECT_GT(ofSkin, 2 * other - 2) << ofSkin << " of the skin, " << other << " special";
    EXPECT_GT(ofSkin, 0);

    const json p = progress(data);
    EXPECT_EQ(p["skin"], skin);
    std::sort(bought.begin(), bought.end());
    EXPECT_EQ(p["unlocked"], json(bought));
    Line l;
    ASSERT_TRUE(parse(lines(r.out)[0], l)) << r.out;
    EXPECT_EQ(p["coins"], 1000 - 950 + 150 + l.coins) << "paid for three, the rare page's reward, the run's coins";
    EXPECT_EQ(p["skinProgress"]["1000"], 1) << "one epic advertisement counted";
}

}  // namespace
