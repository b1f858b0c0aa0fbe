// The power-up projectiles and the offer decision, on the enemies' headless fixture: a charge
// goes off once, 1 s after its hit or 10 s after a launch that hits nothing, bursting every
// part in reach; the soska swallows one enemy; every third shot readies the special projectile;
// the offer opens only on the chosen levels, free on the free one, and a roulette from a seed.
#include <memory>
#include <string>

#include "game/powerups/DildoSetterOnPlayer.h"
#include "game/powerups/PowerUpUIBase.h"
#include "game/powerups/PowerUpUIStarted.h"
#include "game/powerups/SoskaPowerUp.h"
#include "game/powerups/TntPowerUp.h"
#include "game/powerups/register_types.h"
#include "game/shooting/ShootController.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/core/random.h"
#include "platform/core/template.h"
#include "platform/prefs/prefs.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace powertest {
namespace {

using namespace puff;

class PowerUps : public enemytest::EnemyTest {
protected:
    PowerUps() {
        registerPowerupsGameTypes();
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
    }
    ~PowerUps() override { Prefs::close(); }

    // A charge as the hand holds it: the syringe and the power-up on one object.
    TntPowerUp& charge(const Vec3& at) {
        SceneObject& o = scene().createObject("PowerTnt");
        o.setActive(false);
        o.transform().setPosition(at);
        o.add<Bulet>();
        auto& tnt = o.add<TntPowerUp>();
        tnt.Particles = &scene().createObject("Explosion", &o.transform());
        tnt.Particles->setActive(false);
        o.setActive(true);
        return tnt;
    }
};

TEST_F(PowerUps, AChargeGoesOffOnceASecondAfterItsHitBurstingEveryPartInReach) {
    auto near = enemytest::makeHumanoid(scene(), true, {0, 0, 10});
    auto far = enemytest::makeHumanoid(scene(), true, {0, 0, 20});
    SceneObject& crateObj = scene().createObject("Crate");
    crateObj.transform().setPosition({0, 1, 12});
    crateObj.add<BoxCollider>().setSize(Vec3(0.4f));
    auto& crate = crateObj.add<RigidBody>();
    crate.setUseGravity(false);
    TntPowerUp& tnt = charge({0, 1.3f, 10});
    Ref<SceneObject> tntRef(&tnt.object());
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
    run(10);  // the launch's timer comes due on a charge already gone: nothing more
}

TEST_F(PowerUps, AChargeThatHitsNothingGoesOffTenSecondsAfterLaunch) {
    auto near = enemytest::makeHumanoid(scene(), true, {0, 0, 10});
    TntPowerUp& tnt = charge({0, 1.3f, 10});
    Ref<SceneObject> tntRef(&tnt.object());
    frames(2);
    tnt.curentBullet->OnFlay.raise();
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
    Ref<SceneObject> soskaRef(&o);
    frames(2);
    soska.curentBullet->OnEnemyHited.raise(*first.enemy);
    soska.curentBullet->OnEnemyHited.raise(*second.enemy);  // ignored
    run(0.5f);
    EXPECT_LT(first.root->transform().localScale().x, 0.7f) << "shrinking";
    EXPECT_GT(o.transform().localScale().x, 1.0f) << "the soska grows";
    run(0.7f);
    EXPECT_FALSE(first.enemy->isAlive) << "swallowed";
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
    shooter.Bullet = armed;
    auto& setter = o.add<DildoSetterOnPlayer>();
    setter.Dildo = special;
    o.setActive(true);
    std::string seen;
    for (int shot = 1; shot <= 7; ++shot) {
        shooter.WasShoted.raise();
        seen += shooter.Bullet == special ? 'S' : 'n';
    }
    EXPECT_EQ(seen, "nnSnnSn") << "the hand gets back what it was armed with in between";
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
    root.add<PowerUpUIBase>().WaithingAfterChose = 3;
    return t;
}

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
    const auto id = PowerUpUIBase::WasOpened.add([&] { ++opened; });
    SceneObject& o = scene().createObject("PowerUpOffer");
    o.setActive(false);
    auto& started = o.add<PowerUpUIStarted>();
    started.NeededToSetAtLevel = {5, 2};
    started.FreeLevel = 2;
    started.Screen = offerScreen();
    o.setActive(true);
    frames(2);
    PowerUpUIBase::WasOpened.remove(id);
    auto screens = scene().findAll<PowerUpUIBase>();
    ASSERT_EQ(screens.size(), c.opens ? 1u : 0u);
    EXPECT_EQ(opened, c.opens ? 1 : 0);
    if (c.opens) {
        EXPECT_EQ(screens[0]->ItIsFree, c.free);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Offer,
                         ::testing::Values(OfferCase{"Listed", 5, true, false},
                                           OfferCase{"FreeAndListed", 2, true, true},
                                           OfferCase{"NotChosen", 3, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PowerUps, TheRouletteLandsOnTheSeededDrawAndClosesThreeSecondsLater) {
    for (std::uint64_t seed : {1u, 2u, 7u}) {
        Rng expected(seed);
        const int want = expected.rangeInclusive(0, 2);
        GamePrefs::ResetPowerUp();
        SceneObject& screen = scene().instantiate(*offerScreen());
        auto* base = screen.get<PowerUpUIBase>();
        frames(1);
        puff::Random.seed(seed);
        base->PlayChose();
        EXPECT_EQ(base->result(), want) << "seed " << seed;
        base->PlayChose();  // a second press changes nothing
        EXPECT_EQ(base->result(), want);
        EXPECT_EQ(GamePrefs::GetCurentPowerUp(), want) << "kept at once";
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
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), -10);
    PowerUpUIBase::WasClosed.remove(id);
}

}  // namespace
}  // namespace powertest
