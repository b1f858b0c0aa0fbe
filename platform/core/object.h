// Scene objects, transforms, components and behaviours: what a scene is made of, and the
// lifecycle every component goes through.
//
// A SceneObject has a name, a layer, an active flag, a Transform (parent and children) and
// its components, which it owns. Objects live in a Scene, or in a Template as prototypes
// that never run a step. Game behaviours derive from Behaviour.
//
// The lifecycle of a component, one step each, always in this order:
//   create   once, when it first becomes part of the active scene;
//   enable   each time it becomes active and enabled (after create);
//   start    once, before its first tick after its first enable;
//   disable  each time it stops being active and enabled (only after an enable);
//   destroy  once, if it was created, when it or its object is destroyed or the scene ends.
// Which paths run which steps, and when, is written at each hook below. The engine runs on
// one thread and nothing is locked: every hook runs on the main loop.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/schema.h"

namespace puff {

class Scene;
class SceneObject;
class Component;
class Behaviour;
struct Contact;
class Collider;

template <class T>
T* componentAs(Component* c);

// Position, rotation and scale relative to the parent; world values are derived and cached
// until something here or above changes. Y up, +Z forward, +X right; distances in metres.
// Every object has exactly one, for its whole life.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& object() const { return *owner_; }
    Transform* parent() const { return parent_; }
    // In the order they were parented here.
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    // i must be below childCount() (checked in checking builds).
    Transform* child(std::size_t i) const {
        PUFF_ASSERT(i < children_.size(), "child index out of range");
        return children_[i];
    }
    // This transform is `ancestor` or lies below it.
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();

    // keepWorld: the world placement stays as it was; otherwise the local values stay. Null
    // makes it a root. Moving under an inactive parent deactivates the object (its subtree's
    // disable steps run before this returns) and moving back activates it, as setActive does.
    // Refused, with an error in the log, under its own descendant or under an object of
    // another scene (or of a template). Safe inside any hook; physics applies it after the
    // step's callbacks.
    void setParent(Transform* parent, bool keepWorld = true);

    const Vec3& localPosition() const { return localPos_; }
    const Quat& localRotation() const { return localRot_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    // Both at once: the children are told once.
    void setLocalPositionAndRotation(const Vec3& p, const Quat& q);
    void setLocalScale(const Vec3& s);
    // Degrees, applied Z, then X, then Y (as data files write rotations).
    void setLocalEulerDeg(const Vec3& e) { setLocalRotation(fromEulerDeg(e)); }

    // World placement. lossyScale multiplies the scales down the chain (exact without
    // rotated non-uniform scales above). Setting a world value keeps the parent and writes
    // the local value that gives it.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    // The world axes of this transform (+Z, +Y, +X turned by the world rotation).
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    // Between this transform's local space and world space: points take position, rotation
    // and scale; directions take the rotation only.
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const;
    Vec3 inverseTransformDirection(const Vec3& d) const;

    // The world matrix (cached; the reference stays valid until the next change here or
    // above) and its inverse (computed on each call).
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    // Changed whenever this transform's world placement may have changed (parents included):
    // a value once read is never given again after a change.
    std::uint64_t version() const {
        if (!versionRead_) noteVersionRead();
        return version_;
    }
    // Bumped by every re-parenting anywhere: what hangs under what may have changed.
    static std::uint64_t hierarchyVersion();

private:
    friend class SceneObject;
    friend class Scene;
    // Drops the cached world values of this transform and every descendant, bumping versions.
    // A transform whose cached values are all dropped and whose version nobody read since its
    // last bump stops there: by then so is every descendant (each read that takes one of them
    // back also takes back its ancestors'), so bone chains written root first, and position
    // and rotation written one after the other, walk each subtree once.
    void markDirty();
    bool allDirty() const { return dirty_ && rotDirty_ && scaleDirty_ && !versionRead_; }
    void noteVersionRead() const;
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRot_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable bool dirty_ = true;
    mutable bool rotDirty_ = true;
    mutable bool scaleDirty_ = true;
    mutable bool versionRead_ = false;  // version_ was read since its last bump
    std::uint64_t version_ = 1;
};

// One object of a scene (or a prototype of a template). Made by Scene::createObject,
// Scene::instantiate or a scene load, never by hand inside a scene; destroyed only through
// Scene::destroy (deferred to the end of the frame). Game code keeps Ref<SceneObject>.
class SceneObject final : public Object {
public:
    // With a null scene: a prototype (templates and tests build these).
    SceneObject(Scene* scene, std::string name);
    // Frees the components first, while the object is still whole; runs no step (the scene
    // ran them before it let go of the object).
    ~SceneObject() override;

    std::string name;
    int layer = 0;  // 0-31; the physics layers name them

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // Null for prototypes.
    Scene* scene() const { return scene_; }

    // Its own flag, and whether it and every ancestor are active (what counts for steps,
    // ticks and look-ups).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the steps that follow before it returns. Activating (when the whole path above is
    // active): creation steps of everything below not created yet, then enable steps, every
    // creation before any enable; starts follow before their next tick. Deactivating: the
    // subtree's disable steps, and the routines of its behaviours end. Pending delayed calls
    // are kept either way. Safe inside any hook, deactivating the caller's own object included.
    void setActive(bool active);
    // Destruction was asked for: it happens at the end of the frame. From the request on the
    // object and its subtree are out of ticks, queries (Scene::roots, findAll), routines and
    // delayed calls, and isActiveAndEnabled() is false; handles still read alive until then.
    bool destroying() const { return destroying_; }
    bool isPrototype() const { return scene_ == nullptr; }
    // The whole hierarchy of this object's root outlives scene loads: same objects, same
    // state, their delayed calls, routines and scheduled destructions going on. No step runs
    // again for them.
    void surviveReload();
    bool survivesReload() const;

    // In the order they were added. A step may add components (the walks read the list by
    // index, so they are visited too); removal happens only at the end of the frame.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- look-ups by type ---------------------------------------------------------------
    // The one way to find a component by type, everywhere: componentAs<T> below. A type with
    // a schema (PUFF_TYPE) is matched through the type tables, its subclasses included; an
    // interface without one by a cast. They return inactive, disabled and dying components
    // too unless said otherwise; only the child walks skip inactive objects.

    // The first component that is a T, or null.
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    // Appends every component that is a T.
    template <class T>
    void getAll(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    }
    // On this object or the nearest ancestor (active or not).
    template <class T>
    T* getInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->object().get<T>()) return c;
        return nullptr;
    }
    // On this object or the first descendant (depth first, children in order); inactive
    // objects only when asked (on prototypes their own flags count).
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isPrototype()) return nullptr;
        if (auto* c = get<T>()) return c;
        for (auto* ch : transform_.children())
            if (includeInactive || ch->object().activeSelf())
                if (auto* c = ch->object().getInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    // Appends those of this object and every descendant, depth first; inactive objects (and
    // what hangs below them) only when asked.
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        // In a scene an object under an inactive ancestor is inactive too, whatever its own flag.
        if (!includeInactive && !(isPrototype() ? activeSelf_ : activeInHierarchy_)) return;
        getAll(out);
        for (auto* ch : transform_.children()) ch->object().getAllInChildren(out, includeInactive);
    }

    // Adds a component. On an active object of a scene its creation and enable steps run
    // before this returns (also inside another component's step) and its start step before
    // its next tick. On an inactive object they wait for its activation; on a prototype they
    // never run; on an object being destroyed none runs and the component dies with it.
    template <class T>
    T& add() {
        auto* c = new T();
        attach(std::unique_ptr<Component>(c));
        return *c;
    }
    // The same by schema (type.create must exist: a concrete registered component type).
    Component& addByType(const TypeInfo& type);
    // The same for a component made elsewhere (the loader and the copier).
    void attach(std::unique_ptr<Component> c);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    // The parent's hierarchy flag changed (or this object's own): settles the flags below and
    // lets the scene run the steps.
    void refreshActive(bool parentActive);
    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool survivor_ = false;
};

// The base of everything attached to a scene object. A component belongs to one object for
// its whole life; it is made by SceneObject::add (or a data file or copy) and goes with
// Scene::destroy(component), or with its object.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // This instance's schema (PUFF_TYPE declares it).
    virtual const TypeInfo& typeInfo() const = 0;
    using PuffDescribedType = Component;
    static const TypeInfo& staticType();
    static void describe(Schema<Component>&) {}

    // The object it is attached to (only after attaching: not inside the constructor).
    SceneObject& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Scene* scene() const { return object_->scene(); }

    // Its own flag. setEnabled runs the enable or disable step before it returns when the
    // component is created and its object active and not being destroyed; before creation
    // only the flag changes (a copy keeps the original's). Safe inside any hook, on itself
    // too. Disabling does not end routines or cancel delayed calls.
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled, its object active in the hierarchy, and not being destroyed: what ticks,
    // contacts and starts ask.
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy() && !object_->destroying(); }
    bool created() const { return created_; }
    bool started() const { return started_; }

    // --- lifecycle hooks ----------------------------------------------------------------
    // Inside every hook a behaviour may destroy objects and components (deferred to the end
    // of the frame), instantiate (the copy's creation and enable steps run inside the call),
    // create objects, add components, activate, deactivate, enable, disable and re-parent;
    // each of those runs its own steps at once, nested inside the hook. The exceptions are
    // written at the hook.

    // Creation, once. Runs: in a load batch (a scene file, or instantiate's copy), for every
    // active object of the batch, roots in order, each tree depth first, components in order,
    // before any enable step of the batch; for a component added to an active object, inside
    // add(); for an object that starts inactive, at its first activation. Other objects of the
    // batch exist with their fields set but may not have run their own creation step yet;
    // fill Instance slots here, find others in onStart. Destroying the own object here means
    // it is never enabled nor started.
    virtual void onCreate() {}
    // Each time it becomes active and enabled: after creation, on activation of its object,
    // on setEnabled(true). The first one queues the start step.
    virtual void onEnable() {}
    // Each time it stops being active and enabled, only after an onEnable: setEnabled(false),
    // deactivation of its object, and on the way out (destruction, removal, unload, the
    // scene's end) before onDestroy.
    virtual void onDisable() {}
    // Once, before its first tick: the engine runs due starts after the frame-begin hooks,
    // and again before each physics tick, the frame ticks and the late frame ticks, so
    // something made in one tick starts before its next one; in the order they were queued.
    // One no longer active and enabled by then is skipped and starts when next enabled.
    virtual void onStart() {}
    // Once, if it was created: at the end of the frame its destruction was asked in (or when
    // a delayed destruction falls due), at a scene unload for everything not surviving, and at
    // the scene's end. Every onDisable of the dying tree (or scene) runs before any of its
    // onDestroy. The object is still whole; others may be gone (their handles read empty).
    // Destroying other objects here adds them to the same pass. Making objects here while the
    // scene unloads is a broken contract (they would outlive it): checked builds abort.
    virtual void onDestroy() {}
    // Called on the copy after a live object or template was copied field by field, for
    // state that is not an authored field. No step has run on the copy yet.
    virtual void onCopied(const Component& /*source*/) {}

    // A component of its object, as SceneObject::get.
    template <class T>
    T* get() const {
        return object_->get<T>();
    }

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    // The lifecycle flags; only the scene's step functions change them.
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableState_ = false;  // onEnable ran and onDisable has not
    bool startQueued_ = false;
};

// Game behaviours: components that get ticks, contacts, delayed calls and routines.
class Behaviour : public Component {
public:
    using PuffDescribedType = Behaviour;
    static const TypeInfo& staticType();
    static void describe(Schema<Behaviour>&) {}

    // --- ticks ----------------------------------------------------------------------------
    // Ticks go to started behaviours that are active and enabled, in the order their
    // creation steps ran. One made during a pass is not ticked in that pass (its start
    // comes before the next); one whose object is destroyed during a pass is skipped from the
    // request on; a removed component keeps ticking until the end of the frame.
    // The defaults do nothing and tell the scene so, which then stops calling them on this
    // behaviour: an override replaces them and never calls them.

    // Once per fixed 0.02 s step of game time, before the physics step; none at time scale
    // 0, several in a long frame. Time::delta() is the fixed step here.
    virtual void onPhysicsTick() { idleHooks_ |= kIdlePhysicsTick; }
    // Once per frame, after the physics ticks.
    virtual void onFrame() { idleHooks_ |= kIdleFrame; }
    // Once per frame, after animation and tweens, before the cameras and the UI layout.
    virtual void onLateFrame() { idleHooks_ |= kIdleLateFrame; }

    // --- physics callbacks ----------------------------------------------------------------
    // Inside the physics step, after the simulation, on the collider's object and on its
    // body's object. Changes to bodies and colliders made here (destroying, disabling,
    // re-parenting, spawning, ignoring a pair) are queued by the physics world and applied
    // after the last callback; object destruction is deferred as always.
    virtual void onContactBegin(const Contact&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    // --- delayed calls ----------------------------------------------------------------------
    // Calls the named operation of this behaviour (its schema's) after `delay` seconds of
    // game time, in the frame's delayed-call pass (after the frame ticks and routines). An
    // unknown name is logged and refused. Never synchronous: a delay of 0 runs at the next
    // pass, also at time scale 0; one made inside the pass waits for the next frame's. Due
    // calls run in due order, then in the order made. Several pending calls of one name are
    // independent. Destroying the behaviour or its object cancels them; deactivating or
    // disabling does not (they run all the same).
    void invoke(std::string_view operation, float delay, Arg arg = {});
    // Cancels every pending call of that name, also those due later in the running pass.
    void cancelInvoke(std::string_view operation);
    void cancelAllInvokes();
    bool isInvoking(std::string_view operation) const;

    // --- routines (routine.h) ---------------------------------------------------------------
    // Starts a routine; it runs at once up to its first wait. On an object that is inactive,
    // being destroyed or not yet created it is dropped unrun.
    void startRoutine(Routine r);
    // Ends every routine of this behaviour (a running one goes on to its next wait).
    void stopAllRoutines();
    int runningRoutines() const { return routines_; }

    // Destroys the object `delay` seconds of game time from now (0: at the end of the frame).
    void destroyObject(SceneObject& o, float delay = 0);

private:
    friend class Scene;
    static constexpr std::uint8_t kIdlePhysicsTick = 1, kIdleFrame = 2, kIdleLateFrame = 4;
    int routines_ = 0;
    std::uint8_t idleHooks_ = 0;  // the ticks found not overridden
};

// The component as a T, or null: the one test behind every look-up by type. Types with a
// schema go through the type tables (final types by identity, others up the base chain),
// which is much cheaper than a cast when most components are not the one looked for; an
// interface without a schema goes through a cast. A T looked up this way needs its own
// PUFF_TYPE (a compile error otherwise), and checking builds compare the tables' answer with
// the cast's, which catches a PUFF_DEFINE naming the wrong base.
template <class T>
T* componentAs(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<Component, T> && requires { T::staticType(); }) {
        static_assert(std::is_same_v<typename T::PuffDescribedType, T>,
                      "a component type looked up by type needs its own PUFF_TYPE");
        static const TypeInfo& want = T::staticType();
        const TypeInfo& have = c->typeInfo();
        T* found = nullptr;
        if constexpr (std::is_final_v<T>) found = &have == &want ? static_cast<T*>(c) : nullptr;
        else found = have.isA(want) ? static_cast<T*>(c) : nullptr;
        PUFF_ASSERT(found == dynamic_cast<T*>(c), "a type's schema does not name its C++ base (PUFF_DEFINE)");
        return found;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace puff
