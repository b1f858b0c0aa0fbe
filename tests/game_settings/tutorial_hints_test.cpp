// Tutorial hints: the start panel's hint hidden on the listed levels and while an offer
// screen is open; level hints removed by the press that starts the run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/run/GameManager.h"
#include "game/run/OfferScreenEvents.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "game/ui/SetTutorialEnemy.h"
#include "game/ui/StartUITutorialDisable.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/prefs/prefs.h"

using namespace puff;

namespace {

// Drives the hints through the events they listen to, with preferences in memory and a new engine
// for each test. Offer screens are announced through static functions whose open count is not
// reset here, so every Opened in a test needs its Closed, or the next test would start under an
// open offer.
class TutorialHints : public ::testing::Test {
protected:
    void SetUp() override {
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
        engine = std::make_unique<Engine>();
        hint = std::make_shared<Template>("hint");
        // One bare object is enough to show whether a copy of the hint exists and what it hangs
        // from.
        hint->makeObject("Marker", nullptr);
    }
    void TearDown() override {
        engine.reset();
        Prefs::close();
    }
    // A fresh scene on `level` with the start hint listing levels 0 and 1.
    StartUITutorialDisable& startHint(int level) {
        GamePrefs::SetCurrentLevel(level);
        auto& h = engine->scene().createObject("StartHint").add<StartUITutorialDisable>();
        h.DisableLevels = {0, 1};
        // The level and the list must be set before this frame, in which the hint starts and
        // decides whether to show.
        engine->runFrames(1);
        return h;
    }
    std::unique_ptr<Engine> engine;
    TemplateRef hint;
};

TEST_F(TutorialHints, StartHintHiddenOnListedLevelsAndUnderAnOfferScreen) {
    struct Case {
        int level;
        bool shown;
    };
    // Levels 0 and 1 are on the list, 2 is the first one past it, and 7 is well beyond.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{7, true}}) {
        SCOPED_TRACE(c.level);
        StartUITutorialDisable& h = startHint(c.level);
        EXPECT_EQ(h.object().activeSelf(), c.shown);
        OfferScreenEvents::Opened();
        EXPECT_FALSE(h.object().activeSelf()) << "hidden while the offer is open";
        OfferScreenEvents::Closed();
        EXPECT_EQ(h.object().activeSelf(), c.shown) << "back only where the level allows it";
        // Each case leaves the scene without its hint, so the next case's events reach one hint
        // only and the listener check at the end can hold.
        engine->scene().destroy(h.object());
        engine->runFrames(1);
    }
    EXPECT_FALSE(OfferScreenEvents::WasOpened.hasListeners()) << "a destroyed hint stops listening";
}

// The offer opens before the hint exists, so the hint cannot hear the event and has to notice the
// open offer as it starts. Level 4 is not listed, which leaves the offer as the only reason to
// hide.
TEST_F(TutorialHints, AnOfferAlreadyOpenHidesTheStartHint) {
    OfferScreenEvents::Opened();
    StartUITutorialDisable& h = startHint(4);
    EXPECT_FALSE(h.object().activeSelf());
    OfferScreenEvents::Closed();
    EXPECT_TRUE(h.object().activeSelf());
    EXPECT_EQ(OfferScreenEvents::OpenCount(), 0);
}

TEST_F(TutorialHints, LevelHintsGoWithTheRunsFirstPressButLaterOnesStay) {
    Scene& s = engine->scene();
    auto& gm = s.createObject("Run").add<GameManager>();
    gm.TestMode = false;
    auto& enemy = s.createObject("Enemy");
    auto& onEnemy = s.createObject("EnemyHint").add<SetTutorialEnemy>();
    onEnemy.Hint = hint;
    onEnemy.Padding = {0, 2.6f, 0};
    auto& kept = s.createObject("KeptHint").add<SetTutorialEnemy>();
    kept.Hint = hint;
    kept.NeedToSet = false;
    auto& placed = s.createObject("Placed");
    auto& special = s.createObject("LevelHint").add<SetTutorialSpecialObject>();
    special.Object = Ref<SceneObject>(&placed);
    // Hints have to start before the run does, or they would miss the start event raised below.
    engine->runFrames(1);

    // Set hangs a copy of the template under the enemy, with Padding as its local position: 2.6
    // up.
    onEnemy.Set(&enemy);
    kept.Set(&enemy);
    ASSERT_TRUE(onEnemy.Created);
    EXPECT_EQ(onEnemy.Created->transform().parent(), &enemy.transform());
    EXPECT_FLOAT_EQ(onEnemy.Created->transform().localPosition().y, 2.6f);

    gm.OnGameStarted.raise();  // the first accepted press
    engine->runFrames(1);
    EXPECT_FALSE(onEnemy.Created) << "the enemy's hint is gone";
    EXPECT_FALSE(special.Object) << "the hand-placed hint is gone";
    EXPECT_TRUE(kept.Created) << "a hint that is not set to go stays";

    // Removal is tied to the start event, not to the run being under way, so a hint made now has
    // nothing left to remove it.
    onEnemy.Set(&enemy);  // a hint made after the start stays
    engine->runFrames(1);
    EXPECT_TRUE(onEnemy.Created);
}

}  // namespace
