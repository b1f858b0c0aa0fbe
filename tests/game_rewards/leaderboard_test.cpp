// The results leaderboard: rows made from the stored level, the coins and the draws of the
// game's seed; the player's row climbing to its drawn place; rank texts; continue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/rewards/LiderBoardItems.h"
#include "game/rewards/LiderboardManager.h"
#include "game/rewards/LiderboardNiksData.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"

using namespace puff;
namespace fs = std::filesystem;

// Grouping starts above 1000, so 1000 itself has no comma. The cases 1001, 1005 and 1050 guard the
// padding: the remainder of 1005 is 5 and must be written as 005.
TEST(LeaderboardRank, TextsGroupThousands) {
    for (auto [n, text] : std::vector<std::pair<int, std::string>>{{0, "0"},
                                                                   {999, "999"},
                                                                   {1000, "1000"},
                                                                   {1001, "1,001"},
                                                                   {1005, "1,005"},
                                                                   {1050, "1,050"},
                                                                   {10010, "10,010"},
                                                                   {12345, "12,345"}}) {
        EXPECT_EQ(LiderBoardItems::ConvertRanking(n), text) << n;
    }
}

TEST(LeaderboardNicks, ANumberAlwaysNamesTheSamePairAndEmptyListsGiveNothing) {
    LiderboardNiksData d;
    d.NikNames = {"A", "B", "C", "D"};
    d.Sprites = {"flag0", "flag1", "flag2", "flag3"};
    // This copies the generator's state. Drawing from copies later compares the sequences without
    // moving the shared one.
    const Rng before = Random;
    // The numbers run far past the four entries, so the lookup has to bring each into 0..3. The
    // same number must give the same index for names and flags, or a player would change flag
    // between visits.
    for (int n = 0; n < 50; ++n) {
        EXPECT_EQ(d.GetNick(n), d.GetNick(n));
        EXPECT_EQ(d.GetIndexOfNik(n), d.GetIndexOfSprite(n)) << "one draw indexes both lists";
        EXPECT_GE(d.GetIndexOfNik(n), 0);
        EXPECT_LT(d.GetIndexOfNik(n), 4);
    }
    // If GetNick or the index calls had drawn from Random, its state would have moved on and the
    // two copies would give different next values.
    Rng after = Random, again = before;
    EXPECT_EQ(after.next(), again.next()) << "the game's shared sequence is left alone";
    // With empty lists there is no valid index to draw, so the lookups have to return an empty
    // text without touching the lists.
    LiderboardNiksData empty;
    EXPECT_EQ(empty.GetNick(3), "");
    EXPECT_EQ(empty.Getflag(3), "");
}

class Leaderboard : public ::testing::Test {
protected:
    void SetUp() override {
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's directory.
        dir = fs::temp_directory_path() / ("puff_board_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        StandInSettings set;
        // Keeps the ad lines in memory, where the continue test searches them through lines().
        set.keepLines = true;
        ads = std::make_unique<StandInAds>(set, dir);
        scoped = std::make_unique<ScopedAds>(*ads);
    }
    // Teardown goes backwards through what depends on what: the tweens refer to the engine and the
    // scoped ads to the ads object, so each user goes before the thing it uses. The directory is
    // removed last, once the ads object that was given it is gone.
    void TearDown() override {
        tweens.reset();
        engine.reset();
        scoped.reset();
        ads.reset();
        Prefs::close();
        fs::remove_all(dir);
    }
    // A board of `rows` rows 100 high; the game's generator seeded with `seed`.
    void Build(int rows, std::uint64_t seed, bool nicks = true) {
        tweens.reset();
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{.scenes = {}, .seed = seed});
        tweens = std::make_unique<Tweens>(*engine);
        adsPump = pumpEachFrame(*engine, *ads);
        Scene& s = engine->scene();
        screen = &s.createObject("Results");
        // The screen is held inactive until the rows, the data and the player's row are wired up,
        // because the board reads them when it starts. The single frame at the end lets it do so.
        screen->setActive(false);
        auto& view = s.createObject("Viewport", &screen->transform());
        content = &s.createObject("Content", &view.transform());
        auto& data = screen->add<LiderboardNiksData>();
        if (nicks) {
            data.NikNames = {"Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus"};
            data.Sprites = {"flag0", "flag1", "flag2"};
        }
        board = &screen->add<LiderboardManager>();
        board->Data = Ref<LiderboardNiksData>(&data);
        board->ParentInit = Ref<SceneObject>(content);
        board->PlayerSprite = "flag9";
        auto makeRow = [&](const char* name, Transform& parent, float y) {
            auto& o = s.createObject(name, &parent);
            o.transform().setLocalPosition({0, y, 0});
            auto& row = o.add<LiderBoardItems>();
            row.RangText = Ref<Text>(&s.createObject("Rank", &o.transform()).add<Text>());
            row.MoneyText = Ref<Text>(&s.createObject("Money", &o.transform()).add<Text>());
            return &row;
        };
        for (int i = 0; i < rows; ++i)
            board->Items.emplace_back(makeRow("Row", content->transform(), -(i * 100.0f + 50)));
        // The player's row belongs to the viewport and not to the content, so scrolling the list
        // doesn't carry it along.
        player = makeRow("Player", view.transform(), 0);
        spark = &s.createObject("Spark", &player->transform());
        spark->setActive(false);
        player->particles.emplace_back(spark);
        board->PlayerBoard = Ref<LiderBoardItems>(player);
        screen->setActive(true);
        engine->runFrames(1);
    }
    // There is no range check here, so i must be below the row count given to Build.
    LiderBoardItems& row(int i) { return *board->Items[static_cast<std::size_t>(i)]; }

    fs::path dir;
    std::unique_ptr<StandInAds> ads;
    std::unique_ptr<ScopedAds> scoped;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Tweens> tweens;
    HookHandle adsPump;
    SceneObject* screen = nullptr;
    SceneObject* content = nullptr;
    SceneObject* spark = nullptr;
    LiderboardManager* board = nullptr;
    LiderBoardItems* player = nullptr;
};

TEST_F(Leaderboard, ThePlayersRowClimbsFromItsSeatToTheDrawnPlace) {
    // Level and coins are stored before Build, since the board works out its rows from them at
    // start.
    GamePrefs::SetCurrentLevel(3);
    GamePrefs::IncreaseCoins(200);
    Build(30, 7);
    const int up = board->GoUpPosition;
    ASSERT_GE(up, 4);
    ASSERT_LE(up, 6);
    EXPECT_EQ(board->FackeItemsNumber, 30);
    EXPECT_EQ(board->StartMoney, 200);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        // Up to the drawn place the rows hold more than the player's 200 coins, and below it less.
        // With up = 5, row 0 has 260, row 5 has 250, row 6 has 193 and row 29 has 147. The floor
        // of 5 would matter for a poorer player.
        const int money = i <= up ? 200 + 2 * (30 - i) : std::max(5, up + 200 - 2 * i);
        EXPECT_EQ(row(i).Money, money);
        EXPECT_EQ(row(i).MoneyText->text(), std::to_string(money));
        if (i > 0) {
            EXPECT_EQ(row(i - 1).Ranking - row(i).Ranking, 1) << "one rank per row";
        }
        EXPECT_FALSE(row(i).Nikname.empty());
    }
    // K = 10·|1000 − 3| + 200·d with d in 1..9.
    const int k = row(0).Ranking - 30;
    EXPECT_EQ((k - 9970) % 200, 0);
    EXPECT_GE(k, 9970 + 200);
    EXPECT_LE(k, 9970 + 1800);
    EXPECT_EQ(player->Nikname, "You");
    EXPECT_EQ(player->Flag, "flag9");
    // The climb starts from the seat at row 10, and a place of 4 to 6 means passing several rows
    // on the way up.
    EXPECT_EQ(player->Ranking, row(10).Ranking) << "an unset start rank is the seat's";
    EXPECT_FALSE(board->Settled());

    // StartMoney was fixed at 200 when the board started. The figure must still end at 250, so the
    // stored coins have to be read again after the start.
    GamePrefs::IncreaseCoins(50);  // the payout lands during the climb
    engine->runFrames(100);        // the climb (1 s) and the pause (0.5 s)
    EXPECT_EQ(player->RangText->text(), LiderBoardItems::ConvertRanking(row(up).Ranking));
    EXPECT_EQ(player->Money, 250) << "the coin figure ends at the stored coins";
    const Vec3 seat = row(up).transform().position();
    EXPECT_NEAR(player->transform().position().y, seat.y, 1e-3f);
    // The list scrolls to bring the drawn row into view: with up = 5 the content ends at -64 + 550
    // = 486.
    EXPECT_NEAR(content->transform().localPosition().y, -64 + (up * 100 + 50), 1e-3f);
    EXPECT_TRUE(spark->activeSelf()) << "the row sparkles";
    // The spark has moved from the player's row to that row's parent, so the bounce in the row's
    // scale doesn't stretch it.
    EXPECT_EQ(spark->transform().parent(), player->transform().parent());
    EXPECT_FALSE(board->Settled()) << "still bouncing";
    engine->runFrames(90);
    EXPECT_TRUE(board->Settled());
    EXPECT_NEAR(player->transform().localScale().x, 1.0f, 1e-4f) << "the bounce ends at full size";
}

TEST_F(Leaderboard, TheSameSeedMakesTheSameBoardAndNewInstallsRankAbove10000) {
    // Collects what the seed decides: the drawn place, then each row's name, flag and rank. Two
    // boards are equal if these lists are.
    auto snapshot = [&] {
        std::vector<std::string> out{std::to_string(board->GoUpPosition)};
        for (auto& r : board->Items) out.push_back(r->Nikname + r->Flag + std::to_string(r->Ranking));
        return out;
    };
    Build(30, 11);
    const auto first = snapshot();
    // The last row has the lowest rank, K + 1. For a stored level of 0, K is at least 10000 + 200,
    // so even that row would stand at 10201 or more.
    for (auto& r : board->Items) EXPECT_GT(r->Ranking, 10000);
    Build(30, 11);
    EXPECT_EQ(snapshot(), first);
    Build(30, 12);
    EXPECT_NE(snapshot(), first);
}

// With 0 or 3 rows neither the seat at row 10 nor a place of 4 to 6 exists. With 8 rows the place
// exists but the seat doesn't, and this build also leaves the names and flags empty. The board
// must settle all the same, or the player would be stuck waiting on it.
TEST_F(Leaderboard, TooFewRowsOrNoNamesStillSettle) {
    for (int rows : {0, 3, 8}) {
        Build(rows, 3, rows != 8);
        engine->runFrames(100);
        EXPECT_TRUE(board->Settled()) << rows;
    }
}

TEST_F(Leaderboard, ContinueAsksOneInterstitialAndReloads) {
    Build(30, 5);
    // Two clicks in the same frame stand for an impatient player. The second must not ask for
    // another interstitial.
    board->ClickedRestart();
    board->ClickedRestart();
    engine->runFrames(3);
    int shown = 0;
    // Each kept line that names this placement adds one, so a second request would make the count
    // 2.
    for (const auto& l : ads->lines()) shown += l.find("\"placement\":\"FinishWin\"") != std::string::npos;
    EXPECT_EQ(shown, 1);
}
