// One physics tick of an arena: 20 ragdoll enemies of nine parts (each with a hit box on
// "NoCollision") standing on the ground, pinned to their pose, and 30 syringes flying over
// them. Measured twice in one run: as a game frame of one physics tick (engine, physics
// world, puppets, transforms), and as the same bodies in a bare Bullet world driven by hand.
// Prints the engine's overhead over the bare step, measured with both scenes ticked in turns.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/physics/colliders.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ragdoll/puppet.h"

namespace {

using namespace puff;

// Both scenes are built from these numbers and the helpers below, so a change here alters the two
// alike and keeps the comparison fair.
constexpr int kEnemies = 20;
constexpr int kSyringes = 30;
constexpr int kRelaunchTicks = 60;
constexpr float kDt = Time::kFixedDelta;

// A part's parent must stand earlier in the table, since both scenes look up the parent's target
// or pivot while building the child; -1 marks the root. The height is that of the whole capsule,
// round ends included.
struct PartLayout {
    const char* name;
    int parent;
    Vec3 local;  // pivot, relative to the parent's pivot
    float radius, height;
    bool up;  // capsule above the pivot (body, head) rather than below
    float mass;
};

// Pelvis, body, head, two upper arms, two forearms, two legs.
const PartLayout kParts[9] = {
    {"pelvis", -1, {0, 1.0f, 0}, 0.13f, 0.3f, true, 8},         {"body", 0, {0, 0.3f, 0}, 0.13f, 0.4f, true, 10},
    {"head", 1, {0, 0.4f, 0}, 0.11f, 0.25f, true, 3},           {"lHand", 1, {-0.25f, 0.32f, 0}, 0.05f, 0.3f, false, 2},
    {"lForeArm", 3, {0, -0.3f, 0}, 0.045f, 0.28f, false, 1.5f}, {"rHand", 1, {0.25f, 0.32f, 0}, 0.05f, 0.3f, false, 2},
    {"rForeArm", 5, {0, -0.3f, 0}, 0.045f, 0.28f, false, 1.5f}, {"lLeg", 0, {-0.1f, 0, 0}, 0.08f, 1.0f, false, 6},
    {"rLeg", 0, {0.1f, 0, 0}, 0.08f, 1.0f, false, 6},
};

// Five columns 2 m apart from x = -4 to 4, and four rows from z = 0 to 6. Enemy 7 is in column 2
// of row 1, at x = 0, z = 2.
Vec3 enemyAt(int e) { return {static_cast<float>(e % 5) * 2.0f - 4, 0, static_cast<float>(e / 5) * 2.0f}; }
// Ten lanes at three heights, 8 m in front of the first row. Syringe 23 has lane 3 and height 2,
// so it starts at x = -1.5, y = 3.0.
Vec3 syringeStart(int s) {
    return {static_cast<float>(s % 10) * 1.0f - 4.5f, 2.6f + 0.2f * static_cast<float>(s / 10), -8};
}
// The upward speed cycles through 2.0, 2.1 and 2.2 by index. At 18 m/s along z, the 14 m to the
// last row of enemies take about 0.78 s.
Vec3 syringeVelocity(int s) { return {0, 2.0f + 0.1f * static_cast<float>(s % 3), 18}; }
// The pivot sits at one end of the capsule, so the centre is half a height away: 0.2 above it for
// the body, 0.5 below it for a leg.
Vec3 partCenter(const PartLayout& p) { return {0, (p.up ? 0.5f : -0.5f) * p.height, 0}; }

// Relaunches its syringe from the start line every kRelaunchTicks physics ticks.
class Relauncher final : public Behaviour {
    PUFF_TYPE(Relauncher)
public:
    static void describe(Schema<Relauncher>&) {}
    int index = 0;
    // Starting at the limit makes the first physics tick launch the syringe. BareScene::age starts
    // the same way, which keeps the launches of both scenes in step.
    int age = kRelaunchTicks;
    void onPhysicsTick() override {
        if (++age < kRelaunchTicks) return;
        age = 0;
        transform().setPositionAndRotation(syringeStart(index), Quat(1, 0, 0, 0));
        auto* rb = object().get<RigidBody>();
        // Both velocities are overwritten, so nothing gained from hits or falling in the last
        // flight carries over into the next.
        rb->setVelocity(syringeVelocity(index));
        rb->setAngularVelocity({0, 0, 0});
    }
};
PUFF_DEFINE(Relauncher, Behaviour)

// ------------------------------------------------------------------ the game scene

struct GameScene {
    Engine engine;
    // Declared after the engine, so it is built after it and destroyed before it.
    PhysicsWorld world;

    GameScene() {
        Scene& s = engine.scene();
        SceneObject& ground = s.createObject("ground");
        // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0, where the enemies
        // stand.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.add<BoxCollider>().setSize({200, 1, 200});
        const int noCollision = Layers::number("NoCollision");
        for (int e = 0; e < kEnemies; ++e) {
            SceneObject& root = s.createObject("enemy");
            // The enemy stays inactive while it is put together and is switched on only once the
            // puppet has all nine muscle definitions.
            root.setActive(false);
            root.transform().setPosition(enemyAt(e));
            SceneObject& skeleton = s.createObject("skeleton", &root.transform());
            SceneObject& rig = s.createObject("rig", &root.transform());
            auto& puppet = root.add<Puppet>();
            SceneObject* targets[9];
            for (int i = 0; i < 9; ++i) {
                const PartLayout& p = kParts[i];
                // Targets are nested like a skeleton, so local pivots add up along the chain. The
                // bones below are siblings under the rig instead, each placed at its target's
                // world position.
                Transform* parent = p.parent < 0 ? &skeleton.transform() : &targets[p.parent]->transform();
                targets[i] = &s.createObject(p.name, parent);
                targets[i]->transform().setLocalPosition(p.local);
                SceneObject& bone = s.createObject(std::string(p.name) + " bone", &rig.transform());
                bone.transform().setPosition(targets[i]->transform().position());
                SceneObject& hitBox = s.createObject("hit box", &bone.transform());
                hitBox.layer = noCollision;
                auto& hb = hitBox.add<CapsuleCollider>();
                hb.setCenter(partCenter(p));
                // The hit box is wider and longer than the bone's own capsule by the same factors
                // as in the bare scene.
                hb.setRadius(p.radius * 1.3f);
                hb.setHeight(p.height * 1.1f);
                MuscleDef d;
                d.bone = Ref<SceneObject>(&bone);
                d.target = Ref<SceneObject>(targets[i]);
                d.parent = p.parent;
                d.center = partCenter(p);
                d.radius = p.radius;
                d.height = p.height;
                d.mass = p.mass;
                puppet.muscleDefs.push_back(d);
            }
            root.setActive(true);
        }
        for (int i = 0; i < kSyringes; ++i) {
            SceneObject& syringe = s.createObject("syringe");
            syringe.add<BoxCollider>().setSize({0.04f, 0.04f, 0.3f});
            auto& rb = syringe.add<RigidBody>();
            rb.setMass(0.05f);
            // A syringe is 4 cm thick and fast, so it needs continuous detection to avoid passing
            // through a part between two ticks.
            rb.setCollisionDetection(CollisionDetection::Continuous);
            syringe.add<Relauncher>().index = i;
        }
        // Settles the scene before anything is timed. Launches fall on ticks 1 and 61, so timing
        // begins 39 ticks into a flight, here as in the bare scene.
        for (int i = 0; i < 100; ++i) tick();
    }
    // A frame as long as the fixed step gives one physics tick per frame, to set against one bare
    // step.
    void tick() { engine.frame(kDt); }
};

// ------------------------------------------------------------------ the same in bare Bullet

struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Built from pointers to the four members above, which must therefore be declared before it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    // The target is the rest pose taken at construction and never changes. hitFromBone places the
    // hit box relative to the bone.
    struct Bone {
        btRigidBody* body;
        btTransform target;  // centre of mass
        btRigidBody* hitBox;
        btTransform hitFromBone;
    };
    std::vector<Bone> bones;
    std::vector<btRigidBody*> syringes;
    int age = kRelaunchTicks;

    // Bullet pairs two bodies only if each one's mask contains the other's group. Bones don't list
    // Bones, so ragdoll parts pass through each other, while syringes can hit syringes. Hit boxes
    // have an empty mask: they collide with nothing but still take up room in the broadphase.
    enum : int { Ground = 1, Bones = 2, HitBoxes = 4, Syringes = 8 };

    btRigidBody* add(float mass, btCollisionShape* shape, const btTransform& t, int group, int mask,
                     bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        // Zero mass means a body that forces don't move, and its inertia stays zero.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = t;
        ci.m_friction = 0.6f;
        auto body = std::make_unique<btRigidBody>(ci);
        if (kinematic) {
            // Bullet marks a body of zero mass as static. Hit boxes are moved by hand every tick,
            // so that flag is swapped for the kinematic one, and deactivation is disabled to keep
            // them from falling asleep.
            body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(body.get(), group, mask);
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    // Takes ownership of the shape. Bodies only point to it, which lets all the syringes share
    // one.
    btCollisionShape* keep(btCollisionShape* s) {
        shapes.emplace_back(s);
        return s;
    }

    BareScene() {
        puff::detail::configureBullet(world.getSolverInfo(), broadphase);  // as the game's world is set up
        world.setGravity(btVector3(0, -9.81f, 0));
        // Only active objects then get their bounding boxes refreshed in a step, which leaves out
        // the ground.
        world.setForceUpdateAllAabbs(false);
        // Bullet takes half extents, so this is the same 200 x 1 x 200 ground as in the game
        // scene.
        add(0, keep(new btBoxShape(btVector3(100, 0.5f, 100))),
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), Ground, Bones | Syringes);
        for (int e = 0; e < kEnemies; ++e) {
            const Vec3 base = enemyAt(e);
            Vec3 pivots[9];
            btRigidBody* parts[9];
            for (int i = 0; i < 9; ++i) {
                const PartLayout& p = kParts[i];
                // Pivots add up from the enemy's base: the head's is at 1.0 + 0.3 + 0.4 = 1.7 m,
                // and its centre 0.125 above that.
                pivots[i] = (p.parent < 0 ? base : pivots[p.parent]) + p.local;
                const Vec3 c = pivots[i] + partCenter(p);
                btTransform com(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z));
                // Bullet's capsule height leaves out the two round ends, so both radii are taken
                // off: a leg 1.0 m tall with radius 0.08 gives 0.84.
                auto* capsule = keep(new btCapsuleShape(p.radius, p.height - 2 * p.radius));
                parts[i] = add(p.mass, capsule, com, Bones, Ground | Syringes);
                parts[i]->setDamping(0, 0.05f);
                auto* hitShape = keep(new btCapsuleShape(p.radius * 1.3f, p.height * 1.1f - 2 * p.radius * 1.3f));
                btRigidBody* hit = add(0, hitShape, com, HitBoxes, 0, true);
                bones.push_back({parts[i], com, hit, btTransform::getIdentity()});
                if (p.parent >= 0) {
                    btTransform pivot(btQuaternion::getIdentity(), btVector3(pivots[i].x, pivots[i].y, pivots[i].z));
                    // The shared pivot is expressed in each body's own frame. Both frames meet in
                    // the starting pose, so the joint starts with no offset or twist.
                    btTransform inA = parts[i]->getWorldTransform().inverse() * pivot;
                    btTransform inB = parts[p.parent]->getWorldTransform().inverse() * pivot;
                    auto joint =
                        std::make_unique<btGeneric6DofSpring2Constraint>(*parts[i], *parts[p.parent], inA, inB, RO_XYZ);
                    // Equal lower and upper limits lock an axis, so the two parts can't be pulled
                    // apart at the pivot. The angular limits below leave 30 degrees of twist and
                    // 40 of swing either way.
                    joint->setLinearLowerLimit(btVector3(0, 0, 0));
                    joint->setLinearUpperLimit(btVector3(0, 0, 0));
                    const float twist = 30 * 3.14159265f / 180, swing = 40 * 3.14159265f / 180;
                    joint->setAngularLowerLimit(btVector3(-twist, -swing, -swing));
                    joint->setAngularUpperLimit(btVector3(twist, swing, swing));
                    world.addConstraint(joint.get(), true);
                    joints.push_back(std::move(joint));
                }
            }
        }
        auto* needle = keep(new btBoxShape(btVector3(0.02f, 0.02f, 0.15f)));
        // The margin is a fifth of the 0.02 half width. Bullet counts it inside a box, so the
        // outer size stays the same.
        needle->setMargin(0.004f);
        for (int i = 0; i < kSyringes; ++i) {
            btRigidBody* s = add(0.05f, needle, btTransform::getIdentity(), Syringes, Ground | Bones | Syringes);
            // A syringe that moves more than 0.02 m in one step is swept as a sphere of radius
            // 0.016, small enough to fit inside the box.
            s->setCcdMotionThreshold(0.02f);
            s->setCcdSweptSphereRadius(0.016f);
            syringes.push_back(s);
        }
        for (int i = 0; i < 100; ++i) tick();
    }

    void tick() {
        if (++age >= kRelaunchTicks) {
            age = 0;
            for (int i = 0; i < kSyringes; ++i) {
                Vec3 p = syringeStart(i), v = syringeVelocity(i);
                btTransform t(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
                syringes[i]->setWorldTransform(t);
                // Bullet keeps a second transform for interpolation; both are set so that no copy
                // of the old place survives the jump.
                syringes[i]->setInterpolationWorldTransform(t);
                syringes[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
                syringes[i]->setAngularVelocity(btVector3(0, 0, 0));
                syringes[i]->activate(true);
            }
        }
        // The same pin and muscle drive the puppet applies.
        const btVector3 g = world.getGravity();
        for (Bone& b : bones) {
            btRigidBody& body = *b.body;
            const btTransform& now = body.getWorldTransform();
            btVector3 v = body.getLinearVelocity();
            // The speed that would reach the target within this tick, less what gravity is about
            // to add during the step. Only half the gap to it is closed: gravity aside, a body at
            // rest 2 cm away is given the speed for 1 cm.
            btVector3 want = (b.target.getOrigin() - now.getOrigin()) / kDt - g * kDt;
            body.setLinearVelocity(v + (want - v) * 0.5f);
            btQuaternion d = b.target.getRotation() * now.getRotation().inverse();
            // A quaternion and its negative are the same rotation. Keeping w positive picks the
            // shorter way round, so 350 degrees one way becomes 10 the other.
            if (d.w() < 0) d = -d;
            btVector3 axis(d.x(), d.y(), d.z());
            float s = axis.length();
            // Half the angle is atan2(s, w): for a quarter turn both are 0.707, which gives 45
            // degrees, doubled to 90. Below 1e-7 there is no usable axis to divide by, so the
            // wanted spin is zero.
            btVector3 wantW = s > 1e-7f ? axis / s * (2 * std::atan2(s, d.w()) / kDt) : btVector3(0, 0, 0);
            btVector3 w = body.getAngularVelocity();
            body.setAngularVelocity(w + (wantW - w) * 0.5f);
            // Setting a velocity doesn't wake a sleeping body, so it is woken here.
            body.activate(true);
        }
        // With no substeps allowed, Bullet takes exactly one step of kDt and carries no leftover
        // time to the next call.
        world.stepSimulation(kDt, 0, kDt);
        // Runs after the step so that the hit boxes take the pose the bones have just reached.
        // Their bounding boxes are refreshed by hand because they moved outside the step.
        for (Bone& b : bones) {
            b.hitBox->setWorldTransform(b.body->getWorldTransform() * b.hitFromBone);
            world.updateSingleAabb(b.hitBox);
        }
    }
};

void BM_GameFramePhysicsTick(benchmark::State& state) {
    // Building and settling the scene happen before the loop, so they aren't timed.
    GameScene scene;
    for (auto _ : state) scene.tick();
    state.counters["bodies"] = static_cast<double>(scene.world.stats().bodies);
    state.counters["objects"] = static_cast<double>(scene.world.stats().collisionObjects);
}
BENCHMARK(BM_GameFramePhysicsTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BareBulletTick(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) scene.tick();
    // Counts the simulated bodies only, 180 bones and 30 syringes. The object count below adds the
    // 180 hit boxes and the ground, 391 in all.
    state.counters["bodies"] = static_cast<double>(scene.bones.size() + scene.syringes.size());
    state.counters["objects"] = static_cast<double>(scene.world.getNumCollisionObjects());
}
BENCHMARK(BM_BareBulletTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Both scenes ticked in turns, so that other load on the machine hits both alike; the best
// round of each is the figure.
void interleaved() {
    GameScene game;
    BareScene bare;
    constexpr int kRounds = 12, kTicks = 150;
    double bestGame = 1e30, bestBare = 1e30;
    auto time = [](auto& scene) {
        auto t0 = std::chrono::steady_clock::now();
        // 150 ticks span two and a half launch cycles, so a round takes in whole flights as well
        // as launches.
        for (int i = 0; i < kTicks; ++i) scene.tick();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kTicks;
    };
    for (int r = 0; r < kRounds; ++r) {
        // Other load can only add time, so the smallest round is the least disturbed one.
        bestGame = std::min(bestGame, time(game));
        bestBare = std::min(bestBare, time(bare));
    }
    // The overhead is relative to the bare step: 120 us against 100 us prints as +20.0%.
    std::printf(
        "interleaved best of %d rounds of %d ticks: game frame %.1f us, bare step %.1f us, engine overhead %+.1f%%\n",
        kRounds, kTicks, bestGame, bestBare, (bestGame / bestBare - 1) * 100);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Not a registered benchmark, so it runs after the others whatever the benchmark filter
    // selects.
    interleaved();
    benchmark::Shutdown();
    return 0;
}
