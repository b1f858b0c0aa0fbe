// The thirty level files: they are exactly what the generator makes of tools/levels.json, the
// validator and the level rules accept every one, and they play as a curve from an easy
// first level to a hard thirtieth that a steady player gets through.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/setup.h"
#include "game/look/ColorSchemeData.h"
#include "platform/core/source_dir.h"
#include "platform/data/assets.h"
#include "tools/levelgen/level_builder.h"
#include "tools/levelgen/level_check.h"
#include "tools/levelgen/level_generate.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Reads in binary so that the comparison of level files is byte for byte, line ends included. A
// file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives the tests the level plans, the levels generated from them and the committed files, and
// turns a level's JSON into a list of arenas. Plans and generated levels live in function statics,
// so they are shared by all tests of the process and must not be changed in place.
class Levels : public ::testing::Test {
protected:
    // Runs once before the tests of a suite. The derived fixtures inherit it, so it runs again for
    // their suites and reads into the same plans object.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(puffapp::bootstrapData(std::string(PUFF_SOURCE_DIR) + "/tests/levels/levels_test", error)) << error;
        ASSERT_TRUE(levelgen::readPlans(plansFile(), plans(), error)) << error;
    }
    static std::string plansFile() { return std::string(PUFF_SOURCE_DIR) + "/tools/levels.json"; }
    static levelgen::Plans& plans() {
        static levelgen::Plans p;
        return p;
    }
    // What the generator makes of the description (made once: it draws thirty levels).
    static const std::vector<levelgen::GeneratedLevel>& generated() {
        static std::vector<levelgen::GeneratedLevel> made;
        static bool done = false;
        // done is set before the attempt, so a failed generation is reported once and not
        // repeated. Later callers then get whatever was left in the list, which may be empty.
        if (!done) {
            std::string error;
            done = true;
            EXPECT_TRUE(levelgen::generateLevels(plans(), made, error)) << error;
        }
        return made;
    }
    static fs::path levelFile(int n) {
        return fs::path(puff::data::assetRoot()) / "levels" / ("Level" + std::to_string(n) + ".json");
    }
    // Malformed JSON makes parse throw, which gtest reports as a failure of the test that asked.
    static json level(int n) { return json::parse(readAll(levelFile(n))); }

    // The level's arenas in riding order (the route follower's list), each with the template
    // paths of its enemies, and whether its crowd starts awake.
    struct Arena {
        // The id the player's route list refers to; it is also the key under which the arena's own
        // fields are found.
        std::string id;
        // Holds the template path of every objective that fits none of the other kinds, so an
        // objective of a new kind would be counted as an enemy until it gets a branch of its own.
        std::vector<std::string> enemies;
        // awake starts as true and is changed only by an arena's crowd object, so an arena without
        // one counts as awake. The last arena is never looked up and keeps the default.
        bool win = false, target = false, hostage = false, awake = true;
        bool routePiece = false;       // a piggy bank, a boat or a fork
        std::string wakes;             // the crowd this arena wakes when cleared
        bool waitsForNothing = false;  // a start stop: no objectives at all
        int expected = 0;              // the generator's estimate for a steady player
    };
    // Works in three steps: index everything that has an id, follow the references in the player's
    // route list to build the arenas in order, then add what the crowd objects say. The index must
    // be complete first, since a reference may point anywhere in the file.
    static std::vector<Arena> arenas(const json& l) {
        std::map<std::string, json> byId;  // every object or component with an id
        // Objects and components share one index. A std::function is used because a lambda held in
        // auto could not call itself by name. Components are indexed one level deep, children to
        // any depth.
        std::function<void(const json&)> walk = [&](const json& o) {
            if (o.contains("id")) byId[o["id"]] = o;
            for (auto& c : o.value("components", json::array()))
                if (c.contains("id")) byId[c["id"]] = c;
            for (auto& ch : o.value("children", json::array())) walk(ch);
        };
        walk(l);
        std::vector<Arena> out;
        for (auto& ch : l["children"]) {
            // The riding order is found solely in the overrides of the player's instance, so other
            // children are skipped. A level without such a child gives an empty list.
            if (ch.value("template", "") != "templates/level/Player") continue;
            for (auto& r : ch["overrides"]["MovingController"]["Objectives"]) {
                Arena a;
                a.id = r["ref"];
                // at() throws on an unknown id, so a dangling reference fails the test instead of
                // yielding an empty arena.
                const json& fields = byId.at(a.id)["fields"];
                for (auto& o : fields["Objectives"]) {
                    const json& obj = byId.at(o["ref"].get<std::string>());
                    const std::string t = obj.value("template", "");
                    // The finish and the target are known by their template. A fork has no
                    // template of its own here and is known by its first component being a
                    // ChangeRoad, so that component must stay first.
                    if (t == "templates/level/FinishTarget") a.win = true;
                    else if (t == "templates/level/ShootTarget") a.target = true;
                    else if (t == "templates/props/PiggyBank" || t == "templates/props/Boat" ||
                             (obj.contains("components") && obj["components"][0].value("type", "") == "ChangeRoad"))
                        a.routePiece = true;
                    else a.enemies.push_back(t);
                }
                // Looks at the first entry alone. When the field is missing, wakes stays empty, as
                // for an arena that wakes no one.
                if (fields.contains("NotDelayed")) a.wakes = fields["NotDelayed"][0]["target"];
                a.waitsForNothing = fields["Objectives"].empty();
                out.push_back(a);
            }
        }
        // Leaves out the last arena, the finish. Writing i + 1 < size also keeps an empty list
        // from wrapping round, as size - 1 would.
        for (std::size_t i = 0; i + 1 < out.size(); ++i) {
            // Crowds are matched by number, not by reference: the arena at index 2 belongs to the
            // object with the id crowd2. An arena without a crowd object is skipped and keeps its
            // defaults.
            if (!byId.count("crowd" + std::to_string(i))) continue;
            const json& crowd = byId.at("crowd" + std::to_string(i));
            // A crowd that does not mention active counts as active.
            out[i].awake = crowd.value("active", true);
            for (auto& e : crowd["children"]) out[i].hostage |= e.value("template", "") == "templates/level/Hostage";
            // The estimate is read out of the crowd's comment text. In a note holding "about 35",
            // the six characters of "about " are skipped and stoi reads 35, stopping at the first
            // character that is no digit. Changing that wording in the generator would leave every
            // estimate at 0.
            const std::string note = crowd.value("comment", "");
            if (auto at = note.find("about "); at != std::string::npos)
                out[i].expected = std::stoi(note.substr(at + 6));
        }
        return out;
    }
};

TEST_F(Levels, TheGeneratorWritesExactlyTheCommittedFiles) {
    const auto& made = generated();
    std::string error;
    // A set, so a level described twice would count once and the size comparison below would fail.
    std::set<int> described;
    for (auto& l : plans().levels)
        if (!l.handmade) described.insert(l.level);
    ASSERT_EQ(made.size(), described.size());
    ASSERT_EQ(plans().levels.size(), 30u) << "thirty levels, hand-made ones included";
    // The process id keeps test processes running at the same time out of each other's directory,
    // and the removal that follows clears leftovers of an earlier run with the same id.
    const fs::path dir = fs::temp_directory_path() / ("puffshot-levels-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Writes through the generator's own writer instead of comparing strings in memory, so the
    // bytes that reach the disk are part of the comparison.
    ASSERT_TRUE(levelgen::writeLevels(made, dir.string(), error)) << error;
    for (auto& g : made)
        EXPECT_EQ(readAll(dir / g.fileName), readAll(levelFile(g.level)))
            << g.fileName << " differs from what tools/levels.json gives: run levelgen";
    fs::remove_all(dir);
}

// Whatever the colour scheme, the road must read against the ground: snow on snow or sand on
// sand is where a player loses the way.
TEST_F(Levels, EveryLevelsRoadStandsOutFromItsGround) {
    // Expects "#rrggbb": the # is skipped and six hex digits are read. "#ff8000" gives 255, 128
    // and 0, hence 1.0, about 0.502 and 0.0.
    auto colour = [](const std::string& h) {
        const unsigned v = static_cast<unsigned>(std::stoul(h.substr(1, 6), nullptr, 16));
        return puff::Color(((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f);
    };
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE("Level" + std::to_string(n));
        std::map<std::string, std::string> colours;
        // Collects the material colours of every ColorSchemeData in the level. If a material
        // appears twice, the one met later wins.
        std::function<void(const json&)> walk = [&](const json& o) {
            for (auto& c : o.value("components", json::array()))
                if (c.value("type", "") == "ColorSchemeData")
                    for (auto& m : c["fields"]["MaterialsRuntime"]) colours[m["mat"]] = m["newColor"];
            for (auto& ch : o.value("children", json::array())) walk(ch);
        };
        walk(level(n));
        // Stops here when a colour is missing. The lookups below would otherwise insert an empty
        // string, and cutting digits out of it would throw.
        ASSERT_TRUE(colours.count("Road") && colours.count("Ground")) << "the scheme colours the road and the ground";
        EXPECT_GE(ColourDifference(colour(colours["Road"]), colour(colours["Ground"])), kRoadGroundContrast)
            << "road " << colours["Road"] << " on ground " << colours["Ground"];
    }
}

TEST_F(Levels, EveryFilePassesTheValidatorAndTheLevelRules) {
    for (int n = 1; n <= 30; ++n) {
        std::vector<std::string> problems;
        const std::string f = levelFile(n).string();
        EXPECT_TRUE(puff::data::validateFile(f, problems)) << f;
        // Runs even when the validator has refused the file, so that one run lists the problems of
        // both checks.
        EXPECT_TRUE(levelgen::checkLevelRules(f, problems)) << f;
        for (auto& p : problems) ADD_FAILURE() << p;
    }
}

TEST_F(Levels, EachRunStartsAtAnArenaAndEndsAtTheFinish) {
    for (int n = 1; n <= 30; ++n) {
        const auto a = arenas(level(n));
        // The smallest level has one stop and the finish. The checks below index the first and
        // last arena and depend on this.
        ASSERT_GE(a.size(), 2u) << "level " << n;
        EXPECT_TRUE(a.back().win) << "level " << n << ": the last arena holds the finish";
        // A level may start at a stop that waits for nothing, so that the first press only
        // starts the ride; a target board is never the first stop, or that press would clear it.
        const std::size_t first = a[0].waitsForNothing ? 1 : 0;
        EXPECT_FALSE(a[0].target) << "level " << n << ": the first press would clear the board";
        for (std::size_t i = 0; i + 1 < a.size(); ++i) {
            EXPECT_FALSE(a[i].win) << "level " << n << " arena " << i;
            // An arena may be empty of enemies, targets and route pieces just when it is the start
            // stop, at index 0.
            EXPECT_TRUE(!a[i].enemies.empty() || a[i].target || a[i].routePiece || (i == 0 && first == 1))
                << "level " << n << " arena " << i << " waits for nothing";
            if (i < first) continue;
            // Later crowds sleep until the arena before them is cleared.
            EXPECT_EQ(a[i].awake, i == first) << "level " << n << " arena " << i;
            // The arena just before the finish is left out, because no crowd comes after it. With
            // five arenas, indexes 0 to 2 are eligible, and index 3 has nobody to wake.
            if (i + 2 < a.size()) {
                EXPECT_EQ(a[i].wakes, "crowd" + std::to_string(i + 1)) << "level " << n << " arena " << i;
            }
        }
    }
}

TEST_F(Levels, DifficultyRisesFromAnEasyFirstLevelToAHardThirtieth) {
    const auto first = arenas(level(1));
    int firstEnemies = 0;
    for (auto& a : first) {
        firstEnemies += static_cast<int>(a.enemies.size());
        for (auto& e : a.enemies) EXPECT_EQ(e, "templates/enemies/Walker") << "level 1 has slow enemies only";
    }
    // Takes off the finish and, if there is one, the empty start stop. Four arenas that open with
    // a start stop leave two to fight in.
    EXPECT_LE(first.size() - 1 - (first[0].waitsForNothing ? 1 : 0), 2u) << "one or two arenas before the finish";
    EXPECT_LE(firstEnemies, 3);

    // Enemies per level and the steady player's expected loss, averaged over five levels.
    auto measure = [&](int from, int to, double& enemies, double& loss) {
        enemies = loss = 0;
        for (int n = from; n <= to; ++n)
            for (auto& a : arenas(level(n))) {
                enemies += static_cast<double>(a.enemies.size());
                loss += a.expected;
            }
        enemies /= to - from + 1;
        loss /= to - from + 1;
    };
    double e1, l1, e2, l2, e3, l3;
    // Three separate bands of five levels. Averaging lets a single level, such as the easier one
    // after a boss, dip without breaking the rise.
    measure(1, 5, e1, l1);
    measure(13, 17, e2, l2);
    measure(26, 30, e3, l3);
    EXPECT_LT(e1, e2);
    EXPECT_LT(e2, e3);
    // Expected loss is compared between the two ends only, while the number of enemies must rise
    // through the middle band too.
    EXPECT_LT(l1, l3);
    std::set<std::string> lateKinds;
    for (int n = 26; n <= 30; ++n)
        for (auto& a : arenas(level(n))) lateKinds.insert(a.enemies.begin(), a.enemies.end());
    EXPECT_GE(lateKinds.size(), 3u) << "the last levels mix the harder kinds of the roster";
}

TEST_F(Levels, ASteadyPlayerGetsThroughEveryLevelOnItsHealth) {
    ASSERT_FALSE(generated().empty());
    // Strictly less: a level whose expected damage equals the player's health would already be
    // lost.
    for (auto& g : generated()) EXPECT_LT(g.expectedDamage, g.health) << "level " << g.level;
}

TEST_F(Levels, SomeLevelsAskForAThrowAtATargetOrToSpareACharacter) {
    int targets = 0, hostages = 0;
    for (int n = 1; n <= 30; ++n)
        for (auto& a : arenas(level(n))) {
            // The flags add up as 0 or 1, so these are numbers of arenas over the whole game, not
            // of levels or characters.
            targets += a.target;
            hostages += a.hostage;
        }
    EXPECT_GE(targets, 5);
    EXPECT_GE(hostages, 10);
}

// Every piece the game has stands in some level, boss levels come every fifth with a lighter
// level after each, and no arena shows an advertisement of its own.
TEST_F(Levels, EveryPieceStandsInSomeLevelAndBossesComeEveryFifth) {
    // Sets of level numbers, so a piece that stands several times in one level counts that level
    // once.
    std::map<std::string, std::set<int>> where;  // component type or template -> levels
    std::set<int> bosses;
    int arenaAds = 0;
    for (int n = 1; n <= 30; ++n) {
        // Sees what is written in the level file itself. The contents of a template are not
        // opened; an instance is recorded under its template's path.
        std::function<void(const json&)> walk = [&](const json& o) {
            if (o.contains("template")) where[o["template"].get<std::string>()].insert(n);
            for (auto& c : o.value("components", json::array())) {
                const std::string type = c.value("type", "");
                where[type].insert(n);
                const json fields = c.value("fields", json::object());
                if (type == "BossLevelData" && fields.value("IsBossLevel", false)) bosses.insert(n);
                // A missing field counts as true, so an arena has to say false explicitly to be
                // free of an advertisement. For the boss flag above it is the other way round:
                // missing means no boss.
                if (type == "MovingArena" && fields.value("EnableInterstitial", true)) ++arenaAds;
            }
            for (auto& ch : o.value("children", json::array())) walk(ch);
        };
        walk(level(n));
    }
    // Each name is either a component type or a template path, as both are keys of the same map.
    // Looking up a name that was never met creates an empty set, which then fails the check.
    for (const char* piece : {"ChangeRoad",
                              "SetToNeededRoadPoint",
                              "RoadInformation",
                              "templates/props/SpeedTrigger",
                              "MultiplerBullet",
                              "DamageCollision",
                              "AddForceOnTriger",
                              "FilbarInGameHelper",
                              "FinishPlace",
                              "PowerUpUIStarted",
                              "ColorSchemeSetter",
                              "SetTutorialEnemy",
                              "SetTutorialSpecialObject",
                              "templates/props/Boat",
                              "templates/props/Balloon",
                              "templates/props/Tnt",
                              "templates/props/ArmorShield",
                              "templates/props/PiggyBank",
                              "templates/props/RiderTrigger",
                              "templates/level/ShootTarget",
                              "templates/level/Hostage",
                              "templates/enemies/Boss"})
        EXPECT_FALSE(where[piece].empty()) << piece << " stands in no level";
    // Thirty different levels in the set means that none is without a finish target.
    EXPECT_EQ(where["templates/level/FinishTarget"].size(), 30u) << "every level ends at the finish target";
    EXPECT_EQ(bosses, (std::set<int>{5, 10, 15, 20, 25, 30}));
    for (int b : bosses) {
        EXPECT_TRUE(where["templates/enemies/Boss"].count(b)) << "boss level " << b << " has its boss";
        // There is no level 31 to compare with.
        if (b == 30) continue;
        auto enemies = [&](int n) {
            std::size_t count = 0;
            for (auto& a : arenas(level(n))) count += a.enemies.size();
            return count;
        };
        EXPECT_LT(enemies(b + 1), enemies(b)) << "level " << b + 1 << " is a rest after the boss";
    }
    EXPECT_EQ(arenaAds, 0) << "an interstitial follows the win, not every arena";
}

// ------------------------------------------------------------------------------ the steady player

TEST(ExpectedDamage, CountsTheStrikesOfWhoeverArrivesBeforeItBursts) {
    levelgen::Pacing pace;
    // One throw a second, each one a hit, and two seconds from the last hit to the burst, with no
    // delay before the first throw. These round numbers let the results below be worked out by
    // hand.
    pace.throwPeriod = 1, pace.accuracy = 1, pace.killLatency = 2, pace.reaction = 0;
    // Walks 1 m/s, strikes from 1 m for 10, waits 2 s between strikes and bursts after 2 hits.
    levelgen::EnemyStats slow{.speed = 1, .reach = 1, .damage = 10, .attackDelay = 2, .hits = 2};
    // 2 syringes at 0 and 1 s: it bursts at 3 s; from 20 m it is far away by then.
    EXPECT_EQ(levelgen::expectedDamage({{slow, 20.0f}}, pace), 0);
    // Already in reach: strikes at 0 and 2 s land (0.8 s later) before the burst at 3 s.
    EXPECT_EQ(levelgen::expectedDamage({{slow, 1.0f}}, pace), 20);
    // Two of them: the second is fought after the first and strikes for longer.
    EXPECT_EQ(levelgen::expectedDamage({{slow, 1.0f}, {slow, 1.0f}}, pace), 20 + 30);
    // Missing half the throws doubles the time each one takes: one that bursts just in time
    // gets its strike in.
    EXPECT_EQ(levelgen::expectedDamage({{slow, 4.0f}}, pace), 0);
    // From 4 m the walker has 3 m to go and is in reach at 3 s, just when it burst before. With
    // half the throws missing it lives longer, so the strike begun at 3 s lands for 10, while the
    // next, due at 5 s, comes too late.
    pace.accuracy = 0.5f;
    EXPECT_EQ(levelgen::expectedDamage({{slow, 4.0f}}, pace), 10);
}

// ------------------------------------------------------------------------------ refusing bad files

class BrokenLevel : public Levels {
protected:
    void SetUp() override {
        // Created anew for each test and removed after it, so files written by one test cannot be
        // met by another.
        dir = fs::temp_directory_path() / ("puffshot-broken-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(p) << text;
        return p.string();
    }
    // Every problem the validator and the level rules report, one string.
    static std::string problemsOf(const std::string& file) {
        // An empty result means the file was accepted by both checks. The rules are skipped for a
        // file the validator refuses, so its messages stand alone.
        std::vector<std::string> problems;
        // The problems say what failed; the rules only run on a file the validator took.
        if (puff::data::validateFile(file, problems)) (void)levelgen::checkLevelRules(file, problems);
        std::string all;
        for (auto& p : problems) all += p + "\n";
        return all;
    }
    fs::path dir;
};

struct BrokenCase {
    const char* name;
    const char* text;
    const char* path;  // the JSON path the message names
    const char* what;  // and part of what it says
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class BrokenLevelCases : public BrokenLevel, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevelCases, IsRefusedWithTheFileAndTheJsonPath) {
    const BrokenCase& c = GetParam();
    // The file is named after the case, and the message must repeat this full path, so an author
    // can tell which file to open.
    const std::string file = write(std::string(c.name) + ".json", c.text);
    const std::string problems = problemsOf(file);
    ASSERT_FALSE(problems.empty()) << c.name << " was accepted";
    // File, JSON path and reason are searched separately, so their order and the words between
    // them may change without breaking the cases.
    EXPECT_NE(problems.find(file), std::string::npos) << problems;
    EXPECT_NE(problems.find(c.path), std::string::npos) << problems;
    EXPECT_NE(problems.find(c.what), std::string::npos) << problems;
}

// The inside of a route object without its braces. Users put the opening brace before it and add
// an id or children after it, then close the object themselves.
const char* const kRoute = R"("name": "Route", "components": [{"type": "RoutePath"}])";

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenLevelCases,
    ::testing::Values(
        BrokenCase{"BadJson", R"({"name": "Level", "children": [)", "", "not valid JSON"},
        BrokenCase{"UnknownType",
                   R"({"name": "Level", "children": [{"name": "A", "components": [{"type": "Teleporter"}]}]})",
                   "/children/0/components/0/type", "unknown component type \"Teleporter\""},
        BrokenCase{
            "Dangling",
            R"({"name": "Level", "children": [{"name": "A", "components": [{"type": "MovingArena", "fields": {"Objectives": [{"ref": "gone"}]}}]}]})",
            "/children/0/components/0/fields/Objectives/0", "dangling reference \"gone\""},
        BrokenCase{"ArenaOffTheRoute",
                   R"({"name": "Level", "children": [{"name": "Stop", "components": [{"type": "MovingArena"}]}]})",
                   "/children/0/components/0", "no ControlPoint"},
        BrokenCase{
            "ArenaOnAStrayPoint",
            R"({"name": "Level", "children": [{"name": "Point", "components": [{"type": "ControlPoint"}, {"type": "MovingArena"}]}]})",
            "/children/0/components/1", "not a child of an object with a RoutePath"},
        BrokenCase{
            "FollowerWithoutArenas",
            R"({"name": "Level", "children": [{"name": "Route", "components": [{"type": "RoutePath"}], "children": [
                         {"name": "P0", "components": [{"type": "ControlPoint"}, {"type": "MovingArena"}]}]},
                       {"name": "Player", "components": [{"type": "MovingController"}]}]})",
            "/children/1/components/0", "lists no arenas"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrokenLevel, AnArenaInsideATemplateIsCheckedWhereTheLevelPlacesIt) {
    // The player's rig is a template: its route follower gets its arenas from the level's
    // overrides, and a rig without them is refused at the instance.
    const std::string level =
        std::string(R"({"name": "Level", "children": [{)") + kRoute +
        R"(, "id": "route", "children": [{"name": "P0", "components": [{"type": "ControlPoint"}, {"type": "MovingArena", "id": "a0"}]}]},
        {"template": "templates/level/Player", "overrides": {"MovingController": {"Objectives": [{"ref": "a0"}]}}}]})";
    // The accepted counterpart of the file below. It shows that the refusal there comes from the
    // missing overrides and not from the player's template or the route.
    EXPECT_EQ(problemsOf(write("Good.json", level)), "");

    const std::string noArenas =
        std::string(R"({"name": "Level", "children": [{)") + kRoute +
        R"(, "children": [{"name": "P0", "components": [{"type": "ControlPoint"}, {"type": "MovingArena"}]}]},
        {"template": "templates/level/Player"}]})";
    const std::string problems = problemsOf(write("Bare.json", noArenas));
    // The path has two halves: where the level places the instance, and the component's place
    // inside the template. The first alone would not say which component is at fault, the second
    // not which instance.
    EXPECT_NE(problems.find("/children/1 (template templates/level/Player)/components/1"), std::string::npos)
        << problems;
    EXPECT_NE(problems.find("lists no arenas"), std::string::npos) << problems;
}

TEST_F(BrokenLevel, OneCheckerOverManyFilesReportsWhatEachFileAloneWould) {
    // `validate` keeps one checker for the whole run, so the templates it parsed for one file
    // serve the next: what a file is told must not depend on the files checked before it.
    const std::string withArenas =
        std::string(R"({"name": "Level", "children": [{)") + kRoute +
        R"(, "id": "route", "children": [{"name": "P0", "components": [{"type": "ControlPoint"}, {"type": "MovingArena", "id": "a0"}]}]},
        {"template": "templates/level/Player", "overrides": {"MovingController": {"Objectives": [{"ref": "a0"}]}}}]})";
    const std::string noArenas =
        std::string(R"({"name": "Level", "children": [{)") + kRoute +
        R"(, "children": [{"name": "P0", "components": [{"type": "ControlPoint"}, {"type": "MovingArena"}]}]},
        {"template": "templates/level/Player"}]})";
    // The order matters: good and bad files alternate and share the player's template, so anything
    // remembered from one file would show in the next. The template itself and a real level are
    // checked as well, each as a file of its own.
    const std::vector<std::string> files = {
        write("Good.json", withArenas),
        write("Bare.json", noArenas),
        write("Good2.json", withArenas),
        write("BadJson.json", R"({"children": [)"),
        write("Stray.json",
              R"({"name": "Level", "children": [{"name": "Stop", "components": [{"type": "MovingArena"}]}]})"),
        write("Bare2.json", noArenas),
        puff::data::assetFile("templates/level/Player"),
        levelFile(1).string(),
    };
    levelgen::LevelRuleChecker shared;
    for (const std::string& f : files) {
        std::vector<std::string> together, alone;
        const bool ok = shared.check(f, together);
        // The free function serves as the reference: it is given one file at a time, while shared
        // has already seen those before it.
        EXPECT_EQ(ok, levelgen::checkLevelRules(f, alone)) << f;
        // Compares the whole lists, so the wording, the number and the order of the problems must
        // agree, not just the verdict.
        EXPECT_EQ(together, alone) << f;
        for (const std::string& p : together) EXPECT_NE(p.find(f), std::string::npos) << p;
    }
    std::vector<std::string> bare;
    // Index 5 is Bare2.json, so inserting a file before it means changing this number. The list is
    // checked for being non-empty before its first entry is read.
    EXPECT_FALSE(shared.check(files[5], bare));
    ASSERT_FALSE(bare.empty());
    EXPECT_NE(bare[0].find("lists no arenas"), std::string::npos) << bare[0];
    // A second pass over the same files reads nothing again.
    const std::size_t read = shared.templatesRead();
    for (const std::string& f : files) {
        std::vector<std::string> again;
        (void)shared.check(f, again);
    }
    EXPECT_EQ(shared.templatesRead(), read);
}

// ------------------------------------------------------------------------------ the description

TEST_F(BrokenLevel, ABadDescriptionIsRefusedWithTheFileAndTheJsonPath) {
    // levels is the JSON array put after the fixed themes; path and what are the parts the error
    // must contain.
    struct Case {
        const char* levels;
        const char* path;
        const char* what;
    };
    const Case cases[] = {
        {R"([{"level": 1, "theme": "moon", "arenas": [{"target": true}]}])", "/levels/0/theme", "no theme \"moon\""},
        {R"([{"level": 1, "theme": "t", "ride": 5, "arenas": [{"target": true}]}])", "/levels/0/ride", "at least 20 m"},
        {R"([{"level": 1, "theme": "t", "arenas": [{"enemies": [0, 0]}]}])", "/levels/0/arenas/0",
         "needs enemies or a target"},
        {R"([{"level": 1, "theme": "t", "arenas": [{"target": true, "hostage": true}]}])", "/levels/0/arenas/0/hostage",
         "stands among enemies"},
        {R"([{"level": 1, "theme": "t", "arenas": [{"enemies": [3, 2]}]}])", "/levels/0/arenas/0/enemies",
         "[low, high]"},
        {R"([{"level": 1, "theme": "t", "speeed": 3, "arenas": [{"target": true}]}])", "/levels/0/speeed",
         "unknown key"},
        {R"([{"level": 2, "theme": "t", "arenas": [{"target": true}]}, {"level": 2, "theme": "t", "arenas": [{"target": true}]}])",
         "/levels/1/level", "described twice"},
    };
    for (const Case& c : cases) {
        // The wrapper supplies one complete theme named t, so the mistake in a row is the one
        // under test: "moon" is refused because t is the only theme there. The same file is
        // overwritten for each row.
        const std::string file = write(
            "plans.json",
            std::string(R"({"themes": {"t": {"ground": "#00ff00", "road": "#ffffff", "near": ["Tree"]}}, "levels": )") +
                c.levels + "}");
        levelgen::Plans p;
        std::string error;
        EXPECT_FALSE(levelgen::readPlans(file, p, error)) << c.levels;
        // Stricter than the level cases above: file, separator and path must stand directly
        // together in this form.
        EXPECT_NE(error.find(file + ": at " + c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

TEST_F(Levels, AHandMadeLevelIsLeftToItsAuthor) {
    // A copy, because plans() is shared with the other tests and the edits below would change what
    // they see.
    levelgen::Plans p = plans();
    // Keeps levels 6 to 8, so that the hand-made one sits between two generated ones and would
    // disturb level 8 if anything carried over.
    std::erase_if(p.levels, [](const levelgen::LevelPlan& l) { return l.level < 6 || l.level > 8; });
    for (auto& l : p.levels)
        if (l.level == 7) l.handmade = true;
    std::vector<levelgen::GeneratedLevel> made;
    std::string error;
    ASSERT_TRUE(levelgen::generateLevels(p, made, error)) << error;
    // Three plans go in and two levels come out; the hand-made one is left out altogether, not
    // returned empty.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].level, 6);
    EXPECT_EQ(made[1].level, 8);
    // The others come out as they would with level 7 generated too.
    for (auto& g : made)
        for (auto& all : generated())
            if (all.level == g.level) {
                // Compared with the text from the run over the whole set. A level must therefore
                // not depend on which others are generated in the same run, or marking one as
                // hand-made would rewrite the committed files of the rest.
                EXPECT_EQ(g.text, all.text) << g.fileName;
            }
}

}  // namespace
