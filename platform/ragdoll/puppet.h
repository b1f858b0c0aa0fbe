// The active ragdoll: a puppet of bone bodies joined by joints, each muscle pinned to an
// animated target bone (the enemy's skeleton).
//
// - The rig is data: a list of muscles, each naming its physical bone object, the animated
//   target bone it follows, its parent muscle (earlier in the list), its collider, mass and
//   joint limits. At creation the puppet gives every bone object what it lacks: a RigidBody
//   (mass), a collider (shape), a HitBroadcaster and, below the root, a ConfigurableJoint to
//   the parent muscle's body. Whatever the bone object already carries is used as it is.
// - While pinned, every physics tick sets each bone's velocity towards its target's animated
//   pose (position spring, weighted by the pin weight) and its angular velocity towards the
//   target's rotation (muscle weight). After animation each frame the target bones are put
//   where the physical bones are, so the skinned mesh shows the physics.
// - Physical bones placed under the enemy's root ride along when the root is moved by its
//   transform on physics ticks; the drive then only has to follow the animation.
// - A hit unpins one muscle (in percent; it recovers over time) and pushes its bone.
// - Removing a muscle takes its children along. Severed, they come loose from the rest (the
//   joint to the parent goes and their bone objects move to the scene root), are no longer
//   driven, and their target bones follow the severed bodies. Muscles keep their index for
//   good; removing a muscle that already left does nothing.
// - Kill: the whole rig goes limp (no pinning, no driving; joints stay).
// - Held: a character that only stands and waits need not be simulated. Held, the muscles'
//   bodies turn kinematic and are placed on their animated poses every physics tick, so the
//   solver has nothing to do for them while they still push what runs into them. Anything
//   that wants physics back (a hit, a removal, kill, a pin or muscle weight below full)
//   releases the hold first; release starts the bodies at rest where they stand. A push on a
//   held bone (a blast, a force field) releases it too, and the push moves the bone as it
//   would have moved it unheld.
// - Held when calm: a puppet told to hold itself whenever it can (an enemy walking and
//   fighting) goes back to being held once it has been whole again for a moment: full pin
//   and muscle weights, every driven muscle's pin recovered, and every driven bone within a
//   hair of its animated pose. So only the ragdolls that are being hit or fall are solved.
#pragma once
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"

namespace puff {

class ConfigurableJoint;
class HitBroadcaster;
class RigidBody;

enum class MuscleShape { Capsule = 0, Box = 1, Sphere = 2, Authored = 3 };
enum class RemoveMode { Sever = 0, Numb = 1 };  // Numb: stays jointed to its parent, not driven
enum class MuscleState { Pinned = 0, Severed = 1, Numb = 2 };

// One muscle as authored.
struct MuscleDef {
    PUFF_STRUCT(MuscleDef)
    static void describe(Schema<MuscleDef>& s);

    Ref<SceneObject> bone;    // the physical bone (body, collider, joint, hit broadcaster)
    Ref<SceneObject> target;  // the animated bone it follows (none: pure physics)
    int parent = -1;          // index of the parent muscle, earlier in the list; -1 for the root
    MuscleShape shape = MuscleShape::Capsule;
    Vec3 center{0};        // of the collider, in the bone's space
    Vec3 size{0.2f};       // box
    float radius = 0.08f;  // capsule, sphere
    float height = 0.3f;   // capsule, end to end
    int direction = 1;     // capsule axis
    float mass = 1;
    // Joint to the parent, in degrees, about the bone's axis and secondary axis.
    float lowTwist = -30, highTwist = 30, swing1 = 40, swing2 = 40;
    Vec3 axis{0, 1, 0};
    Vec3 secondaryAxis{1, 0, 0};
    float pinWeight = 1;
    float muscleWeight = 1;
};

// A muscle as it is now.
struct Muscle {
    int index = 0;
    int parent = -1;
    MuscleState state = MuscleState::Pinned;
    float pin = 1;  // 0..1: what is left of the pin after hits (recovers over time)
    Ref<SceneObject> bone;
    Ref<SceneObject> target;
    Ref<RigidBody> body;
    Ref<ConfigurableJoint> joint;  // to the parent muscle (none for the root)
    Ref<HitBroadcaster> broadcaster;

    bool inPuppet() const { return state != MuscleState::Severed; }
};

class Puppet final : public Behaviour {
    PUFF_TYPE(Puppet)
public:
    static void describe(Schema<Puppet>& s);

    // Every muscle ever built, in authored order (severed ones keep their place).
    std::span<const Muscle> muscles() const { return muscles_; }
    int indexOf(const ConfigurableJoint* joint) const;
    int indexOf(const RigidBody* body) const;

    // Removes the muscle and every muscle below it; false (and nothing done) when the muscle
    // is not in the puppet any more. attachTarget: the target bones follow the removed bodies;
    // otherwise, with blockTargetAnimation, they stay as they were, else animation has them.
    bool removeMuscleRecursive(int index, bool attachTarget = true, bool blockTargetAnimation = true,
                               RemoveMode mode = RemoveMode::Sever);
    bool removeMuscleRecursive(const ConfigurableJoint* joint, bool attachTarget = true,
                               bool blockTargetAnimation = true, RemoveMode mode = RemoveMode::Sever);
    // Unpins the muscle by `unpin` percent (recovering at pinRecovery per second) and applies
    // the impulse `force` at the world `position`.
    void hit(int index, float unpin, const Vec3& force, const Vec3& position);
    // After removals: gives the muscles still in the puppet back what they miss (body,
    // collider, joint, broadcaster) and re-pins them. Severed muscles stay severed; a killed
    // puppet stays limp.
    void rebuild();
    void kill();
    bool isDead() const { return dead_; }
    float pinWeight() const { return pinWeight_; }
    void setPinWeight(float w);
    float muscleWeight() const { return muscleWeight_; }
    void setMuscleWeight(float w);
    bool isHeld() const { return held_; }
    void setHeld(bool held);
    bool holdsWhenCalm() const { return holdWhenCalm_; }
    void setHoldWhenCalm(bool on);

    // How near its animated pose every driven bone must stay, and for how many physics ticks,
    // before a puppet that holds when calm is held again.
    static constexpr float kCalmDistance = 0.02f;  // metres
    static constexpr float kCalmAngle = 0.05f;     // radians
    static constexpr int kCalmTicks = 25;

    // Authored.
    std::vector<MuscleDef> muscleDefs;

protected:
    void onCreate() override;
    void onPhysicsTick() override;
    void onLateFrame() override;
    void onDestroy() override;

private:
    struct Pose {
        Vec3 p{0};
        Quat q{1, 0, 0, 0};
        Vec3 s{1};
    };
    struct Runtime {
        Vec3 targetFromBoneP{0};  // the target's placement in the bone's frame, taken at build
        Quat targetFromBoneQ{1, 0, 0, 0};
        Vec3 animP{0};  // the target's animated local placement
        Quat animQ{1, 0, 0, 0};
        Vec3 mappedP{0};  // what the mapping last wrote into the target's local placement
        Quat mappedQ{1, 0, 0, 0};
        bool mapped = false;
        bool attachTarget = true;
        bool blockAnimation = true;
    };

    void build(bool first);
    void buildMuscle(int i, bool first);
    // The animated world pose of t; k is the muscle whose target t is (-1: none).
    Pose animatedWorld(const Transform* t, int k);
    int muscleOfTarget(const Transform* t) const;
    // The muscle whose target hangs above each muscle's target, refreshed when the tree changed.
    void refreshTargetLinks();
    // Returns whether the bone was already within the calm distance of where it is driven.
    bool drive(int i, float dt);
    static void letGoOf(Component& puppet);
    // Where the bone must be for its target to be at its animated pose.
    void wantedPose(int i, Vec3& p, Quat& q);
    void place(int i);

    float pinWeight_ = 1;
    float muscleWeight_ = 1;
    float pinStrength_ = 0.5f;     // share of the position error closed per tick at full weight
    float muscleStrength_ = 0.5f;  // share of the rotation error closed per tick
    float pinRecovery_ = 1;        // pin regained per second after a hit
    bool internalCollisions_ = false;

    std::vector<Muscle> muscles_;
    std::vector<Runtime> runtime_;
    std::vector<int> mapOrder_;  // muscles by the depth of their target, shallowest first
    std::unordered_map<const Transform*, int> byTarget_;
    std::vector<int> targetOf_;      // per muscle: byTarget_ of its own target (-1: none)
    std::vector<int> parentTarget_;  // per muscle: byTarget_ of its target's parent
    std::uint64_t linksHierarchy_ = 0;
    std::vector<Pose> animMemo_;
    std::vector<char> animKnown_;
    std::vector<Ref<SceneObject>> loose_;  // severed bone objects moved to the scene root
    int group_ = 0;
    bool dead_ = false;
    bool held_ = false;
    bool holdWhenCalm_ = false;
    int calmTicks_ = 0;
    struct HeldBody {
        int muscle;
        Ref<RigidBody> body;
    };
    std::vector<HeldBody> heldBodies_;  // what the hold made kinematic, in muscle order
};

void registerRagdollTypes();

}  // namespace puff
