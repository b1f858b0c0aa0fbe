/*
 * Builds a repeatable fight for benchmarks and steps it in frames of 0.02 s: a retreating player,
 * rows of enemies and a volley of syringes kept in flight. The Arena constructor loads the game
 * data, assembles the scene and warms it up before the clock is reset, so frame() measures a fight
 * already under way. The bare setup functions then copy positions, speeds and physics bodies out
 * of the running scene. Much of this goes through Player::Instance and the current PhysicsWorld,
 * so the engine must be alive when they are called.
 */
#include "bench/game_arena.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_systems.h"
#include "app/setup.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/route/MovingArena.h"
#include "game/shooting/Bulet.h"
#include "game/storage/xPrefs.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/data/assets.h"
#include "platform/physics/colliders.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/prefs.h"
#include "platform/ragdoll/puppet.h"

namespace gamebench {

namespace {

// Faster than the quickest enemy (the Runner walks 1.9 m/s), so the gap only grows.
const puff::Vec3 kRetreat{0, 0, -2.2f};
// Enemies take these in turn by index modulo 4, so six enemies are one of each, then a Walker and
// a Runner. The modulus must follow the list's length.
const char* const kKinds[] = {"Walker", "Runner", "Brute", "Bomber"};

// Ends the process when a template cannot be loaded, so callers use the result without a check.
puff::TemplateRef load(const std::string& path) {
    std::string error;
    puff::TemplateRef t = puff::data::loadTemplate(path, error);
    if (!t) {
        std::fprintf(stderr, "game_bench: %s\n", error.c_str());
        std::exit(1);
    }
    return t;
}

}  // namespace

// Moves the player back at a steady pace on every physics tick.
class BenchRetreat final : public puff::Behaviour {
    PUFF_TYPE(BenchRetreat)
public:
    static void describe(puff::Schema<BenchRetreat>&) {}
    void onPhysicsTick() override { transform().translate(kRetreat * puff::Time::fixedDelta()); }
};
PUFF_DEFINE(BenchRetreat, puff::Behaviour)

// Keeps the volley's syringes in flight: a slot whose syringe is gone (they die 15 s after
// launch) or stuck in something gets a fresh one from the template, thrown as the shooter
// throws it; a slot that is due is relaunched from the start line.
class BenchVolley final : public puff::Behaviour {
    PUFF_TYPE(BenchVolley)
public:
    static void describe(puff::Schema<BenchVolley>&) {}
    puff::TemplateRef syringe;
    VolleyPlan plan;
    std::vector<puff::Ref<Bulet>> slots;
    // Advances once per physics tick while a player exists; launches and relaunches are timed by
    // it.
    long tick = 0;

    void onPhysicsTick() override {
        if (!Player::Instance) return;
        const puff::Vec3 player = Player::Instance->transform().position();
        const puff::Vec3 d = plan.direction();
        for (int i = 0; i < plan.count; ++i) {
            Bulet* b = slots[i].get();
            // A syringe in the scene is left alone until its slot is due, even if it is stuck; an
            // empty slot goes on to the launch below.
            if (b && !plan.due(tick, i)) continue;
            // Without its physics a syringe cannot be thrown again by setting velocities, so it is
            // replaced in this same tick.
            if (b && (b->physicsStripped() || !b->rig)) {
                scene()->destroy(b->object());
                b = nullptr;
            }
            if (!b) {
                // Spreads the first launches over one lifetime: with 10 slots and a lifeTicks of
                // 750, slot 3 waits for tick 225. Multiplying before dividing keeps the integer
                // steps even. Later this no longer holds anything back, so a lost syringe is
                // replaced on the next tick.
                if (tick < static_cast<long>(i) * plan.lifeTicks / plan.count) continue;  // not started yet
                puff::SceneObject& o = scene()->instantiate(*syringe);
                o.transform().setPositionAndRotation(plan.start(i, player), puff::lookRotation(-d));
                b = o.get<Bulet>();
                b->FlayDirection = d;
                // The first throw goes through the game's own Flay(); relaunches below reuse the
                // object and set its velocities directly.
                b->Flay();
                slots[i] = puff::Ref<Bulet>(b);
                continue;
            }
            b->transform().setPositionAndRotation(plan.start(i, player), puff::lookRotation(-d));
            if (puff::RigidBody* rb = b->rig.get()) {
                rb->setVelocity(d * plan.speed);
                // Clears the spin left from the previous flight, so each relaunch starts alike.
                rb->setAngularVelocity(puff::Vec3(0));
            }
        }
        ++tick;
    }
};
PUFF_DEFINE(BenchVolley, puff::Behaviour)

void initGameData() {
    // The data is set up once per process, however many arenas are built.
    static bool done = false;
    if (done) return;
    done = true;
    puff::log::setLevel(puff::log::Level::Error);
    char exe[PATH_MAX] = {};
    // readlink() adds no terminator, so the path is built from the returned length; if it fails, a
    // plain program name is passed instead.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string error;
    if (!puffapp::bootstrapData(n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : "game_bench", error)) {
        std::fprintf(stderr, "game_bench: %s\n", error.c_str());
        std::exit(1);
    }
    xPrefs::LoadSettings(puff::data::assetRoot() + "/settings.json");
    puff::Prefs::openInMemory();
}

void startVolley(puff::Scene& s, int count) {
    if (count <= 0) return;
    puff::SceneObject& volleyObject = s.createObject("Volley");
    // Inactive until the plan and slots are complete: the tick handler indexes slots up to
    // plan.count without checking the size.
    volleyObject.setActive(false);
    auto& volley = volleyObject.add<BenchVolley>();
    volley.syringe = load("templates/syringes/Default");
    const Bulet* proto = volley.syringe->root().get<Bulet>();
    const puff::RigidBody* body = proto ? proto->rig.get() : nullptr;
    // The speed an impulse of FlayForce gives a body at rest: 2 on a mass of 0.1 gives 20. Without
    // a body of positive mass the plan keeps its default.
    if (proto && body && body->mass() > 0) volley.plan.speed = proto->FlayForce / body->mass();
    if (Player::Instance) {
        puff::Vec3 f = Player::Instance->transform().forward();
        f.y = 0;
        // The volley flies level. A player facing almost straight up or down leaves no usable
        // horizontal direction, so the plan's default stays.
        if (glm::length(f) > 1e-4f) volley.plan.forward = glm::normalize(f);
    }
    volley.plan.count = count;
    volley.slots.resize(static_cast<std::size_t>(count));
    volleyObject.setActive(true);
}

void addVolley(puff::Scene& s, BareSetup& b) {
    puff::detail::WorldImpl& w = puff::PhysicsWorld::instance()->impl();
    for (BenchVolley* v : s.findAll<BenchVolley>()) {
        b.plan = v->plan;
        b.tick = v->tick;
        for (auto& slot : v->slots) {
            const puff::RigidBody* rb = slot ? slot->rig.get() : nullptr;
            // Empty slots are stored as null to keep entry i matched to slot i, which the copied
            // plan and tick refer to.
            b.syringes.push_back(rb ? w.ready(*rb) : nullptr);
        }
    }
}

Arena::Arena(const ArenaOptions& options) : options_(options) {
    initGameData();
    engine_ = std::make_unique<puff::Engine>(puff::EngineConfig{.scenes = {}, .seed = 1});
    // The clock attaches on both sides of the game systems' construction; keep this order, or its
    // two hooks no longer bracket them.
    clock_.attachBefore(*engine_);
    systems_ = std::make_unique<puffapp::GameSystems>(*engine_);
    clock_.attachAfter(*engine_);

    puff::Scene& s = engine_->scene();
    puff::SceneObject& ground = s.createObject("Ground");
    // The box's top lies at y = 0 and it spans z from -900 to 100, leaving most of its length for
    // the retreat.
    ground.transform().setPosition({0, -0.5f, -400});
    ground.add<puff::BoxCollider>().setSize({60, 1, 1000});

    puff::SceneObject& player = s.instantiate(*load("templates/level/Player"));
    player.add<BenchRetreat>();

    std::vector<Enemy*> enemies;
    for (int i = 0; i < options.enemies; ++i) {
        // Rows of five, 1.6 apart and centred on x = 0, with 2 between rows: enemy 7 stands at x =
        // 0, z = 12.
        const puff::Vec3 at{static_cast<float>(i % 5) * 1.6f - 3.2f, 0, 10 + static_cast<float>(i / 5) * 2.0f};
        puff::SceneObject& o = s.instantiate(*load(std::string("templates/enemies/") + kKinds[i % 4]));
        o.transform().setPositionAndRotation(at, puff::lookRotation({0, 0, -1}));
        enemies.push_back(o.get<Enemy>());
    }
    puff::SceneObject& arenaObject = s.createObject("Arena");
    // Held inactive so that the arena already has all its objectives when it is switched on.
    arenaObject.setActive(false);
    auto& arena = arenaObject.add<MovingArena>();
    arena.EnableInterstitial = false;
    for (Enemy* e : enemies) arena.Objectives.emplace_back(e);
    arenaObject.setActive(true);

    startVolley(s, options.syringes);

    // Two frames let the new objects start before the arena is told that the player has arrived.
    engine_->runFrames(2, 0.02);
    arena.PlayerIsReached();
    engine_->runFrames(options.warmupFrames, 0.02);
    // Drops the timings of the start and the warm-up.
    clock_.reset();
}

Arena::~Arena() {
    // As the app does: the systems go first, the scene's objects with the engine.
    systems_.reset();
    engine_.reset();
}

void Arena::frame() {
    clock_.beginFrame();
    engine_->frame(0.02);
    clock_.endFrame();
}

puff::PhysicsWorld& Arena::world() { return *puff::PhysicsWorld::instance(); }

// The bodies are borrowed pointers into the physics world, so the result must not be used once
// those bodies are gone. The world is flushed before any body is fetched.
BareSetup bareSetupOf(puff::Scene& scene) {
    BareSetup b;
    puff::detail::WorldImpl& w = puff::PhysicsWorld::instance()->impl();
    w.flush();
    b.player = Player::Instance ? Player::Instance->transform().position() : puff::Vec3(0);
    for (Enemy* e : scene.findAll<Enemy>()) {
        auto* puppet = e->object().get<puff::Puppet>();
        // Dead enemies and those without a puppet are left out, so indices here need not match the
        // scene's list.
        if (!puppet || !e->isAlive) continue;
        BareEnemy& enemy = b.enemies.emplace_back();
        enemy.position = e->transform().position();
        enemy.speed = e->NeedMove ? e->MoveSpeed : 0;  // the others stand pinned to their pose
        enemy.reach = e->ShootDistance;
        for (const puff::Muscle& m : puppet->muscles())
            if (const puff::RigidBody* rb = m.body.get())
                if (const btRigidBody* o = w.ready(*rb)) enemy.bones.push_back(o);
    }
    return b;
}

BareSetup Arena::bareSetup() {
    BareSetup b = bareSetupOf(engine_->scene());
    addVolley(engine_->scene(), b);
    // Set here because bareSetupOf() takes any scene and cannot know how its player moves.
    b.playerVelocity = kRetreat;
    return b;
}

int Arena::enemiesWalking() const {
    int n = 0;
    for (Enemy* e : engine_->scene().findAll<Enemy>()) n += e->NeedMove && e->isAlive;
    return n;
}

// The namespace is needed: inside the class, the member's name hides the free function.
int Arena::syringesFlying() const { return gamebench::syringesFlying(engine_->scene()); }

// Slots not yet launched, or whose syringe has expired or lost its physics, do not count, so this
// can be below the requested number.
int syringesFlying(puff::Scene& s) {
    int n = 0;
    for (BenchVolley* v : s.findAll<BenchVolley>())
        for (auto& slot : v->slots) n += slot && !slot->physicsStripped();
    return n;
}

}  // namespace gamebench
