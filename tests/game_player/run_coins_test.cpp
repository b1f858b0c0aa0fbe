// The run's coin and kill counters with their labels, and the advertisement button's looks.
#include <gtest/gtest.h>

#include "game/rewards/InGameMoneyHelper.h"
#include "game/rewards/MoneyEarnedAndKills.h"
#include "game/rewards/MoneyText.h"
#include "game/rewards/OfflineOnlineButtonClicked.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/text.h"

namespace {

using namespace puff;

// Checks counters and labels in a bare engine, with no scene loader: each test creates the objects
// it needs and reads the label text or active flags. The run's counters are static and outlive a
// scene, while the balance sits in preferences opened in memory for each test. The members are
// declared so that the engine is destroyed before the advertisement scope, and the scope before
// the ads object it refers to.
class RunCoins : public ::testing::Test {
protected:
    void SetUp() override {
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
        InGameMoneyHelper::KillPigg(3);  // left over from an earlier run
    }
    void TearDown() override { Prefs::close(); }

    StandInAds ads;
    ScopedAds scoped{ads};
    Engine engine;
};

TEST_F(RunCoins, KillsAndPiggyBanksAddUpForTheResultsPanel) {
    // Adding the helper and running a frame clears the static counters, including the 3 coins
    // SetUp left in them.
    engine.scene().createObject("Money").add<InGameMoneyHelper>();
    engine.runFrames(1);
    EXPECT_EQ(InGameMoneyHelper::CurentEarnedMoney, 0) << "every run starts from zero";
    InGameMoneyHelper::EnemyWasKilled(10);
    InGameMoneyHelper::KillPigg(50);
    EXPECT_EQ(InGameMoneyHelper::CurentKilledEnemy, 1) << "a piggy bank is not a kill";
    InGameMoneyHelper::EnemyWasKilled(15);
    EXPECT_EQ(InGameMoneyHelper::CurentKilledEnemy, 2);
    // 10 and 15 from the kills plus 50 from the piggy bank make 75, while the kill count stays at
    // 2.
    EXPECT_EQ(InGameMoneyHelper::CurentEarnedMoney, 75);
    EXPECT_EQ(InGameMoneyHelper::KilledPygs, 1);
    EXPECT_EQ(InGameMoneyHelper::MoneyPigs, 50);

    SceneObject& panel = engine.scene().createObject("Results");
    // Kept off until both labels are assigned. They are read right after activation with no frame
    // in between, so the panel must fill them as it switches on.
    panel.setActive(false);
    auto& figures = panel.add<MoneyEarnedAndKills>();
    figures.EarnedMoneyT = &engine.scene().createObject("Coins", &panel.transform()).add<Text>();
    figures.EarnedKillsT = &engine.scene().createObject("Kills", &panel.transform()).add<Text>();
    panel.setActive(true);
    EXPECT_EQ(figures.EarnedMoneyT->text(), "+75");
    EXPECT_EQ(figures.EarnedKillsT->text(), "X2");
}

TEST_F(RunCoins, TheBalanceLabelFollowsEveryChangeButARefusedOne) {
    GamePrefs::IncreaseCoins(120);
    SceneObject& o = engine.scene().createObject("Balance");
    auto& label = o.add<Text>();
    o.add<MoneyText>();
    engine.runFrames(1);
    EXPECT_EQ(label.text(), "120");
    // No frame runs before the label is read, so the text has to change within the call itself.
    GamePrefs::IncreaseCoins(1000);
    EXPECT_EQ(label.text(), "1120");
    // 5000 is more than the 1120 held, so the withdrawal is refused as a whole and the balance is
    // not cut to zero.
    GamePrefs::DecreaseCoins(5000);
    EXPECT_EQ(label.text(), "1120");
    // Destroying the object must also end its subscription, or the next change of balance would
    // reach a label that is gone.
    engine.scene().destroy(o);
    engine.runFrames(1);
    GamePrefs::IncreaseCoins(1);  // a destroyed label hears nothing
}

TEST_F(RunCoins, AnAdvertisementButtonShowsWhetherOneIsReadyUntilRetired) {
    // The policy is switched while the button is live, so the looks must follow readiness from
    // frame to frame and not just at activation.
    ads.setPolicy(AdsPolicy::None);
    SceneObject& o = engine.scene().createObject("Button");
    o.setActive(false);
    auto& looks = o.add<OfflineOnlineButtonClicked>();
    SceneObject& normal = engine.scene().createObject("Normal", &o.transform());
    SceneObject& offline = engine.scene().createObject("Offline", &o.transform());
    looks.NormalAds = &normal;
    looks.NoInternetAds = &offline;
    o.setActive(true);
    engine.runFrames(3);
    EXPECT_FALSE(normal.activeSelf());
    EXPECT_TRUE(offline.activeSelf());
    ads.setPolicy(AdsPolicy::Ready);
    engine.runFrames(3);
    EXPECT_TRUE(normal.activeSelf());
    EXPECT_FALSE(offline.activeSelf());
    // Hides both looks for good: the change to None afterwards would otherwise bring the offline
    // look back.
    looks.FullUnset();
    ads.setPolicy(AdsPolicy::None);
    engine.runFrames(3);
    EXPECT_FALSE(normal.activeSelf());
    EXPECT_FALSE(offline.activeSelf());
}

}  // namespace
