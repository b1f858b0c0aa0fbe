// analytics.jsonl read back: fields and their order, typed parameters in the order sent,
// lines on disk as they happen, appending, and write failures that only cost the log.
#include "platform/ads/analytics_log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ads/stand_in_ads.h"
#include "platform/core/log.h"
#include "tests/ads/ads_test_support.h"

namespace puff {
namespace {

// True when Params::add takes a T as it is. The call is only checked, never run, so an ambiguous
// or deleted overload makes the concept false instead of breaking the build.
template <class T>
concept Sendable = requires(Params p, T v) {
    p.add("k", v);
};
static_assert(Sendable<int> && Sendable<bool> && Sendable<const char*> && Sendable<std::string>);
// A caller holding one of these types has to convert it first, so the type that gets logged is
// chosen at the call.
static_assert(!Sendable<long> && !Sendable<float> && !Sendable<std::size_t>,
              "a value must not silently change its type on the way to the backend");

// The errors below are expected; keep them out of the test output (Capture still sees them).
struct QuietLog {
    // Initialised before the constructor body runs, so it holds the level that was in force before
    // logging went off.
    log::Level before = log::level();
    QuietLog() { log::setLevel(log::Level::Off); }
    ~QuietLog() { log::setLevel(before); }
};

// Relies on ordered_json keeping the keys as they stand in the file. Plain nlohmann::json sorts
// them, which would hide a change of field order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

class AnalyticsFile : public ::testing::Test {
protected:
    // The order of these members matters: dir is copied from scratch and file is built from dir.
    // The directory goes away with the fixture, after the test body's own objects have closed
    // their files.
    test::ScratchDir scratch;
    std::filesystem::path dir = scratch.path;
    std::filesystem::path file = dir / "analytics.jsonl";
    test::FakeGameClock clock;
};

TEST_F(AnalyticsFile, LineMatchesTheDocumentedShapeExactly) {
    StandInAds ads({}, dir);
    // The lambda reads the fixture's clock through a reference, so a later assignment to clock
    // shows in the next line without another setClock().
    ads.setClock([&] { return clock(); });
    clock = {812, 13.5};
    ads.custom("rvClicked", Params().add("lastMissionID", 3).add("adReady", 1).add("location", "Revive"));
    ASSERT_EQ(ads.logPath(), file);
    auto lines = test::readLines(file);  // on disk already, the SDK still alive
    ASSERT_EQ(lines.size(), 1u);
    // Compares the raw text, not parsed JSON, so spacing, key order and number format are fixed as
    // well.
    EXPECT_EQ(
        lines[0],
        R"({"kind":"custom","name":"rvClicked","params":{"lastMissionID":3,"adReady":1,"location":"Revive"},"frame":812,"gameTime":13.5})");
}

TEST_F(AnalyticsFile, WonLevelSequenceKeepsFieldsOrderAndTypes) {
    StandInAds ads({}, dir);
    ads.setClock([&] { return clock(); });

    clock = {1, 0.02};
    ads.levelUp(1, Params());  // first launch: no parameters
    ads.missionStarted(1, Params().add("missionStartedType", "new").add("CoinBalance", 0));
    clock = {400, 8.0};
    Params passed;
    passed.add("CoinBalance", 35).add("missionStartedType", "new");
    ads.levelUp(2, passed);
    // The same Params goes on to missionComplete with one more key. Added last, missionID must
    // also come last in js[3].
    passed.add("missionID", 1);
    ads.missionComplete(passed);
    ads.custom("rvImpression", Params().add("lastMissionID", 1).add("adReady", true).add("location", "WinMultiplier"));
    ads.missionFailed(Params().add("missionID", 2).add("CoinBalance", 35));

    auto js = test::readJson(file);
    // One line per call, in call order: 0 and 2 are levelUp, 1 missionStarted, 3 missionComplete,
    // 4 rvImpression, 5 missionFailed.
    ASSERT_EQ(js.size(), 6u);
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keysOf(js[0]), (Keys{"kind", "level", "params", "frame", "gameTime"}));
    // Empty parameters are still written as an object, so a reader finds "params" on this line
    // too.
    EXPECT_TRUE(js[0]["params"].is_object() && js[0]["params"].empty());
    EXPECT_EQ(keysOf(js[1]), (Keys{"kind", "mission", "params", "frame", "gameTime"}));
    EXPECT_EQ(js[1]["mission"], 1);
    EXPECT_EQ(keysOf(js[2]), (Keys{"kind", "level", "params", "frame", "gameTime"}));
    EXPECT_EQ(js[2]["level"], 2);
    // Unlike levelUp and missionStarted, missionComplete has no number of its own beside "kind";
    // the mission is known only from missionID in the parameters.
    EXPECT_EQ(keysOf(js[3]), (Keys{"kind", "params", "frame", "gameTime"}));
    EXPECT_EQ(keysOf(js[3]["params"]), (Keys{"CoinBalance", "missionStartedType", "missionID"}));
    EXPECT_EQ(js[3]["kind"], "missionComplete");
    EXPECT_EQ(js[5]["kind"], "missionFailed");

    const auto& p = js[4]["params"];
    // Types are checked apart from values, since true and 1 are different JSON types. rvClicked in
    // the test above sends adReady as the integer 1, rvImpression sends true.
    EXPECT_TRUE(p["lastMissionID"].is_number_integer());
    EXPECT_TRUE(p["adReady"].is_boolean()) << "rvImpression sends adReady as a boolean";
    EXPECT_TRUE(p["location"].is_string());
    EXPECT_TRUE(js[1]["params"]["CoinBalance"].is_number_integer());
    EXPECT_EQ(js[2]["frame"], 400);
    EXPECT_EQ(js[2]["gameTime"], 8.0);
}

TEST_F(AnalyticsFile, AdLinesFollowTheCallsTheGameMadeBeforeTheirOutcome) {
    // The game asks for the ad, reports "rvClicked" right after, and "rvWatched" in the
    // result callback: the rewarded line lands between the two.
    StandInAds ads({}, dir);
    ads.setClock([&] { return clock(); });
    clock = {10, 1.0};
    ads.showRewarded("Revive", [&](bool ok) {
        if (ok) ads.custom("rvWatched", Params().add("lastMissionID", 1).add("location", "Revive"));
    });
    ads.custom("rvClicked", Params().add("lastMissionID", 1).add("adReady", 1).add("location", "Revive"));
    // Only the frame moves between request and pump. The rewarded line must carry frame 11, which
    // shows that it is stamped when the outcome is known, not when the advertisement was asked for
    // in frame 10.
    clock = {11, 1.0};
    ads.pump(0.5);

    auto js = test::readJson(file);
    ASSERT_EQ(js.size(), 3u);
    EXPECT_EQ(js[0]["name"], "rvClicked");
    EXPECT_EQ(keysOf(js[1]), (std::vector<std::string>{"kind", "placement", "result", "frame", "gameTime"}));
    EXPECT_EQ(js[1]["result"], "watched");
    EXPECT_EQ(js[1]["frame"], 11);
    // Written from inside the result callback, so the rewarded line has to be in the file before
    // the callback runs.
    EXPECT_EQ(js[2]["name"], "rvWatched");
}

TEST_F(AnalyticsFile, AppendsToAnEarlierRunAndMendsItsTornLastLine) {
    {
        // The inner scope ends this run and lets go of the file before the torn line is added
        // behind its back.
        StandInAds first({}, dir);
        first.custom("shopVisit", Params().add("lastMissionID", 4));
    }
    {
        std::ofstream torn(file, std::ios::app);
        torn << R"({"kind":"custom","na)";  // the earlier run died mid-line
    }
    StandInAds second({}, dir);
    second.custom("shopVisit", Params().add("lastMissionID", 5));
    auto lines = test::readLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["params"]["lastMissionID"], 4);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["params"]["lastMissionID"], 5);
}

TEST_F(AnalyticsFile, CreatesAMissingDataDirectory) {
    // Two levels are missing here, so creating only the last directory would not be enough.
    StandInAds ads({}, dir / "nested" / "data");
    ads.hideBanner();
    EXPECT_EQ(test::readLines(dir / "nested" / "data" / "analytics.jsonl").size(), 1u);
}

TEST_F(AnalyticsFile, ADataDirectoryThatIsAFileGivesOneErrorAndTheGameGoesOn) {
    // The temporary stream closes at the end of this statement, so the plain file is in place
    // before the SDK tries to use it as a directory.
    std::ofstream(dir / "notadir") << "x";
    QuietLog quiet;
    // Set up before the SDK, so an error logged as early as its constructor is counted too.
    log::Capture capture;
    StandInAds ads({}, dir / "notadir");
    int calls = 0;
    ads.levelUp(1, Params());
    ads.showInterstitial("FinishWin", [&] { ++calls; });
    ads.pump(0.0);
    // The continuation must run even though its line cannot be written; a game waiting for it
    // would otherwise hang.
    EXPECT_EQ(calls, 1);
    // Two entries were lost, the level and the interstitial, but the failure is reported once.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::Error);
    EXPECT_NE(capture.lines()[0].text.find((dir / "notadir" / "analytics.jsonl").string()), std::string::npos);
}

TEST(AnalyticsLog, AFullDiskGivesOneErrorNotACrash) {
    // On Linux this device opens normally and fails each write with "no space left". That reaches
    // the write error path, while the test above fails because of the path itself.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    QuietLog quiet;
    log::Capture capture;
    AnalyticsLog out("/dev/full");
    Params p;
    p.add("missionID", 1);
    AnalyticsEntry e;
    e.kind = "missionFailed";
    // The entry holds only a pointer, so p has to outlive both writes.
    e.params = &p;
    out.write(e);
    // The second write meets a log that has already failed and must stay silent.
    out.write(e);
    EXPECT_TRUE(out.failed());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("/dev/full", log::Level::Error));
    EXPECT_TRUE(capture.contains("No space left"));
}

TEST(AnalyticsLog, BytesThatAreNotUtf8DoNotCostTheLine) {
    Params p;
    // The byte 0xff cannot occur in UTF-8, and nlohmann's dump() throws on such a string by
    // default, so format() has to ask for a more lenient treatment.
    p.add("location", std::string("Shop\xff"));
    AnalyticsEntry e;
    e.kind = "custom";
    e.name = "shopAction";
    e.params = &p;
    std::string line;
    ASSERT_NO_THROW(line = AnalyticsLog::format(e));
    // With exceptions turned off, parse() returns a discarded value for bad input, which makes
    // this a plain check for valid JSON.
    EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded());
}

TEST(Params, KeepInsertionOrderAndReplaceARepeatedKeyInPlace) {
    Params p;
    // The second "a" keeps position 1 but changes both value and type, from a string to an
    // integer, so the size stays 3.
    p.add("b", 1).add("a", "x").add("c", false).add("a", 7);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].first, "b");
    EXPECT_EQ(p[1].first, "a");
    EXPECT_EQ(std::get<std::int32_t>(p[1].second), 7);
    EXPECT_TRUE(std::holds_alternative<bool>(p[2].second));
    // A string literal is a string, not the bool a pointer would convert to.
    p.add("s", "literal");
    EXPECT_TRUE(std::holds_alternative<std::string>(*p.find("s")));
}

}  // namespace
}  // namespace puff
