// The power-up projectiles and the offer decision, on the enemies' headless fixture: a charge
// goes off once, 1 s after its hit or 10 s after a launch that hits nothing, bursting every
// part in reach; the soska swallows one enemy; every third shot readies the special projectile;
// the offer opens only on the chosen levels, free on the free one, and a roulette from a seed.
#include <memory>
#include <string>

#include "game/powerups/DildoSetterOnPlayer.h"
#include "game/powerups/IkTests.h"
#include "game/powerups/PowerUpUIBase.h"
#include "game/powerups/PowerUpUIItem.h"
#include "game/powerups/PowerUpUIStarted.h"
#include "game/powerups/RocketExplousionObject.h"
#include "game/powerups/RocketPowerUp.h"
#include "game/powerups/SoskaPowerUp.h"
#include "game/powerups/TntPowerUp.h"
#include "game/powerups/register_types.h"
#include "game/shooting/ShootController.h"
#include "game/shop/SyringaSkinData.h"
#include "game/shop/SyringeSkinData.h"
#include "game/shop/SyringeSkinSetter.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/random.h"
#include "platform/core/template.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace powertest {
namespace {

using namespace puff;

// Drives the power-ups by raising the signals of the syringe or the hand directly, then runs
// simulated time and checks what was burst, destroyed, stored or shown. Enemies, scene and engine
// come from EnemyTest, with preferences opened in memory for each test. Offer screens are built in
// two ways: from a bare template when the decision and the result matter, and as a WatchedScreen
// when the order of the lights matters. Checks on timers sit just before and just after the moment
// they come due.
class PowerUps : public enemytest::EnemyTest {
protected:
    PowerUps() {
        // The types are registered before any test builds a scene object or template from them.
        registerPowerupsGameTypes();
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
    }
    ~PowerUps() override { Prefs::close(); }

    // Bound to the inherited engine. As a member of the derived class it is destroyed before the
    // base class and its engine.
    Tweens tweens{engine};

    // A charge as the hand holds it: the syringe and the power-up on one object.
    TntPowerUp& charge(const Vec3& at) {
        SceneObject& o = scene().createObject("PowerTnt");
        o.setActive(false);
        o.transform().setPosition(at);
        // The syringe goes on before the power-up and curentBullet is not assigned here: the
        // power-up finds the Bulet on its own object.
        o.add<Bulet>();
        auto& tnt = o.add<TntPowerUp>();
        tnt.Particles = &scene().createObject("Explosion", &o.transform());
        // Starts hidden, so finding it active later shows that the charge went off.
        tnt.Particles->setActive(false);
        o.setActive(true);
        return tnt;
    }
};

// The launch is at 0 s and the hit at 0.5 s, so the blast is due at 1.5 s. The checks at 1.4 s and
// 1.6 s enclose it.
TEST_F(PowerUps, AChargeGoesOffOnceASecondAfterItsHitBurstingEveryPartInReach) {
    auto near = enemytest::makeHumanoid(scene(), true, {0, 0, 10});
    auto far = enemytest::makeHumanoid(scene(), true, {0, 0, 20});
    SceneObject& crateObj = scene().createObject("Crate");
    // About 2 units from the charge and further along z, so the blast has to push it towards
    // positive z. The far humanoid is 10 units off.
    crateObj.transform().setPosition({0, 1, 12});
    crateObj.add<BoxCollider>().setSize(Vec3(0.4f));
    auto& crate = crateObj.add<RigidBody>();
    // Without gravity the crate stays at rest until the blast, so its velocity can be put down to
    // the explosion.
    crate.setUseGravity(false);
    TntPowerUp& tnt = charge({0, 1.3f, 10});
    // The reference turns false once the object is destroyed, so it can be tested after tnt itself
    // may no longer be touched.
    Ref<SceneObject> tntRef(&tnt.object());
    // Fetched now because the charge that holds Particles is gone by the time the effect is
    // checked.
    SceneObject* effect = tnt.Particles.get();
    frames(2);
    tnt.curentBullet->OnFlay.raise();  // launched: 10 s
    run(0.5f);
    tnt.curentBullet->OnInject.raise();  // hit: 1 s
    run(0.9f);
    ASSERT_TRUE(tntRef) << "not before the second after the hit";
    for (auto* p : near.parts) EXPECT_TRUE(p->IsAlive);
    run(0.2f);
    EXPECT_FALSE(tntRef) << "the charge is gone";
    for (auto* p : near.parts) EXPECT_FALSE(p->IsAlive) << p->object().name;
    for (auto* p : far.parts) EXPECT_TRUE(p->IsAlive) << "out of reach";
    EXPECT_GT(crate.velocity().z, 0) << "a loose body is pushed away";
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(effect->transform().parent(), nullptr) << "the explosion stays in the world";
    // Reaches 11.6 s after the launch, beyond the 10 s timer.
    run(10);  // the launch's timer comes due on a charge already gone: nothing more
}

TEST_F(PowerUps, AChargeThatHitsNothingGoesOffTenSecondsAfterLaunch) {
    auto near = enemytest::makeHumanoid(scene(), true, {0, 0, 10});
    TntPowerUp& tnt = charge({0, 1.3f, 10});
    Ref<SceneObject> tntRef(&tnt.object());
    frames(2);
    tnt.curentBullet->OnFlay.raise();
    // No hit is raised, so the launch timer alone decides: nothing has happened at 9.9 s and the
    // charge is gone at 10.1 s.
    run(9.9f);
    EXPECT_TRUE(tntRef);
    EXPECT_TRUE(near[BodyPartType::Head].IsAlive);
    run(0.2f);
    EXPECT_FALSE(tntRef);
    EXPECT_FALSE(near[BodyPartType::Head].IsAlive);
}

TEST_F(PowerUps, TheSoskaSwallowsTheFirstEnemyItStrikesOnly) {
    auto first = enemytest::makeHumanoid(scene(), false, {0, 0, 10});
    auto second = enemytest::makeHumanoid(scene(), false, {3, 0, 10});
    SceneObject& o = scene().createObject("PowerSoska");
    o.transform().setPosition({0, 1.5f, 10});
    o.add<Bulet>();
    auto& soska = o.add<SoskaPowerUp>();
    Ref<SceneObject> soskaRef(&o), firstRoot(first.root);
    frames(2);
    // Both strikes are raised by hand in the same frame, so the second arrives while the first
    // enemy is only starting to be swallowed.
    soska.curentBullet->OnEnemyHited.raise(*first.enemy);
    soska.curentBullet->OnEnemyHited.raise(*second.enemy);  // ignored
    run(0.5f);
    EXPECT_LT(first.root->transform().localScale().x, 0.7f) << "shrinking";
    EXPECT_GT(o.transform().localScale().x, 1.0f) << "the soska grows";
    run(0.7f);
    // The root is tested first because the enemy may already be destroyed with it; the short
    // circuit then keeps its pointer from being read.
    EXPECT_TRUE(!firstRoot || !first.enemy->isAlive) << "swallowed";
    EXPECT_TRUE(second.enemy->isAlive);
    EXPECT_FLOAT_EQ(second.root->transform().localScale().x, 1);
    run(0.5f);
    EXPECT_FALSE(soskaRef) << "the soska goes 0.2 s after the swallow";
}

TEST_F(PowerUps, EveryThirdShotReadiesTheSpecialProjectile) {
    auto special = std::make_shared<Template>("special"), armed = std::make_shared<Template>("armed");
    SceneObject& o = scene().createObject("Hand");
    o.setActive(false);
    auto& shooter = o.add<ShootController>();
    // Armed before the setter becomes active, so the setter has a projectile to give back after
    // the special one.
    shooter.Bullet = armed;
    auto& setter = o.add<DildoSetterOnPlayer>();
    setter.Dildo = special;
    o.setActive(true);
    std::string seen;
    for (int shot = 1; shot <= 7; ++shot) {
        // The signal stands for a shot, and the bullet read next is what the hand holds for the
        // following one. An S in third place means that the third shot made the fourth special.
        shooter.WasShoted.raise();
        seen += shooter.Bullet == special ? 'S' : 'n';
    }
    EXPECT_EQ(seen, "nnSnnSn") << "the hand gets back what it was armed with in between";
    // These are shots 8, 9 and 10. With the period still at 3, shot 9 would have readied the
    // special projectile.
    setter.SetAsNumber = 0;
    shooter.WasShoted.raise();
    shooter.WasShoted.raise();
    shooter.WasShoted.raise();
    EXPECT_EQ(shooter.Bullet, armed) << "a period of 0 never picks it";
}

// A screen template whose root carries only the offer behaviour.
TemplateRef offerScreen() {
    auto t = std::make_shared<Template>("offer");
    SceneObject& root = t->makeObject("Offer", nullptr);
    // The screen stays up for 3 s after the result, which the roulette tests have to wait out
    // before it closes.
    root.add<PowerUpUIBase>().WaithingAfterChose = 3;
    return t;
}

// One row of the table: the stored level, whether an offer should open there, and whether it
// should be free.
struct OfferCase {
    const char* label;
    int stored;
    bool opens, free;
};
class Offer : public PowerUps, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(Offer, OpensOnlyOnTheChosenLevelsAndFreeOnTheFreeOne) {
    const OfferCase c = GetParam();
    GamePrefs::SetCurrentLevel(c.stored);
    int opened = 0;
    // The signal is static and the handler captures a local by reference, so it has to be removed
    // before the test returns.
    const auto id = PowerUpUIBase::WasOpened.add([&] { ++opened; });
    SceneObject& o = scene().createObject("PowerUpOffer");
    o.setActive(false);
    auto& started = o.add<PowerUpUIStarted>();
    // Level 2 is both listed and free, level 5 is listed and must be paid for, and level 3 is in
    // neither setting, so the three cases tell the two settings apart.
    started.NeededToSetAtLevel = {5, 2};
    started.FreeLevel = 2;
    started.Screen = offerScreen();
    o.setActive(true);
    frames(2);
    PowerUpUIBase::WasOpened.remove(id);
    auto screens = scene().findAll<PowerUpUIBase>();
    // An assertion that stops the test, because screens[0] is read below when an offer is
    // expected.
    ASSERT_EQ(screens.size(), c.opens ? 1u : 0u);
    EXPECT_EQ(opened, c.opens ? 1 : 0);
    if (c.opens) {
        EXPECT_EQ(screens[0]->ItIsFree, c.free);
    }
}

// The labels become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, Offer,
                         ::testing::Values(OfferCase{"Listed", 5, true, false},
                                           OfferCase{"FreeAndListed", 2, true, true},
                                           OfferCase{"NotChosen", 3, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PowerUps, TheRouletteLandsOnTheSeededDrawAndClosesThreeSecondsLater) {
    for (std::uint64_t seed : {1u, 2u, 7u}) {
        // A second generator with the same seed predicts the draw, so the test does not need to
        // know which item a seed gives.
        Rng expected(seed);
        const int want = expected.rangeInclusive(0, 2);
        GamePrefs::ResetPowerUp();
        SceneObject& screen = scene().instantiate(*offerScreen());
        auto* base = screen.get<PowerUpUIBase>();
        frames(1);
        // Seeded right before the press, so that no other user of the shared generator can take
        // the first number of the sequence.
        puff::Random.seed(seed);
        base->PlayChose();
        EXPECT_EQ(base->result(), want) << "seed " << seed;
        base->PlayChose();  // a second press changes nothing
        EXPECT_EQ(base->result(), want);
        // Read before any frame of the spin has run: the choice is stored at the press, so leaving
        // during the animation does not lose it.
        EXPECT_EQ(GamePrefs::GetCurentPowerUp(), want) << "kept at once";
        // Waits for the screen to close by itself, with a limit of 1200 frames, or 20 s, so that a
        // screen that stays open fails the test instead of hanging it.
        for (int i = 0; i < 60 * 20 && screen.activeSelf(); ++i) frames(1);
        EXPECT_FALSE(screen.activeSelf()) << "closed after the result";
        scene().destroy(screen);
        frames(1);
    }
}

TEST_F(PowerUps, TheFreeScreenGrantsItsPowerUpAndDecliningStoresNothing) {
    int closed = 0;
    const auto id = PowerUpUIBase::WasClosed.add([&] { ++closed; });
    SceneObject& free = scene().instantiate(*offerScreen());
    auto* base = free.get<PowerUpUIBase>();
    base->ItIsFree = true;
    // On a free screen this index decides the result, so no seed is needed.
    base->SelectedFree = 1;
    frames(1);
    base->PlayChose();
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), 1);
    run(20);
    EXPECT_FALSE(free.activeSelf());
    EXPECT_EQ(closed, 1);

    GamePrefs::ResetPowerUp();
    SceneObject& paid = scene().instantiate(*offerScreen());
    frames(1);
    paid.get<PowerUpUIBase>()->OnClickedNo();
    EXPECT_FALSE(paid.activeSelf()) << "closed at once";
    // WasClosed counts the decline as well as the finished roulette, so a listener hears of the
    // end of the offer either way.
    EXPECT_EQ(closed, 2);
    // -10 is what the store reads after a reset, so the decline has left it untouched.
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), -10);
    PowerUpUIBase::WasClosed.remove(id);
}

// The hit is at 0 s, the detonation at 1 s, the blast inside the strike shortly after, the
// strike's removal at 6 s and the rocket's at 8 s. The runs add up to checks at 1.05, 1.2, 5.9,
// 6.2 and 8.2 s.
TEST_F(PowerUps, TheRocketReleasesItsStrikeUprightAndItsBlastGoesOffThere) {
    auto near = enemytest::makeHumanoid(scene(), true, {0, 0, 10});
    SceneObject& o = scene().createObject("PowerRocket");
    o.setActive(false);
    // A clear tilt, so that an upright strike cannot simply have inherited the rocket's rotation.
    o.transform().setPositionAndRotation({0, 1.3f, 10}, fromEulerDeg({70, 30, 0}));
    o.add<Bulet>();
    auto& rocket = o.add<RocketPowerUp>();
    // Differs from the 3 a blast has by itself, which shows which of the two blasts received the
    // rocket's value.
    rocket.Radius = 5;
    SceneObject& strike = scene().createObject("Strike", &o.transform());
    strike.setActive(false);
    auto& blast = scene().createObject("Blast", &strike.transform()).add<RocketExplousionObject>();
    SceneObject& spare = scene().createObject("Spare", &strike.transform());
    // Switched off separately, so it stays off when the strike around it is activated, and the
    // blast in it is passed over.
    spare.setActive(false);
    auto& idle = scene().createObject("Idle", &spare.transform()).add<RocketExplousionObject>();
    rocket.RocketPlayable = &strike;
    o.setActive(true);
    Ref<SceneObject> rocketRef(&o), strikeRef(&strike);
    frames(2);
    rocket.curentBullet->OnInject.raise();
    run(1.05f);
    EXPECT_TRUE(rocket.Exploded);
    EXPECT_TRUE(strike.activeInHierarchy());
    EXPECT_EQ(strike.transform().parent(), nullptr) << "released into the world";
    const Quat r = strike.transform().rotation();
    // A quaternion with a w of 1 or -1 is no rotation at all; both signs mean the same, hence the
    // absolute value.
    EXPECT_NEAR(std::abs(r.w), 1, 1e-4) << "upright however the rocket lies";
    EXPECT_FLOAT_EQ(blast.Radius, 5) << "the rocket's values reach the blasts switched on in it";
    EXPECT_FLOAT_EQ(idle.Radius, 3) << "a blast in a part switched off keeps its own";
    run(0.15f);
    EXPECT_TRUE(blast.Exploded);
    for (auto* p : near.parts) EXPECT_FALSE(p->IsAlive) << p->object().name;
    run(4.7f);
    EXPECT_TRUE(strikeRef);
    run(0.3f);
    EXPECT_FALSE(strikeRef) << "the strike effect goes 5 s after the detonation";
    EXPECT_TRUE(rocketRef);
    run(2);
    EXPECT_FALSE(rocketRef) << "the rocket 7 s after it";
}

TEST_F(PowerUps, TheArmRigPinsOnlyTheGoalsWithTargetsUnderTheGlobalWeight) {
    SceneObject& body = scene().createObject("Body");
    body.setActive(false);
    auto& anim = body.add<Animator>();
    auto& rig = body.add<IkTests>();
    SceneObject& goal = scene().createObject("Goal");
    goal.transform().setPosition({1, 2, 3});
    // The right hand is the one goal given a target; the left hand is checked later as a goal
    // without one.
    rig.RightHandObj = &goal;
    rig.rightHandPositionWeights = 0.6f;
    body.setActive(true);
    frames(1);
    // Clears the four weights and then raises one IK pass, so a weight read afterwards was set by
    // that pass and is not left from an earlier one.
    auto pass = [&] {
        for (auto g : {IKGoal::LeftFoot, IKGoal::RightFoot, IKGoal::LeftHand, IKGoal::RightHand})
            anim.setIKPositionWeight(g, 0);
        anim.ikPassSignal.raise(0);
    };
    pass();
    EXPECT_EQ(anim.getIKPositionWeight(IKGoal::RightHand), 0) << "no effect before the blend";
    rig.StartBlend();
    run(1);
    EXPECT_GT(rig.GlobalWeight, 1) << "ends just above 1";
    pass();
    // The global weight is above 1 here, so the smaller 0.6 of the hand applies.
    EXPECT_FLOAT_EQ(anim.getIKPositionWeight(IKGoal::RightHand), 0.6f) << "its own maximum caps it";
    EXPECT_EQ(anim.getIKPosition(IKGoal::RightHand), Vec3(1, 2, 3));
    EXPECT_EQ(anim.getIKPositionWeight(IKGoal::LeftHand), 0) << "a goal without a target is left alone";
    // The flag decides what happens when the blend is over: false leaves the rig enabled for
    // another StartBlend, true disables it.
    rig.StopBlend(false);
    run(1);
    EXPECT_LT(rig.GlobalWeight, 0);
    EXPECT_TRUE(rig.enabled());
    rig.StartBlend();
    run(1);
    rig.StopBlend(true);
    run(1);
    EXPECT_FALSE(rig.enabled()) << "a definitive stop switches the rig off";
    // Forced back to full weight, so a reading of 0 can come from the rig being off and not from a
    // blend that has run down.
    rig.GlobalWeight = 1;
    pass();
    EXPECT_EQ(anim.getIKPositionWeight(IKGoal::RightHand), 0) << "and a switched-off rig sets no goal";
}

// An offer screen with three items whose frames the test watches.
struct WatchedScreen {
    SceneObject* root = nullptr;
    PowerUpUIBase* base = nullptr;
    std::array<Image*, 3> frames{};
    // The item lit now, -1 when all are dark.
    int lit() const {
        // A frame counts as lit above half alpha. If two were lit at once, the lower index would
        // be returned.
        for (int i = 0; i < 3; ++i)
            if (frames[i]->alpha() > 0.5f) return i;
        return -1;
    }
};

// Returns the screen still switched off, so that a test can set the result, speed or curve before
// it activates the root. The order of Items matches the index in frames.
WatchedScreen watchedScreen(Scene& s) {
    WatchedScreen w;
    SceneObject& root = s.createObject("Offer");
    root.setActive(false);
    w.base = &root.add<PowerUpUIBase>();
    for (int i = 0; i < 3; ++i) {
        SceneObject& item = s.createObject("Item" + std::to_string(i), &root.transform());
        auto& it = item.add<PowerUpUIItem>();
        w.frames[i] = &s.createObject("Frame", &item.transform()).add<Image>();
        // The frames start dark, so the first light seen comes from the screen itself.
        w.frames[i]->setAlpha(0);
        it.Frame = w.frames[i];
        w.base->Items.emplace_back(&it);
    }
    w.root = &root;
    return w;
}

// The items lit one after another (a dark pause between two lightings of one item counts).
std::string litSequence(WatchedScreen& w, std::function<void()> frame, std::function<bool()> until) {
    std::string seq;
    int last = -1;
    // Gives up after 1800 frames, or 30 s, so a screen that does not finish yields a wrong
    // sequence instead of an endless loop.
    for (int i = 0; i < 60 * 30 && !until(); ++i) {
        frame();
        const int now = w.lit();
        // Adds the item's digit when the light changes to it. Darkness resets last to -1, so item
        // 2 lit, dark and lit again is written as 22, while a light held over many frames is
        // written once.
        if (now != last && now >= 0) seq += static_cast<char>('0' + now);
        last = now;
    }
    return seq;
}

TEST_F(PowerUps, TheIdleCycleLightsItemOneFirstThenTwoThenZero) {
    WatchedScreen w = watchedScreen(scene());
    w.root->setActive(true);
    // Half a second lit, half a second dark, over and over.
    const double end = Time::time() + 3.2;
    EXPECT_EQ(litSequence(
                  w, [&] { frames(1); }, [&] { return Time::time() >= end; }),
              "1201");
}

TEST_F(PowerUps, TheRouletteRunsOutAndUpToTheResultAndLeavesItLit) {
    // Expected lightings after one spin pass (0, 1, 2): run-out to the end of the row, run-up
    // to the result, then the result stays lit.
    const char* expected[] = {"01220", "012201", "012012"};
    for (int result = 0; result < 3; ++result) {
        WatchedScreen w = watchedScreen(scene());
        // A free screen takes SelectedFree as its result, so all three outcomes can be played
        // without searching for seeds.
        w.base->ItIsFree = true;
        w.base->SelectedFree = result;
        w.base->SpeedAnimation = 100;  // one pass of the spin
        w.base->animationcurva = AnimCurve::constant(0.3f);
        w.root->setActive(true);
        frames(1);
        w.base->PlayChose();
        bool shrunk = false;
        const std::string seq = litSequence(
            w,
            [&] {
                frames(1);
                // Sampled on the frames in which the result is fully lit, and the last such frame
                // counts. The neighbour wraps round, so for result 2 it is item 0; the limit of
                // 0.81 leaves a small tolerance above 0.8.
                if (w.frames[result]->alpha() > 0.99f && w.lit() == result)
                    shrunk = w.base->Items[(result + 1) % 3]->transform().localScale().x < 0.81f;
            },
            [&] { return !w.root->activeSelf(); });
        EXPECT_EQ(seq, expected[result]) << "result " << result;
        EXPECT_EQ(GamePrefs::GetCurentPowerUp(), result);
        EXPECT_TRUE(shrunk) << "the other items shrink to 0.8 while the result stays lit";
        scene().destroy(*w.root);
        frames(1);
    }
}

TEST_F(PowerUps, APowerUpStillHeldFromAnUnfinishedRunIsNotOfferedAgain) {
    // A catalogue whose three power-up entries name projectiles carrying their power-ups.
    std::vector<TemplateRef> projectiles;
    SceneObject& cat = scene().createObject("Catalogue");
    auto& skins = cat.add<SyringeSkinData>();
    for (int i = 0; i < 3; ++i) {
        auto t = std::make_shared<Template>("power" + std::to_string(i));
        SceneObject& root = t->makeObject("Power", nullptr);
        if (i == 0) root.add<RocketPowerUp>();
        if (i == 1) root.add<TntPowerUp>();
        if (i == 2) root.add<SoskaPowerUp>();
        auto& entry = scene().createObject("Entry", &cat.transform()).add<SyringaSkinData>();
        entry.Template = t;
        skins.PowerUp.emplace_back(&entry);
        projectiles.push_back(t);
    }
    SceneObject& setterObj = scene().createObject("SkinSetter");
    // The catalogue is put in place before the offers, so a held number can be matched to a
    // projectile that carries a power-up.
    setterObj.add<SyringeSkinSetter>().Skins = &skins;
    GamePrefs::SetCurrentLevel(5);
    // The held case has to come first: it opens no screen, whereas the screen opened for -10 stays
    // in the scene and would be counted in a later round.
    for (int held : {1, -10}) {
        GamePrefs::SetPowerUp(held);
        SceneObject& o = scene().createObject("PowerUpOffer");
        o.setActive(false);
        auto& started = o.add<PowerUpUIStarted>();
        started.NeededToSetAtLevel = {5};
        started.Screen = offerScreen();
        o.setActive(true);
        frames(1);
        EXPECT_EQ(scene().findAll<PowerUpUIBase>().size(), held >= 0 ? 0u : 1u) << "held " << held;
        EXPECT_EQ(GamePrefs::GetCurentPowerUp(), held) << "the held one is kept";
    }
}

// The advertisement stand-in under a policy, answering at each frame, and an open offer screen.
struct AdvertisedOffer {
    // The members are initialised in the order they are declared. The scope and the pump both
    // refer to ads, so ads comes first and is destroyed after them.
    AdvertisedOffer(Engine& engine, Scene& scene, AdsPolicy policy)
        : ads(settingsFor(policy)), scoped(ads), pump(pumpEachFrame(engine, ads)), w(watchedScreen(scene)) {
        w.root->setActive(true);
        engine.runFrames(1);
    }
    // Static, because it is called in the initialiser list before the object is complete.
    static StandInSettings settingsFor(AdsPolicy policy) {
        StandInSettings s;
        s.policy = policy;
        return s;
    }
    StandInAds ads;
    ScopedAds scoped;
    HookHandle pump;
    WatchedScreen w;
};

// One row of the table: how the advertisement behaves and whether the roulette should then start.
struct AdCase {
    const char* label;
    AdsPolicy policy;
    bool rouletteStarts;
};
class OfferAdvertisement : public PowerUps, public ::testing::WithParamInterface<AdCase> {};

TEST_P(OfferAdvertisement, OnlyAWatchedAdvertisementStartsTheRoulette) {
    const AdCase c = GetParam();
    AdvertisedOffer offer(engine, scene(), c.policy);
    WatchedScreen& w = offer.w;
    w.base->OnClickedAds();
    frames(3);
    // The result is below zero until the roulette has been started, so its sign tells whether the
    // advertisement set it off.
    EXPECT_EQ(w.base->result() >= 0, c.rouletteStarts);
    EXPECT_EQ(w.base->NeedToChange, !c.rouletteStarts) << "the idle cycle goes on unless it started";
    EXPECT_TRUE(w.root->activeSelf()) << "the screen stays open";
    if (!c.rouletteStarts) {
        EXPECT_EQ(GamePrefs::GetCurentPowerUp(), -10) << "nothing granted";
        // Together with the four frames already run, this ends about 1.17 s after the screen
        // opened. That lies in the lit half of the second cycle, between 1.0 and 1.5 s, so an item
        // must be glowing if the idle cycle is still running.
        run(1.1f);
        EXPECT_GE(w.lit(), 0) << "still lighting the items";
    }
}

TEST_F(PowerUps, AnAdvertisementThatEndsAfterTheDeclineGrantsNothing) {
    AdvertisedOffer offer(engine, scene(), AdsPolicy::Ready);
    WatchedScreen& w = offer.w;
    w.base->OnClickedAds();
    // No frame runs between the two clicks, so the watched result reaches a screen that has
    // already been declined, and it must neither start the roulette nor store a power-up.
    w.base->OnClickedNo();  // before the advertisement's result comes in
    frames(3);
    EXPECT_LT(w.base->result(), 0);
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), -10) << "nothing stored for the next run either";
}

// Failed and NoneReady end alike for different reasons: one has an advertisement that fails, the
// other has none to show.
INSTANTIATE_TEST_SUITE_P(Cases, OfferAdvertisement,
                         ::testing::Values(AdCase{"Watched", AdsPolicy::Ready, true},
                                           AdCase{"Failed", AdsPolicy::Fail, false},
                                           AdCase{"NoneReady", AdsPolicy::None, false}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace powertest
