// Which catalogue entry the shooter fires — the power-up of this run, else the selected skin,
// else the default — and what arming it publishes; plus the authored catalogue itself.
#include <gtest/gtest.h>

#include <set>

#include "game/run/RunHooks.h"
#include "game/shooting/ShootController.h"
#include "game/shop/SyringeSkinSetter.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/core/scene.h"
#include "platform/data/assets.h"
#include "platform/prefs/prefs.h"
#include "platform/render/global_shader.h"
#include "platform/render/texture_library.h"
#include "tests/game_shooting/shooting_fixture.h"

using namespace puff;
using namespace shooting_test;

namespace {

// Neither -1 nor -10 could mark a value as never stored: the tests use -1 to select the default
// skin and -10 as a cleared power-up.
constexpr int kUnset = -100;

// Gives each test a small catalogue and an in-memory preference store. The catalogue lives in a
// template instead of the scene, so its entries are not live objects there. The index in a list
// fixes the skin id: common skins count from 0, rare from 100 and epic from 1000, so 103 is
// RareSkins[3].
class Skins : public ShootingWorld {
protected:
    Skins() : catalogueTemplate("test skin catalogue") {
        // Salts and store are set up before a test writes its first preference.
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        Prefs::openInMemory();
        SceneObject& root = catalogueTemplate.makeObject("Catalogue", nullptr);
        catalogue = &root.add<SyringeSkinData>();
        catalogue->DefoultSkin = entry(root, "Default", {1, 1, 1, 0}, "");
        for (const char* n : {"Common0", "Common1"})
            catalogue->CamonSkins.emplace_back(entry(root, n, {0, 0, 1, 0.6f}, "dots"));
        // The second slot stays null, which makes 101 an id inside the list with no skin behind
        // it.
        for (const char* n : {"Rare0", "", "Rare2", "Rare3", "Rare4"})
            catalogue->RareSkins.emplace_back(*n ? entry(root, n, {1, 0, 0, 0.7f}, "stripes") : nullptr);
        for (const char* n : {"Epic0", "Epic1", "Epic2"})
            catalogue->EpicSkins.emplace_back(entry(root, n, {1, 0.8f, 0, 0.9f}, "checker"));
        for (const char* n : {"Power0", "Power1", "Power2"})
            catalogue->PowerUp.emplace_back(entry(root, n, {0, 1, 0, 0.8f}, ""));
    }
    // This runs before the base destructor unloads the scene, so the store is already closed when
    // the scene's components die.
    ~Skins() override { Prefs::close(); }

    // Each entry gets its own template under its own name, so the name of the object in the hand
    // tells which entry was armed. The name is pasted into the JSON unescaped and must therefore
    // hold no quotes or backslashes.
    SyringaSkinData* entry(SceneObject& root, const std::string& name, Color fill, const std::string& texture) {
        auto& e = catalogueTemplate.makeObject(name, &root).add<SyringaSkinData>();
        std::string error;
        e.Template =
            data::buildTemplate(R"({"name": ")" + name + R"(", "components": [{"type": "Bulet"}]})", name, error);
        EXPECT_TRUE(e.Template) << error;
        e.EnemyFillColor = fill;
        e.EnemyFillTexture = texture;
        return &e;
    }
    // A test that wants the catalogue to decide must call this; without it the shooter fires
    // whatever its own Bullet holds.
    SyringeSkinSetter& setter() {
        auto& s = scene().createObject("SkinSetter").add<SyringeSkinSetter>();
        s.Skins = catalogue;
        return s;
    }
    ShootController& shooter() {
        SceneObject& o = scene().createObject("Shooter");
        SceneObject& socket = scene().createObject("Socket", &o.transform());
        auto& s = o.add<ShootController>();
        s.Position = &socket;
        return s;
    }
    // Returns a fixed word for an empty hand, so a failed comparison prints something readable
    // instead of dereferencing null.
    static std::string held(const ShootController& s) {
        return s.CurentBullet ? s.CurentBullet->object().name : "nothing";
    }

    Template catalogueTemplate;
    SyringeSkinData* catalogue = nullptr;
};

// ------------------------------------------------------------------ the choice

struct ChoiceCase {
    // The label becomes part of the test's name, so it must be unique and use only letters, digits
    // and underscores.
    const char* label;
    int selected;  // kUnset: never stored
    int powerUp;   // kUnset: never stored
    const char* fired;
    int thrownSkin;  // the shop skin id the throw reports (-1: none)
};

class SkinChoice : public Skins, public ::testing::WithParamInterface<ChoiceCase> {};

// Checks the choice twice: first as the setter's direct answer, then as the syringe the shooter
// really holds after its first tick.
TEST_P(SkinChoice, PowerUpElseSelectedSkinElseDefault) {
    const ChoiceCase& c = GetParam();
    // An unset value is skipped instead of written, so the case covers a missing preference.
    if (c.selected != kUnset) GamePrefs::SetCurentSkin(c.selected);
    if (c.powerUp != kUnset) GamePrefs::SetPowerUp(c.powerUp);
    SyringaSkinData* chosen = setter().GetNeededSkin();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->object().name, c.fired);
    ShootController& s = shooter();
    ticks(1);
    EXPECT_EQ(held(s), c.fired);
    EXPECT_EQ(s.CurentBulletSkin, c.thrownSkin) << "what the throw in hand reports";
}

// The cases sit around the list ends. With two common skins id 5 has no entry, and with five rare
// ones 107 would need index 7, so both give the default. Power-up 5 is past the list of three, so
// the selected 103 wins again. A fired power-up reports -1 even while a skin is selected.
INSTANTIATE_TEST_SUITE_P(Catalogue, SkinChoice,
                         ::testing::Values(ChoiceCase{"FreshInstall", kUnset, kUnset, "Default", -1},
                                           ChoiceCase{"Common1", 1, kUnset, "Common1", 1},
                                           ChoiceCase{"CommonPastTheEnd", 5, kUnset, "Default", -1},
                                           ChoiceCase{"Rare103OfFive", 103, kUnset, "Rare3", 103},
                                           ChoiceCase{"Rare107OfFive", 107, kUnset, "Default", -1},
                                           ChoiceCase{"RareEmptyEntry", 101, kUnset, "Default", -1},
                                           ChoiceCase{"Epic1002", 1002, kUnset, "Epic2", 1002},
                                           ChoiceCase{"PowerUpOverTheRareSkin", 103, 1, "Power1", -1},
                                           ChoiceCase{"PowerUpWithNothingSelected", kUnset, 0, "Power0", -1},
                                           ChoiceCase{"PowerUpIndexPastTheListCountsAsNone", 103, 5, "Rare3", 103},
                                           ChoiceCase{"ClearedPowerUp", 103, -10, "Rare3", 103}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Skins, ATamperedSelectionGivesTheDefaultSkin) {
    GamePrefs::SetCurentSkin(103);
    // Writing the raw integer goes around SetCurentSkin. Id 102 is a filled slot, so getting the
    // default shows that the changed value was rejected, not that the entry was missing.
    Prefs::instance().setInt(GamePrefs::CurentCharacterSkin, 102);
    EXPECT_EQ(setter().GetNeededSkin()->object().name, "Default");
}

// ------------------------------------------------------------------ arming the shooter

TEST_F(Skins, ArmingPutsTheEntrysSyringeInTheHandAndPublishesItsFill) {
    GamePrefs::SetCurentSkin(103);
    setter();
    ShootController& s = shooter();
    ticks(1);
    EXPECT_EQ(held(s), "Rare3");
    EXPECT_EQ(GlobalShader::color(GlobalShader::MainColor), Vec4(1, 0, 0, 0.7f));
    // Without this check the comparison below would also pass if both textures were null.
    ASSERT_TRUE(GlobalShader::texture(GlobalShader::MainTexture));
    EXPECT_EQ(GlobalShader::texture(GlobalShader::MainTexture), TextureLibrary::texture("stripes"));

    // Choosing another skin in the shop re-arms the shooter at once.
    Ref<SceneObject> before(&s.CurentBullet->object());
    // No tick follows, so the checks below hold only if the call itself re-arms the shooter.
    SyringeSkinSetter::SelectedSkin(1000);
    EXPECT_EQ(held(s), "Epic0");
    // The reference still resolves because the object is only marked for destruction until a later
    // tick.
    EXPECT_TRUE(before->destroying()) << "the old syringe leaves the hand";
    EXPECT_EQ(GlobalShader::color(GlobalShader::MainColor), Vec4(1, 0.8f, 0, 0.9f));
    EXPECT_EQ(GlobalShader::texture(GlobalShader::MainTexture), TextureLibrary::texture("checker"));
    EXPECT_EQ(GamePrefs::GetCurentSkin(), 1000);
    EXPECT_EQ(s.CurentBulletSkin, 1000);
    // Another projectile swapped into the hand (the special syringe) is no shop skin.
    const TemplateRef armed = s.Bullet;
    // The stored selection stays 1000 throughout; the reported id changes with the template in
    // Bullet.
    s.Bullet = catalogue->PowerUp[0]->Template;
    s.PrepareCurentBullet();
    EXPECT_EQ(s.CurentBulletSkin, -1);
    s.Bullet = armed;
    s.PrepareCurentBullet();
    EXPECT_EQ(s.CurentBulletSkin, 1000) << "back with the skin's own template";

    // The default skin names no texture: the fill goes back to plain.
    SyringeSkinSetter::SelectedSkin(-1);
    EXPECT_EQ(held(s), "Default");
    EXPECT_EQ(GlobalShader::color(GlobalShader::MainColor), Vec4(1, 1, 1, 0));
    EXPECT_EQ(GlobalShader::texture(GlobalShader::MainTexture), Texture::white());
}

TEST_F(Skins, APowerUpReplacesTheSkinForOneRunOnly) {
    GamePrefs::SetCurentSkin(103);
    setter();
    ShootController& s = shooter();
    ticks(1);
    // The skin is armed first, so this also shows a power-up replacing a syringe already in the
    // hand.
    SyringeSkinSetter::SelectPowerUp(1);
    EXPECT_EQ(held(s), "Power1");
    // Calling an empty std::function throws, so the slot is checked before it is called.
    ASSERT_TRUE(RunHooks::LevelIsComplited) << "the run controller reaches the setter";
    RunHooks::LevelIsComplited();  // the run ends
    EXPECT_EQ(GamePrefs::GetCurentPowerUp(), -10);
    EXPECT_EQ(GamePrefs::GetCurentSkin(), 103) << "the shop selection is untouched";
    // The run's end clears the stored power-up; this refresh then makes the choice again and finds
    // skin 103.
    SyringeSkinSetter::RefreshCharacterSkin();
    EXPECT_EQ(held(s), "Rare3");
}

TEST_F(Skins, WithoutASetterTheShooterKeepsItsOwnSyringeAndSelectionsAreOnlyStored) {
    ShootController& s = shooter();
    // Bullet is set before the first tick, because that tick puts the syringe in the hand.
    s.Bullet = catalogue->EpicSkins[1]->Template;
    ticks(1);
    EXPECT_EQ(held(s), "Epic1");
    // Id 2 is past the two common skins here, yet it is stored as given.
    SyringeSkinSetter::SelectedSkin(2);
    EXPECT_EQ(held(s), "Epic1");
    EXPECT_EQ(GamePrefs::GetCurentSkin(), 2);
}

TEST_F(Skins, TheRunControllersSlotIsEmptiedWithTheSetter) {
    SyringeSkinSetter& first = setter();
    ticks(1);
    ASSERT_TRUE(RunHooks::LevelIsComplited);
    scene().destroy(first.object());
    // Destruction completes during the tick, so the slot and Instance are checked only after it.
    ticks(1);
    EXPECT_FALSE(RunHooks::LevelIsComplited);
    EXPECT_FALSE(SyringeSkinSetter::Instance);
    SyringeSkinSetter::RefreshCharacterSkin();  // nothing to arm, nothing to crash
}

// ------------------------------------------------------------------ the authored catalogue

TEST(SkinContent, TheCatalogueHasEveryPageAndEverySyringeCanBeThrownAndStuck) {
    // This test has no fixture, so it must register the types itself before the asset can be
    // loaded.
    registerAllTypes();
    std::string error;
    TemplateRef asset = data::loadTemplate("data/skins", error);
    ASSERT_TRUE(asset) << error;
    // The pointer leads into the asset, so asset must stay alive for the rest of the test.
    const SyringeSkinData* skins = asset->root().get<SyringeSkinData>();
    ASSERT_TRUE(skins);
    ASSERT_TRUE(skins->DefoultSkin);
    EXPECT_EQ(skins->CamonSkins.size(), 9u) << "ids 0-8";
    EXPECT_EQ(skins->RareSkins.size(), 9u) << "ids 100-108";
    EXPECT_GE(skins->EpicSkins.size(), 1u);
    EXPECT_EQ(skins->PowerUp.size(), 3u) << "rocket, TNT and soska, in the offer screen's order";

    // The default skin is in none of the pages, so it is added first and goes through the same
    // checks.
    std::vector<const SyringaSkinData*> all{skins->DefoultSkin.get()};
    for (auto* page : {&skins->CamonSkins, &skins->RareSkins, &skins->EpicSkins, &skins->PowerUp})
        for (auto& e : *page) {
            ASSERT_TRUE(e);
            all.push_back(e.get());
        }
    for (auto& e : skins->EpicSkins) {
        EXPECT_TRUE(e->IsAdPrice) << e->object().name;
        EXPECT_GT(e->Price, 0) << e->object().name;
    }
    std::set<const Template*> looks;
    for (const SyringaSkinData* e : all) {
        SCOPED_TRACE(e->object().name);
        EXPECT_TRUE(TextureLibrary::sprite(e->sprite)) << "icon " << e->sprite;
        // An entry may leave its fill texture out; only a named one has to load.
        if (!e->EnemyFillTexture.empty()) {
            EXPECT_TRUE(TextureLibrary::texture(e->EnemyFillTexture)) << "fill " << e->EnemyFillTexture;
        }
        ASSERT_TRUE(e->Template);
        // The set compares template addresses, so it catches two entries sharing one template
        // object, not two templates with equal content.
        EXPECT_TRUE(looks.insert(e->Template.get()).second) << "every entry has its own syringe";
        const Bulet* b = e->Template->root().get<Bulet>();
        ASSERT_TRUE(b);
        EXPECT_GT(b->FlayForce, 0);
        EXPECT_GT(b->Damage, 0);
        ASSERT_TRUE(b->Raycasttransform) << "a syringe without a probe never hits";
        ASSERT_TRUE(b->rig);
        EXPECT_TRUE(b->rig->isKinematic()) << "kinematic in the hand";
        EXPECT_FALSE(b->rig->useGravity()) << "gravity comes with the first armed contact";
        EXPECT_EQ(b->rig->collisionDetection(), CollisionDetection::Continuous);
        std::vector<Collider*> colliders;
        e->Template->root().getAllInChildren(colliders, true);
        int stays = 0, goes = 0;
        // The conditional picks the counter to raise. Each collider counts on one side only, so a
        // syringe needs at least two of them.
        for (Collider* c : colliders) (c->object().layer == Bulet::kStuckLayer ? stays : goes)++;
        EXPECT_GE(stays, 1) << "a collider that stays on the stuck syringe";
        EXPECT_GE(goes, 1) << "a collider that flies with the body";
    }
}

}  // namespace
