// A headless engine with a physics world (no gravity, so bones rest where they are built),
// and builders for enemies made in code: a humanoid body with its nine parts, optionally on
// a ragdoll rig with a hit box per part, an explosive carrier, a player and an arena.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/enemies/BodyPartType.h"
#include "game/enemies/CharacterPartController.h"
#include "game/enemies/CharacterPartControllerTNT.h"
#include "game/enemies/DamagiablePart.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAnimationController.h"
#include "game/enemies/EnemyMovingAnimationController.h"
#include "game/enemies/EnemyPartController.h"
#include "game/enemies/EnemyPartControllerTnt.h"
#include "game/enemies/FeedbackText.h"
#include "game/player/Player.h"
#include "game/rewards/InGameMoneyHelper.h"
#include "game/route/MovingArena.h"
#include "game/shooting/Bulet.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ragdoll/puppet.h"

namespace enemytest {

using namespace puff;

inline const char* partName(BodyPartType t) {
    static const char* names[] = {"Head", "LHand", "RHand", "Body", "LLeg", "RLeg", "Taze", "LForeArm", "RForeArm"};
    return names[static_cast<int>(t)];
}

inline constexpr std::array<BodyPartType, 9> kAllParts = {
    BodyPartType::Head, BodyPartType::LHand, BodyPartType::RHand,    BodyPartType::Body,    BodyPartType::LLeg,
    BodyPartType::RLeg, BodyPartType::Taze,  BodyPartType::LForeArm, BodyPartType::RForeArm};

// An animator whose controller knows the enemy parameters, so tests can read them back.
inline Animator& enemyAnimator(SceneObject& o) {
    auto& ctrl = o.add<AnimatorController>();
    ctrl.addParameter("Move", AnimParamType::Bool);
    ctrl.addParameter("Atack", AnimParamType::Trigger);
    ctrl.addParameter("AtackType", AnimParamType::Float);
    ctrl.addParameter("Win", AnimParamType::Trigger);
    ctrl.addParameter("MoveType", AnimParamType::Float);
    ctrl.addParameter("Head", AnimParamType::Trigger);
    ctrl.addParameter("Boom", AnimParamType::Trigger);
    ctrl.addState("Idle", "");
    return o.add<Animator>();
}

struct Humanoid {
    SceneObject* root = nullptr;
    EnemyPartController* body = nullptr;
    Enemy* enemy = nullptr;
    EnemyAnimationController* animcontrol = nullptr;
    EnemyMovingAnimationController* moving = nullptr;
    Animator* anim = nullptr;
    Puppet* rig = nullptr;
    std::array<CharacterPartController*, 9> parts{};
    std::array<SceneObject*, 9> bones{};     // with a rig
    std::array<DamagiablePart*, 9> boxes{};  // with a rig
    std::array<int, 9> muscleOf{};           // with a rig: the muscle index of each part

    CharacterPartController& operator[](BodyPartType t) const { return *parts[static_cast<int>(t)]; }
    DamagiablePart& box(BodyPartType t) const { return *boxes[static_cast<int>(t)]; }
    const Muscle& muscle(BodyPartType t) const { return rig->muscles()[muscleOf[static_cast<int>(t)]]; }
};

// The rig: muscle 0 is the hips (no part of its own), parents before children:
//   hips -> Taze -> LLeg, RLeg;  hips -> Body -> Head, LHand -> LForeArm, RHand -> RForeArm
struct RigEntry {
    BodyPartType part;
    int parent;  // muscle index
    Vec3 local;  // bone placement under the parent bone
};
inline const std::array<RigEntry, 9> kRig = {{{BodyPartType::Taze, 0, {0, -0.1f, 0}},
                                              {BodyPartType::LLeg, 1, {-0.15f, -0.45f, 0}},
                                              {BodyPartType::RLeg, 1, {0.15f, -0.45f, 0}},
                                              {BodyPartType::Body, 0, {0, 0.35f, 0}},
                                              {BodyPartType::Head, 4, {0, 0.45f, 0}},
                                              {BodyPartType::LHand, 4, {-0.3f, 0.2f, 0}},
                                              {BodyPartType::LForeArm, 6, {-0.3f, 0, 0}},
                                              {BodyPartType::RHand, 4, {0.3f, 0.2f, 0}},
                                              {BodyPartType::RForeArm, 8, {0.3f, 0, 0}}}};

// withRig: a ragdoll with a hit box on every part's bone.
inline Humanoid makeHumanoid(Scene& s, bool withRig = false, const Vec3& position = {0, 0, 10}) {
    Humanoid h;
    SceneObject& root = s.createObject("Enemy");
    root.setActive(false);  // authored values go in before the creation steps, as data would
    root.transform().setPosition(position);
    h.root = &root;
    h.anim = &enemyAnimator(root);
    h.body = &root.add<EnemyPartController>();
    h.body->anim = h.anim;
    SceneObject& partsObj = s.createObject("Parts", &root.transform());
    for (BodyPartType t : kAllParts) {
        auto& p = s.createObject(partName(t), &partsObj.transform()).add<CharacterPartController>();
        p.PartType = t;
        h.parts[static_cast<int>(t)] = &p;
    }
    auto* b = h.body;
    b->Head = h.parts[0];
    b->LHand = &h[BodyPartType::LHand];
    b->RHand = &h[BodyPartType::RHand];
    b->Body = &h[BodyPartType::Body];
    b->LLeg = &h[BodyPartType::LLeg];
    b->RLeg = &h[BodyPartType::RLeg];
    b->Taze = &h[BodyPartType::Taze];
    b->LForeArm = &h[BodyPartType::LForeArm];
    b->RForeArm = &h[BodyPartType::RForeArm];

    if (withRig) {
        auto& rig = root.add<Puppet>();
        h.rig = &rig;
        b->pupet = &rig;
        std::vector<SceneObject*> bones;
        bones.push_back(&s.createObject("HipsBone", &root.transform()));
        bones[0]->transform().setLocalPosition({0, 1, 0});
        bones[0]->add<RigidBody>().setUseGravity(false);
        MuscleDef hips;
        hips.bone = bones[0];
        rig.muscleDefs.push_back(hips);
        for (const RigEntry& e : kRig) {
            const int i = static_cast<int>(e.part);
            SceneObject& bone = s.createObject(std::string(partName(e.part)) + "Bone", &bones[e.parent]->transform());
            bone.transform().setLocalPosition(e.local);
            auto& body = bone.add<RigidBody>();
            body.setUseGravity(false);
            MuscleDef d;
            d.bone = &bone;
            d.parent = e.parent;
            rig.muscleDefs.push_back(d);
            h.muscleOf[i] = static_cast<int>(bones.size());
            bones.push_back(&bone);
            h.bones[i] = &bone;
            SceneObject& hit = s.createObject(std::string(partName(e.part)) + "HitBox", &bone.transform());
            hit.layer = Layers::number("NoCollision");
            hit.add<BoxCollider>().setSize(Vec3(0.2f));
            auto& box = hit.add<DamagiablePart>();
            box.referencesRigs = &body;
            h.boxes[i] = &box;
            h.parts[i]->Parts.push_back(&box);
        }
    }
    h.enemy = &root.add<Enemy>();
    h.enemy->Parts = h.body;
    h.animcontrol = &root.add<EnemyAnimationController>();
    h.animcontrol->anim = h.anim;
    h.enemy->animcontrol = h.animcontrol;
    h.moving = &root.add<EnemyMovingAnimationController>();
    root.setActive(true);
    return h;
}

inline MovingArena& makeArena(Scene& s, const std::vector<IObjective*>& objectives) {
    SceneObject& o = s.createObject("Arena");
    o.setActive(false);
    auto& a = o.add<MovingArena>();
    a.EnableInterstitial = false;
    for (auto* obj : objectives) a.Objectives.emplace_back(obj);
    o.setActive(true);
    return a;
}

class EnemyTest : public ::testing::Test {
protected:
    EnemyTest() {
        Layers::resetToDefaults();
        InGameMoneyHelper::ResetCounters();
        world.setGravity(Vec3(0));
    }
    ~EnemyTest() override { Layers::resetToDefaults(); }

    Scene& scene() { return engine.scene(); }
    void frames(int n) { engine.runFrames(n); }
    void run(float seconds) { frames(static_cast<int>(seconds * 60 + 0.5f)); }

    // A syringe as the shooter leaves it in flight (no physics of its own here).
    Bulet& syringe(float damage) {
        auto& b = scene().createObject("Syringe").add<Bulet>();
        b.Damage = damage;
        return b;
    }
    // A syringe hit on the part's hit box, as the syringe's contact delivers it.
    Bulet& hit(const Humanoid& h, BodyPartType t, float damage) {
        Bulet& b = syringe(damage);
        DamagiablePart& box = h.box(t);
        box.Damage(b, Vec3(0, 0, -5), box.transform().position());
        return b;
    }
    Player& player(const Vec3& pos = Vec3(0), float health = 200) {
        SceneObject& o = scene().createObject("Player");
        o.setActive(false);
        o.transform().setPosition(pos);
        auto& p = o.add<Player>();
        p.CurentHealth = health;
        o.setActive(true);
        return p;
    }

    Engine engine;
    PhysicsWorld world;
};

}  // namespace enemytest
