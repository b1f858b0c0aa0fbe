/*
 * Makes a body of physics bones follow an animated skeleton and shows the result on that skeleton.
 * After onCreate has built bodies, colliders and joints, onPhysicsTick turns the bodies'
 * velocities toward the animated pose, and onLateFrame writes the bones' poses back onto the
 * targets. As the targets then carry the physics pose, the animation's own local pose is kept
 * apart in Runtime, and the next tick works from that copy. Muscles must be listed parent first,
 * which building and cutting rely on. A calm puppet can be held: its bodies turn kinematic and are
 * placed straight on the animation.
 */
#include "platform/ragdoll/puppet.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/physics/colliders.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/pose.h"
#include "platform/physics/rigid_body.h"
#include "platform/ragdoll/hit_broadcaster.h"

namespace puff {

PUFF_DEFINE(MuscleDef, void)
PUFF_DEFINE(Puppet, Behaviour)

void MuscleDef::describe(Schema<MuscleDef>& s) {
    s.field("bone", &MuscleDef::bone)
        .field("target", &MuscleDef::target)
        .field("parent", &MuscleDef::parent)
        .field("shape", &MuscleDef::shape)
        .field("center", &MuscleDef::center)
        .field("size", &MuscleDef::size)
        .field("radius", &MuscleDef::radius)
        .field("height", &MuscleDef::height)
        .field("direction", &MuscleDef::direction)
        .field("mass", &MuscleDef::mass)
        .field("lowTwist", &MuscleDef::lowTwist)
        .field("highTwist", &MuscleDef::highTwist)
        .field("swing1", &MuscleDef::swing1)
        .field("swing2", &MuscleDef::swing2)
        .field("axis", &MuscleDef::axis)
        .field("secondaryAxis", &MuscleDef::secondaryAxis)
        .field("pinWeight", &MuscleDef::pinWeight)
        .field("muscleWeight", &MuscleDef::muscleWeight);
}

void Puppet::describe(Schema<Puppet>& s) {
    s.field("muscles", &Puppet::muscleDefs)
        .field("pinWeight", &Puppet::pinWeight_)
        .field("muscleWeight", &Puppet::muscleWeight_)
        .field("pinStrength", &Puppet::pinStrength_)
        .field("muscleStrength", &Puppet::muscleStrength_)
        .field("pinRecovery", &Puppet::pinRecovery_)
        .field("internalCollisions", &Puppet::internalCollisions_)
        .op("Kill", &Puppet::kill)
        .op("Rebuild", &Puppet::rebuild)
        .op("SetPinWeight", &Puppet::setPinWeight)
        .op("SetMuscleWeight", &Puppet::setMuscleWeight)
        .op("SetHeld", &Puppet::setHeld)
        .op("SetHoldWhenCalm", &Puppet::setHoldWhenCalm);
}

namespace {

int g_nextGroup = 0x5000;

// Gives the d for which d * from equals to. q and -q are the same rotation, so a negative w is
// flipped to turn the short way: 270 degrees one way becomes 90 the other.
Quat rotationBetween(const Quat& from, const Quat& to) {
    Quat d = to * glm::inverse(from);
    if (d.w < 0) d = -d;
    return d;
}

// Axis times angle (radians) of a rotation that is already on the short side.
Vec3 rotationVector(const Quat& q) {
    // The vector part is the axis times sin(angle / 2) and w is cos(angle / 2). A quarter turn
    // about x has s and w both 0.707, so atan2 gives pi / 4 and the result is (1.571, 0, 0).
    Vec3 v(q.x, q.y, q.z);
    float s = glm::length(v);
    if (s < 1e-7f) return Vec3(0);
    float angle = 2 * std::atan2(s, q.w);
    return v / s * angle;
}

}  // namespace

// ------------------------------------------------------------------ building

void Puppet::onCreate() {
    group_ = ++g_nextGroup;
    build(true);
}

void Puppet::build(bool first) {
    const int n = static_cast<int>(muscleDefs.size());
    if (first) {
        muscles_.assign(n, Muscle{});
        runtime_.assign(n, Runtime{});
    }
    for (int i = 0; i < n; ++i) buildMuscle(i, first);

    byTarget_.clear();
    mapOrder_.clear();
    std::vector<int> depth(n, 0);
    for (int i = 0; i < n; ++i) {
        SceneObject* t = muscles_[i].target.get();
        if (!t) continue;
        byTarget_[&t->transform()] = i;
        for (const Transform* p = t->transform().parent(); p; p = p->parent()) ++depth[i];
        mapOrder_.push_back(i);
    }
    // Setting a parent's pose carries its children along, so a child mapped before its parent
    // would be moved off its bone again. Depth counts the target's ancestors; equal depths keep
    // the authored order.
    std::stable_sort(mapOrder_.begin(), mapOrder_.end(), [&](int a, int b) { return depth[a] < depth[b]; });
    animMemo_.assign(n, Pose{});
    animKnown_.assign(n, 0);
    targetOf_.assign(n, -1);
    for (int i = 0; i < n; ++i)
        if (SceneObject* t = muscles_[i].target.get()) targetOf_[i] = muscleOfTarget(&t->transform());
    parentTarget_.assign(n, -1);
    linksHierarchy_ = 0;
}

void Puppet::buildMuscle(int i, bool first) {
    const MuscleDef& d = muscleDefs[i];
    Muscle& m = muscles_[i];
    Runtime& rt = runtime_[i];
    if (first) {
        m.index = i;
        m.parent = d.parent;
        // A parent must have a lower index: muscle 3 may name -1 to 2, while 3 or more makes it a
        // root. The joint below needs the parent's body to be set already, and
        // removeMuscleRecursive marks a subtree in a single forward pass.
        if (m.parent >= i || m.parent < -1) {
            log::error("puppet on '" + object().name + "': muscle " + std::to_string(i) + " names parent " +
                       std::to_string(m.parent) + ", which does not come before it; it is taken as a root");
            m.parent = -1;
        }
        m.bone = d.bone;
        m.target = d.target;
    }
    if (!m.inPuppet()) return;
    SceneObject* bone = m.bone.get();
    if (!bone) {
        if (first) log::error("puppet on '" + object().name + "': muscle " + std::to_string(i) + " has no bone");
        m.state = MuscleState::Severed;
        return;
    }
    m.pin = 1;

    RigidBody* body = bone->get<RigidBody>();
    if (!body) {
        body = &bone->add<RigidBody>();
        body->setMass(d.mass);
    }
    if (!internalCollisions_) body->setIgnoreGroup(group_);
    m.body = Ref<RigidBody>(body);

    // A collider already on the bone wins over the authored shape, which also keeps a rebuild from
    // adding a second one.
    if (!bone->get<Collider>() && d.shape != MuscleShape::Authored) {
        switch (d.shape) {
            case MuscleShape::Capsule: {
                auto& c = bone->add<CapsuleCollider>();
                c.setCenter(d.center);
                c.setRadius(d.radius);
                c.setHeight(d.height);
                c.setDirection(d.direction);
                break;
            }
            case MuscleShape::Box: {
                auto& c = bone->add<BoxCollider>();
                c.setCenter(d.center);
                c.setSize(d.size);
                break;
            }
            case MuscleShape::Sphere: {
                auto& c = bone->add<SphereCollider>();
                c.setCenter(d.center);
                c.setRadius(d.radius);
                break;
            }
            case MuscleShape::Authored: break;
        }
    }

    HitBroadcaster* hb = bone->get<HitBroadcaster>();
    if (!hb) hb = &bone->add<HitBroadcaster>();
    hb->puppet_ = Ref<Puppet>(this);
    hb->muscleIndex_ = i;
    m.broadcaster = Ref<HitBroadcaster>(hb);

    if (m.parent >= 0) {
        RigidBody* parentBody = muscles_[m.parent].body.get();
        ConfigurableJoint* joint = nullptr;
        std::vector<ConfigurableJoint*> joints;
        bone->getAll(joints);
        for (auto* j : joints)
            if (j->connectedBody() == parentBody) joint = j;
        if (!joint && parentBody) {
            joint = &bone->add<ConfigurableJoint>();
            joint->setAxes(d.axis, d.secondaryAxis);
            joint->setLimits(d.lowTwist, d.highTwist, d.swing1, d.swing2);
            joint->setConnectedBody(parentBody);
        }
        if (joint && !joint->enabled()) joint->setEnabled(true);
        m.joint = Ref<ConfigurableJoint>(joint);
    }

    if (first) {
        if (SceneObject* t = m.target.get()) {
            const Transform& bt = bone->transform();
            const Transform& tt = t->transform();
            // The target's rest pose in the bone's frame: with an unrotated bone at (0, 1, 0) and
            // its target at (0, 1.2, 0) the offset is (0, 0.2, 0). It is taken once, because later
            // the bone may be away from its animated place, and that error would become the new
            // rest.
            Quat inv = glm::inverse(bt.rotation());
            rt.targetFromBoneP = inv * (tt.position() - bt.position());
            rt.targetFromBoneQ = glm::normalize(inv * tt.rotation());
            rt.animP = tt.localPosition();
            rt.animQ = tt.localRotation();
        }
    }
}

void Puppet::rebuild() {
    if (muscleDefs.size() != muscles_.size()) {
        log::warn("puppet on '" + object().name +
                  "': its muscle list changed after it was built; rebuild keeps the old one");
    }
    for (int i = 0; i < static_cast<int>(muscles_.size()); ++i)
        if (muscles_[i].state == MuscleState::Pinned) buildMuscle(i, false);
}

// ------------------------------------------------------------------ operations

int Puppet::indexOf(const ConfigurableJoint* joint) const {
    // Without this check a null joint would match the first muscle that has none, such as the
    // root.
    if (!joint) return -1;
    for (const Muscle& m : muscles_)
        if (m.joint.get() == joint) return m.index;
    return -1;
}

int Puppet::indexOf(const RigidBody* body) const {
    if (!body) return -1;
    for (const Muscle& m : muscles_)
        if (m.body.get() == body) return m.index;
    return -1;
}

bool Puppet::removeMuscleRecursive(const ConfigurableJoint* joint, bool attachTarget, bool blockTargetAnimation,
                                   RemoveMode mode) {
    int i = indexOf(joint);
    return i >= 0 && removeMuscleRecursive(i, attachTarget, blockTargetAnimation, mode);
}

bool Puppet::removeMuscleRecursive(int index, bool attachTarget, bool blockTargetAnimation, RemoveMode mode) {
    if (index < 0 || index >= static_cast<int>(muscles_.size())) return false;
    if (!muscles_[index].inPuppet()) return false;
    // Before any state changes, so that the bodies a hold made kinematic are dynamic again and the
    // cut part can fall.
    setHeld(false);
    const int n = static_cast<int>(muscles_.size());
    // Parents come first, so one forward pass finds the whole subtree: with parents -1, 0, 1, 0
    // and index 1 it marks 1 and 2 but not 3.
    std::vector<char> below(n, 0);
    below[index] = 1;
    for (int i = index + 1; i < n; ++i)
        if (muscles_[i].parent >= 0 && below[muscles_[i].parent]) below[i] = 1;
    for (int i = 0; i < n; ++i) {
        if (!below[i] || !muscles_[i].inPuppet()) continue;
        Muscle& m = muscles_[i];
        m.state = mode == RemoveMode::Sever ? MuscleState::Severed : MuscleState::Numb;
        runtime_[i].attachTarget = attachTarget;
        runtime_[i].blockAnimation = blockTargetAnimation;
        if (SceneObject* t = m.target.get()) {
            // The pose shown at the moment of removal; with the animation blocked and the bone not
            // followed, onLateFrame goes on writing exactly this.
            runtime_[i].animP = t->transform().localPosition();
            runtime_[i].animQ = t->transform().localRotation();
        }
    }
    if (mode != RemoveMode::Sever) return true;
    // Only the joint at the cut is switched off; those further down stay as they are and hold the
    // severed part together.
    if (ConfigurableJoint* j = muscles_[index].joint.get()) j->setEnabled(false);
    // Out from under the moving enemy: the part falls on its own.
    for (int i = 0; i < n; ++i) {
        if (!below[i]) continue;
        SceneObject* bone = muscles_[i].bone.get();
        if (!bone) continue;
        Transform* parent = bone->transform().parent();
        bool parentIsSevered = false;
        for (int k = 0; k < n && parent; ++k)
            if (below[k] && muscles_[k].bone.get() == &parent->object()) parentIsSevered = true;
        if (!parent || parentIsSevered) continue;
        bone->transform().setParent(nullptr, true);
        // Noted because the bone no longer hangs below its old parent and could outlive the
        // puppet; onDestroy removes it.
        loose_.emplace_back(bone);
    }
    return true;
}

void Puppet::hit(int index, float unpin, const Vec3& force, const Vec3& position) {
    if (index < 0 || index >= static_cast<int>(muscles_.size())) return;
    // A kinematic body takes no impulse, so the hold ends before the force is applied.
    setHeld(false);
    Muscle& m = muscles_[index];
    // unpin is in percent: a pin of 0.8 hit with 30 drops to 0.5, and with 200 to 0. onPhysicsTick
    // then lets it recover.
    m.pin = std::clamp(m.pin - unpin * 0.01f, 0.0f, 1.0f);
    if (RigidBody* b = m.body.get()) b->addForceAtPosition(force, position, ForceMode::Impulse);
}

void Puppet::kill() {
    setHeld(false);
    // onPhysicsTick no longer drives the muscles, but onLateFrame still maps them, so the targets
    // follow the body as it falls.
    dead_ = true;
}

void Puppet::setPinWeight(float w) {
    pinWeight_ = std::max(0.0f, w);
    if (pinWeight_ < 1) setHeld(false);
}

void Puppet::setMuscleWeight(float w) {
    muscleWeight_ = std::max(0.0f, w);
    if (muscleWeight_ < 1) setHeld(false);
}

void Puppet::setHeld(bool held) {
    if (held == held_) return;
    if (held && (dead_ || pinWeight_ < 1 || muscleWeight_ < 1)) return;  // it needs its physics
    // Set before the bodies are touched, so a letGoOf that arrives during the release returns at
    // the first check.
    held_ = held;
    calmTicks_ = 0;
    if (!held) {
        for (auto& h : heldBodies_)
            if (RigidBody* b = h.body.get()) {
                b->setHolder(nullptr, nullptr);
                b->setKinematic(false);
            }
        heldBodies_.clear();
        return;
    }
    for (int i = 0; i < static_cast<int>(muscles_.size()); ++i) {
        Muscle& m = muscles_[i];
        RigidBody* b = m.body.get();
        // Bodies authored kinematic stay as they are; so do muscles that are not driven.
        if (m.state != MuscleState::Pinned || !b || b->isKinematic() || !m.target) continue;
        b->setKinematic(true);
        b->setHolder(this, &Puppet::letGoOf);
        heldBodies_.push_back({i, Ref<RigidBody>(b)});
        place(i);
    }
}

void Puppet::letGoOf(Component& puppet) { static_cast<Puppet&>(puppet).setHeld(false); }

void Puppet::setHoldWhenCalm(bool on) {
    holdWhenCalm_ = on;
    calmTicks_ = 0;
}

void Puppet::onDestroy() {
    for (auto& r : loose_)
        if (SceneObject* o = r.get(); o && !o->destroying() && o->scene()) o->scene()->destroy(*o);
    loose_.clear();
}

// ------------------------------------------------------------------ driving

int Puppet::muscleOfTarget(const Transform* t) const {
    auto it = byTarget_.find(t);
    return it != byTarget_.end() ? it->second : -1;
}

void Puppet::refreshTargetLinks() {
    if (linksHierarchy_ == Transform::hierarchyVersion()) return;
    linksHierarchy_ = Transform::hierarchyVersion();
    for (std::size_t i = 0; i < parentTarget_.size(); ++i) {
        SceneObject* t = muscles_[i].target.get();
        parentTarget_[i] = t ? muscleOfTarget(t->transform().parent()) : -1;
    }
}

// Rebuilds a target's world pose from the animation, since its transform may hold the physics pose
// written by onLateFrame. It climbs to the root, taking the noted animP and animQ for a muscle's
// target (k is its index) and the transform's own local pose for the rest (k is -1).
Puppet::Pose Puppet::animatedWorld(const Transform* t, int k) {
    if (!t) return Pose{};
    Vec3 lp = t->localPosition();
    Quat lq = t->localRotation();
    if (k >= 0) {
        if (animKnown_[k]) return animMemo_[k];
        lp = runtime_[k].animP;
        lq = runtime_[k].animQ;
    }
    const Transform* up = t->parent();
    Pose parent = animatedWorld(up, k >= 0 ? parentTarget_[k] : muscleOfTarget(up));
    Pose out{parent.p + parent.q * (parent.s * lp), glm::normalize(parent.q * lq), parent.s * t->localScale()};
    if (k >= 0) {
        animMemo_[k] = out;
        animKnown_[k] = 1;
    }
    return out;
}

void Puppet::onPhysicsTick() {
    const float dt = Time::kFixedDelta;
    std::fill(animKnown_.begin(), animKnown_.end(), 0);
    if (held_) {
        // Muscles in authored order: a parent bone is placed before the bones below it.
        for (auto& h : heldBodies_)
            if (h.body) place(h.muscle);
        return;
    }
    bool calm = holdWhenCalm_ && !dead_ && pinWeight_ >= 1 && muscleWeight_ >= 1;
    for (int i = 0; i < static_cast<int>(muscles_.size()); ++i) {
        Muscle& m = muscles_[i];
        if (m.state != MuscleState::Pinned) continue;
        calm = calm && m.pin >= 1;  // recovered before this tick's share
        m.pin = std::min(1.0f, m.pin + pinRecovery_ * dt);
        // drive must stand on the left: behind a calm that is already false, && would skip it and
        // leave the remaining muscles undriven.
        if (!dead_) calm = drive(i, dt) && calm;
    }
    calmTicks_ = calm ? calmTicks_ + 1 : 0;
    if (calmTicks_ >= kCalmTicks) setHeld(true);
}

void Puppet::wantedPose(int i, Vec3& p, Quat& q) {
    const Runtime& rt = runtime_[i];
    refreshTargetLinks();
    const Pose t = animatedWorld(&muscles_[i].target->transform(), targetOf_[i]);
    // Undoes the rest offset to get the bone from its target: in the example in buildMuscle, a
    // target at (0, 1.2, 0) gives the bone (0, 1, 0). The position needs the bone's new rotation,
    // so q comes first.
    q = glm::normalize(t.q * glm::inverse(rt.targetFromBoneQ));
    p = t.p - q * rt.targetFromBoneP;
}

void Puppet::place(int i) {
    if (!muscles_[i].target || !muscles_[i].bone) return;
    Vec3 p;
    Quat q;
    wantedPose(i, p, q);
    setWorldPose(muscles_[i].bone->transform(), p, q);
}

bool Puppet::drive(int i, float dt) {
    Muscle& m = muscles_[i];
    RigidBody* body = m.body.get();
    SceneObject* target = m.target.get();
    // A muscle that cannot be driven counts as calm, so it does not keep the puppet from being
    // held.
    if (!body || !target || body->isKinematic() || !body->isActiveAndEnabled()) return true;
    const MuscleDef& d = muscleDefs[i];
    Vec3 wantP;
    Quat wantQ;
    wantedPose(i, wantP, wantQ);

    const WorldPose now = worldPose(body->transform());
    const Vec3& pos = now.position;
    const Quat& rot = now.rotation;
    // The factors multiply: 1 * 0.5 * 0.8 * 1 gives 0.4, so the body takes 40 percent of the
    // change toward the wanted velocity.
    const float pinW = std::clamp(pinWeight_ * d.pinWeight * m.pin * pinStrength_, 0.0f, 1.0f);
    if (pinW > 0) {
        // A free body turns about its centre of mass, so aiming that point rather than the bone's
        // origin keeps the turn below from disturbing the position.
        const Vec3 local = body->centerOfMass();
        const Vec3 com = pos + rot * local;
        const Vec3 wantCom = wantP + wantQ * local;
        // The velocity that closes the whole gap in one tick: 0.1 m at a step of 0.02 s asks for 5
        // m/s.
        Vec3 want = (wantCom - com) / dt;
        if (body->useGravity()) want -= Physics::gravity() * dt;  // the step adds it back
        const Vec3 v = body->velocity();
        body->setVelocity(v + (want - v) * pinW);
    }
    const float muscleW = std::clamp(muscleWeight_ * d.muscleWeight * muscleStrength_, 0.0f, 1.0f);
    if (muscleW > 0) {
        const Vec3 want = rotationVector(rotationBetween(rot, wantQ)) / dt;
        const Vec3 w = body->angularVelocity();
        body->setAngularVelocity(w + (want - w) * muscleW);
    }
    // The dot product of two unit quaternions is the cosine of half the angle between them, hence
    // the halving; abs is needed because q and -q are the same rotation.
    static const float calmDot = std::cos(kCalmAngle / 2);
    return glm::length(wantP - pos) <= kCalmDistance && std::abs(glm::dot(rot, wantQ)) >= calmDot;
}

// ------------------------------------------------------------------ mapping

void Puppet::onLateFrame() {
    for (int i : mapOrder_) {
        Muscle& m = muscles_[i];
        Runtime& rt = runtime_[i];
        SceneObject* target = m.target.get();
        if (!target) continue;
        Transform& tt = target->transform();
        if (held_ && m.state == MuscleState::Pinned) {
            // Held, the bone stands on the animation already: the target keeps it as it is
            // (noted for the next placing), showing this frame's pose rather than the tick's.
            rt.animP = tt.localPosition();
            rt.animQ = tt.localRotation();
            // The first frame after the hold then takes the target's pose as animation instead of
            // comparing it with an old mapped one.
            rt.mapped = false;
            continue;
        }
        // Whatever changed the target since we last wrote it is the animation.
        if (!rt.mapped || tt.localPosition() != rt.mappedP || tt.localRotation() != rt.mappedQ) {
            // Fails only for a muscle out of the puppet that is blocked and not attached, whose
            // animP and animQ stay as they were at its removal.
            if (m.inPuppet() || !rt.blockAnimation || rt.attachTarget) {
                rt.animP = tt.localPosition();
                rt.animQ = tt.localRotation();
            }
        }
        SceneObject* bone = m.bone.get();
        const bool follow = bone && (m.inPuppet() || rt.attachTarget);
        if (follow) {
            const WorldPose b = worldPose(bone->transform());
            setWorldPose(tt, b.position + b.rotation * rt.targetFromBoneP,
                         glm::normalize(b.rotation * rt.targetFromBoneQ));
        } else if (rt.blockAnimation) {
            tt.setLocalPosition(rt.animP);
            tt.setLocalRotation(rt.animQ);
        } else {
            continue;
        }
        // Read back instead of kept from the values written: the next frame compares exactly, and
        // rounding on the way from world to local would pass for a change by the animation.
        rt.mappedP = tt.localPosition();
        rt.mappedQ = tt.localRotation();
        rt.mapped = true;
    }
}

}  // namespace puff
