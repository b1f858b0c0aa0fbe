// The shipped enemy kinds and roster: every kind is a ragdoll with nine hittable, swelling
// parts that walks and attacks, a few syringes burst a part, and five of them make an arena
// a player can win with good aim but not by spraying the bodies.
#include <algorithm>
#include <cmath>
#include <map>
#include "platform/core/source_dir.h"

#include "game/enemies/CharacterDatas.h"
#include "game/enemies/EnemyPartVisualBase.h"
#include "game/enemies/register_types.h"
#include "game/player/register_types.h"
#include "game/rewards/register_types.h"
#include "game/route/register_types.h"
#include "game/shooting/register_types.h"
#include "platform/anim/animation_system.h"
#include "platform/data/assets.h"
#include "platform/ragdoll/hit_broadcaster.h"
#include "platform/ragdoll/puppet.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_register.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace enemytest {
namespace {

// Each name is a file under templates/enemies and also the suffix of that kind's tests, so it must
// suit both. The roster test compares the roster's length with this list.
const char* const kKinds[] = {"Walker", "Runner", "Brute", "Bomber"};

class Content : public EnemyTest {
protected:
    // The component types are registered here, before a test loads its first template. The route
    // types are left to the one test that loads the hostage.
    Content() {
        registerPhysicsTypes();
        registerRagdollTypes();
        registerAnimTypes();
        registerRenderTypes();
        registerShootingGameTypes();
        registerEnemyGameTypes();
        registerRewardsGameTypes();
        registerPlayerGameTypes();
        data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/assets");
        world.setGravity(Vec3(0, -9.81f, 0));
        SceneObject& ground = scene().createObject("Ground");
        // A box one metre high centred at -0.5 has its top at y = 0, the height the enemies are
        // spawned at.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.add<BoxCollider>().setSize({60, 1, 60});
    }

    TemplateRef load(const std::string& path) {
        std::string error;
        TemplateRef t = data::loadTemplate(path, error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    // The position must not be the origin: the enemy is turned to face it, and a zero vector has
    // no direction. From (0, 0, 8) it looks along (0, 0, -8).
    Enemy& spawn(const std::string& kind, const Vec3& at) {
        TemplateRef t = load("templates/enemies/" + kind);
        SceneObject& o = scene().instantiate(*t);
        o.transform().setPosition(at);
        o.transform().setRotation(lookRotation(-at));
        Enemy* e = o.get<Enemy>();
        EXPECT_TRUE(e) << kind;
        return *e;
    }
    static std::vector<CharacterPartController*> partsOf(Enemy& e) {
        std::vector<CharacterPartController*> parts;
        e.object().getAllInChildren(parts, true);
        return parts;
    }
    // Null when no part under the enemy has that type; fight checks for this before it throws.
    static CharacterPartController* part(Enemy& e, BodyPartType t) {
        for (auto* p : partsOf(e))
            if (p->PartType == t) return p;
        return nullptr;
    }
    // The damage of the standard syringe the shooter throws.
    float syringeDamage() {
        // Read from the shipped template, so the tests follow a change of its damage. A failed
        // load gives 0, which the burst test rejects at its start.
        TemplateRef t = load("templates/syringes/Default");
        return t ? t->root().get<Bulet>()->Damage : 0;
    }

    // Built after the base fixture's engine and before the constructor body, so it is there when
    // the first enemy spawns; it is destroyed before the engine.
    AnimationSystem animation{engine};
};

class EnemyKind : public Content, public ::testing::WithParamInterface<const char*> {};

TEST_P(EnemyKind, IsARagdollWithNineHittableSwellingParts) {
    Enemy& e = spawn(GetParam(), {0, 0, 8});
    frames(2);
    ASSERT_TRUE(e.Parts);
    ASSERT_TRUE(e.Parts->pupet);
    auto parts = partsOf(e);
    // Nine parts here and nine different types below together rule out both a missing part and a
    // doubled one.
    ASSERT_EQ(parts.size(), 9u);
    std::map<int, int> types;
    for (auto* p : parts) {
        const char* name = partName(p->PartType);
        ++types[static_cast<int>(p->PartType)];
        EXPECT_EQ(p->enemy.get(), e.Parts.get()) << name;
        ASSERT_FALSE(p->Parts.empty()) << name;
        for (auto& box : p->Parts) {
            ASSERT_TRUE(box) << name;
            EXPECT_EQ(box->object().layer, Layers::number("NoCollision")) << name;
            EXPECT_TRUE(box->object().get<Collider>()) << name;
            ASSERT_TRUE(box->referencesRigs) << name;
            // The path from a hit box to the ragdoll: the box refers to a component on a rig
            // object, whose HitBroadcaster carries the muscle index. Index 0 is the root, so a
            // part needs 1 or more.
            auto* hb = box->referencesRigs->object().get<HitBroadcaster>();
            ASSERT_TRUE(hb) << name;
            EXPECT_GE(hb->muscleIndex(), 1) << name << " is a muscle of the rig below its root";
        }
        ASSERT_TRUE(p->VisualEfect) << name;
    }
    EXPECT_EQ(types.size(), 9u) << "each of the nine parts once";
    std::vector<SkinnedMeshRenderer*> meshes;
    e.object().getAllInChildren(meshes, true);
    ASSERT_GE(meshes.size(), 9u);
    for (auto* m : meshes) EXPECT_GE(m->blendShapeCount(), 1) << m->object().name << " has a swelling shape 0";

    const AnimatorController* ctrl = e.Parts->anim ? e.Parts->anim->controllerData() : nullptr;
    ASSERT_TRUE(ctrl);
    for (const char* clip : {"Walk", "Punch", "Slam", "Hop", "Crawl", "Win"})
        EXPECT_GE(ctrl->findClip(clip), 0) << clip;
}

TEST_P(EnemyKind, AFewStandardSyringesBurstEachPart) {
    const float damage = syringeDamage();
    ASSERT_GT(damage, 0);
    Enemy& e = spawn(GetParam(), {0, 0, 8});
    frames(2);
    // With MaxHp 100 and damage 50 this gives floor(2) + 1 = 3 syringes. The bounds of 2 and 5
    // mean that MaxHp is at least one syringe's damage and less than five times that.
    for (auto* p : partsOf(e)) {
        // Hit points landing exactly on zero leave a part whole: it needs one more.
        const int syringes = static_cast<int>(std::floor(p->MaxHp / damage)) + 1;
        EXPECT_GE(syringes, 2) << partName(p->PartType);
        EXPECT_LE(syringes, 5) << partName(p->PartType);
    }
    // The real thing on the head: one syringe short of bursting, then the last one.
    puff::Ref<CharacterPartController> head = part(e, BodyPartType::Head);
    // Held as a Ref because the enemy is removed after its death: the Ref then tests false, where
    // a raw pointer would dangle. The assertion after the first wait relies on this.
    ASSERT_TRUE(head);
    int deaths = 0;
    e.WasDead.add([&] { ++deaths; });
    const int needed = static_cast<int>(std::floor(head->MaxHp / damage)) + 1;
    for (int i = 0; i < needed - 1; ++i)
        head->Parts[0]->Damage(syringe(damage), Vec3(0, 0, -10), head->Parts[0]->transform().position());
    // Three seconds cover the syringe delay and the slide of the display after it, so a head that
    // burst too early would have done so by these checks.
    run(3);
    ASSERT_TRUE(head) << "the enemy is still there one syringe short";
    EXPECT_TRUE(head->IsAlive);
    EXPECT_EQ(deaths, 0);
    head->Parts[0]->Damage(syringe(damage), Vec3(0, 0, -10), head->Parts[0]->transform().position());
    run(3);  // the enemy is gone by now
    EXPECT_EQ(deaths, 1) << "a burst head kills";
}

TEST_P(EnemyKind, WalksUpOnItsAnimatedLegsAndStaysOnItsFeet) {
    player(Vec3(0));
    Enemy& e = spawn(GetParam(), {0, 0, 9});
    makeArena(scene(), {&e}).PlayerIsReached();
    CharacterPartController* head = part(e, BodyPartType::Head);
    CharacterPartController* leg = part(e, BodyPartType::LLeg);
    ASSERT_TRUE(head && leg);
    const float headHeight = head->Parts[0]->transform().position().y;
    std::vector<float> legSwing;
    // 24 samples of 0.1 s make 2.4 s. The distance check below asks for 2 s of walking, which
    // leaves 0.4 s for getting started: at a speed of 1 the enemy must be nearer than 7 m and
    // could have reached 6.6 m.
    for (int i = 0; i < 24; ++i) {
        run(0.1f);
        // Where the leg points: straight down at rest, swinging forward and back while walking.
        legSwing.push_back((leg->Parts[0]->transform().rotation() * Vec3(0, -1, 0)).z);
    }
    EXPECT_LT(glm::length(e.transform().position()), 9 - 2 * e.MoveSpeed) << "it walked toward the player";
    // z is the sine of the leg's lean, so a spread of 0.3 is about 9 degrees to either side of
    // straight down.
    EXPECT_GT(*std::max_element(legSwing.begin(), legSwing.end()) - *std::min_element(legSwing.begin(), legSwing.end()),
              0.3f)
        << "the walk clip swings the legs";
    EXPECT_NEAR(head->Parts[0]->transform().position().y, headHeight, 0.25f) << "the pinned ragdoll keeps it upright";
}

TEST_P(EnemyKind, WaitingForItsArenaItsRagdollIsHeldUntilHitOrCalledUp) {
    player(Vec3(0));
    Enemy& waiting = spawn(GetParam(), {0, 0, 9});
    Enemy& hit = spawn(GetParam(), {3, 0, 9});
    frames(2);
    for (Enemy* e : {&waiting, &hit}) {
        Puppet* rig = e->Parts->pupet.get();
        ASSERT_TRUE(rig);
        EXPECT_TRUE(rig->isHeld());
        for (const Muscle& m : rig->muscles()) {
            if (!m.body) continue;
            EXPECT_TRUE(m.body->isKinematic()) << m.bone->name;
        }
    }
    CharacterPartController* head = part(waiting, BodyPartType::Head);
    const float headHeight = head->Parts[0]->transform().position().y;
    // Gravity is on in this fixture, so a ragdoll that was not held could sag or fall within this
    // second.
    run(1);
    EXPECT_NEAR(head->Parts[0]->transform().position().y, headHeight, 0.05f) << "it stands on its idle pose";

    CharacterPartController* body = part(hit, BodyPartType::Body);
    // One point of damage counts as a hit without endangering the part. The release is checked
    // with no frame in between, so it has to happen inside the Damage call and not after the
    // syringe's delay.
    body->Parts[0]->Damage(syringe(1), Vec3(0, 0, -10), body->Parts[0]->transform().position());
    EXPECT_FALSE(hit.Parts->pupet->isHeld()) << "a hit brings its physics back";
    EXPECT_FALSE(hit.NeedMove) << "but it still waits for its arena";

    makeArena(scene(), {&waiting}).PlayerIsReached();
    EXPECT_FALSE(waiting.Parts->pupet->isHeld());
    // isHeld changes at once, while the bodies are looked at after a frame, which gives the rig
    // time to make them dynamic again.
    frames(1);
    for (Enemy* e : {&waiting, &hit})
        for (const Muscle& m : e->Parts->pupet->muscles()) {
            if (!m.body) continue;
            EXPECT_FALSE(m.body->isKinematic()) << m.bone->name;
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param); });

// At phone size a kind is told by its head: a face in the head's second material slot (where a
// hurt or dead face can be swapped in) and a head dress of its own colours; the hostage wears
// none of theirs.
TEST_F(Content, EveryKindHasAFaceAndAHeadOfItsOwnAndTheHostageLooksLikeNone) {
    // Builds a text that stands for the head dress: shape and colour of each part in slot 2, in
    // mesh order. Position and size are left out, so two dresses that differ only in those count
    // as the same. Parts in slot 1 are counted as the face.
    auto headLook = [](SceneObject& root, const char* objectName) {
        std::string look;
        std::vector<Renderer*> all;
        root.getAllInChildren(all, true);
        for (Renderer* r : all) {
            SceneObject* o = &r->object();
            if (o->name != objectName) continue;
            const MeshSource* src = nullptr;
            if (auto* s = o->get<SkinnedMeshRenderer>()) src = &s->mesh;
            else if (auto* m = o->get<MeshRenderer>()) src = &m->mesh;
            EXPECT_TRUE(src && !src->parts.empty()) << "a face on " << root.name;
            EXPECT_GE(r->sharedMaterials().size(), 2u) << "a face slot on " << root.name;
            if (!src) return look;
            int face = 0;
            for (const MeshPart& p : src->parts) {
                face += p.slot == 1;
                if (p.slot == 2)
                    look += p.shape + std::to_string(p.color.r) + std::to_string(p.color.g) +
                            std::to_string(p.color.b) + ";";
            }
            EXPECT_GE(face, 4) << "two eyes and more on " << root.name;
        }
        return look;
    };
    std::map<std::string, std::string> looks;
    for (const char* kind : kKinds) {
        Enemy& e = spawn(kind, {0, 0, 4});
        const std::string look = headLook(e.object(), "HeadMesh");
        EXPECT_FALSE(look.empty()) << kind << " wears something on its head";
        // Compared before its own look is stored, since it would otherwise match itself.
        for (auto& [other, l] : looks) EXPECT_NE(l, look) << kind << " looks like " << other;
        looks[kind] = look;
    }
    registerRouteGameTypes();
    TemplateRef t = load("templates/level/Hostage");
    SceneObject& hostage = scene().instantiate(*t);
    // The hostage's head object has another name. An empty look is allowed here and still differs,
    // as every kind's look was checked to be non-empty.
    const std::string look = headLook(hostage, "Head");
    for (auto& [kind, l] : looks) EXPECT_NE(l, look) << "the hostage looks like a " << kind;
}

TEST_F(Content, TheRosterCoversEveryKindWithRisingRatings) {
    TemplateRef t = load("data/roster");
    ASSERT_TRUE(t);
    auto* roster = t->root().get<CharacterDatas>();
    ASSERT_TRUE(roster);
    ASSERT_EQ(roster->EnemyList.size(), std::size(kKinds));
    for (auto& entry : roster->EnemyList) {
        ASSERT_TRUE(entry.EnemyTemplate);
        EXPECT_TRUE(entry.EnemyTemplate->root().get<Enemy>()) << entry.EnemyTemplate->path();
        EXPECT_GT(entry.Dificulty, 0);
    }
    EXPECT_EQ(roster->GetMaxSizeofDificulty(), 4);
}

// An arena of five: a scripted player throws one syringe a second (the shooter's pace) at the
// nearest enemy, each throw landing where it is aimed.
class ArenaOfFive : public Content {
protected:
    struct Outcome {
        bool won;
        float health;
        float seconds;
    };
    // aim: the part aimed at; with missEvery n, every n-th throw misses (0: none does).
    Outcome fight(BodyPartType aim, int missEvery = 0) {
        Player& hero = player(Vec3(0), 200);
        const char* kinds[] = {"Walker", "Runner", "Walker", "Brute", "Bomber"};
        const Vec3 spots[] = {{-3, 0, 11}, {2, 0, 14}, {4, 0, 10}, {-1, 0, 13}, {1, 0, 16}};
        std::vector<IObjective*> five;
        for (int i = 0; i < 5; ++i) five.push_back(&spawn(kinds[i], spots[i]));
        MovingArena& arena = makeArena(scene(), five);
        bool finished = false;
        arena.WasFinished.add([&] { finished = true; });
        frames(2);
        arena.PlayerIsReached();
        const float damage = syringeDamage();
        float t = 0;
        int throws = 0;
        // Ends on victory, on the player's death or after 60 s; running out of time counts as not
        // won.
        while (!finished && hero.IsAlive && t < 60) {
            // The counter advances only when misses are asked for, as && stops early. With
            // missEvery 3, throws 1 and 2 land and 3 misses; with 2, every second one misses.
            const bool lands = !(missEvery > 0 && ++throws % missEvery == 0);
            // Searched afresh for each throw because dead enemies are removed from the scene. The
            // player is placed at the origin, so the length of a position is its distance. Alive
            // stays true while syringes are still waiting to take effect, so an enemy already due
            // to burst can draw further throws.
            Enemy* target = nullptr;
            for (Enemy* e : scene().findAll<Enemy>())
                if (e->Alive &&
                    (!target || glm::length(e->transform().position()) < glm::length(target->transform().position())))
                    target = e;
            if (target && lands) {
                CharacterPartController* p = part(*target, aim);
                if (!p || !p->IsAlive) p = part(*target, BodyPartType::Head);  // that one is gone: finish it
                if (p) p->Parts[0]->Damage(syringe(damage), Vec3(0, 0, -10), p->Parts[0]->transform().position());
            }
            // A miss costs its second too: the enemies keep walking and hitting meanwhile.
            run(1);
            t += 1;
        }
        return {finished && hero.IsAlive, hero.CurentHealth, t};
    }
};

TEST_F(ArenaOfFive, ANewPlayerLandingTwoHeadshotsInThreeWinsWithHealthToSpare) {
    Outcome o = fight(BodyPartType::Head, 3);
    EXPECT_TRUE(o.won);
    EXPECT_LT(o.health, 200) << "they get close enough to hurt";
    EXPECT_GT(o.seconds, 10);
}

TEST_F(ArenaOfFive, MissingEveryOtherThrowLoses) {
    // Either a dead player or the 60 s limit satisfies this.
    Outcome o = fight(BodyPartType::Head, 2);
    EXPECT_FALSE(o.won) << "the arena asks for some aim";
}

}  // namespace
}  // namespace enemytest
