// The scene: owns the live objects, runs their lifecycle steps, the tick passes, the
// delayed calls, the routines and the deferred destructions.
//
// Game code uses the public part: making objects (createObject, instantiate), destroying
// them (destroy, deferred to the end of the frame) and looking them up. The passes that make
// up a frame are private: the Engine runs them in its frame order (engine.h), and objects and
// behaviours reach the rest through SceneObject, Component and Behaviour. Tests that must run
// one pass on its own use SceneTestAccess (scene_test_access.h).
//
// Every public call is safe inside any hook (creation, enable, disable, start, ticks, physics
// callbacks, delayed calls, routines, destruction), with one exception: a destruction step
// that runs while the scene unloads (a scene load, or the engine's end) must not make
// objects, which would outlive the scene (checking builds abort).
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace puff {

class Template;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new empty active object (a child of `parent` keeping local zero placement; inactive
    // in the hierarchy under an inactive parent). No step runs: it has no components yet.
    SceneObject& createObject(std::string name, Transform* parent = nullptr);

    // Copies of a template's tree or of a live object's tree, with references inside the
    // tree remapped to the copies (see value_type.h for what a copy carries). The copy is one
    // load batch: when it is active in the hierarchy, every creation step of the copy runs,
    // then every enable step, before this returns; starts come before the copies' first
    // ticks. A copy of an inactive original, or under an inactive parent, waits for its
    // activation. With a parent the copy is placed by its local values under it; without one,
    // a copy of a live child object keeps the original's world placement. Returns the root.
    SceneObject& instantiate(const Template& t, Transform* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr);
    // Copies every root of a template (a scene file) as one batch (every creation step of
    // every root before any enable step, references between the roots remapped); returns the
    // copied roots in file order. The scene loader calls this.
    std::vector<SceneObject*> instantiateAll(const Template& t);

    // Destroys the object and everything below it at the end of the frame (after the
    // end-of-frame routines): every disable step of the tree, then every destruction step,
    // then the objects are freed and every handle to them reads empty. From the request on
    // the tree counts as destroying (see SceneObject::destroying). With a delay (game
    // seconds) nothing changes until it falls due: the first end-of-frame pass after that
    // destroys it. Asking for an object already going, or for an object of another scene or a
    // template, does nothing.
    void destroy(SceneObject& o, float delayGameSeconds = 0);
    // Removes one component at the end of the frame (its routines end, then its disable step
    // if it was enabled, then its destruction step); until then it goes on ticking. The
    // object and its other components stay.
    void destroy(Component& c);

    // Every root object not being destroyed, in creation order.
    std::vector<SceneObject*> roots() const;
    // Every object in creation order, destroying ones included; during the end-of-frame
    // destructions entries of objects already freed are null.
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    // For searches that go on from where they stopped. listVersion changes whenever entries
    // leave objects() (it is compacted: the entries after them move down, in order);
    // componentsVersion whenever a component joins an object already in the scene. Neither is
    // ever the same in two scenes. While both read the same, objects() only grows at its end.
    std::uint64_t listVersion() const { return listVersion_; }
    std::uint64_t componentsVersion() const { return componentsVersion_; }
    // The components that joined objects already in the scene after componentsVersion read
    // `version` (in this scene), in the order they joined; those freed since are left out.
    // False when the scene no longer remembers back that far (it keeps the latest few
    // hundred): search from the start then.
    bool attachedSince(std::uint64_t version, std::vector<Component*>& out) const;
    // Every component that is a T (see SceneObject::get) on objects not being destroyed and,
    // unless asked, active in the hierarchy; disabled components included. In creation
    // order of their objects.
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o && !o->destroying() && (includeInactive || o->activeInHierarchy())) o->getAll(out);
        return out;
    }

private:
    friend class SceneObject;
    friend class Component;
    friend class Behaviour;
    friend class Engine;
    friend struct SceneTestAccess;

    // --- engine side: the passes of a frame, in the order Engine::frame runs them -------
    // Runs the creation then the enable steps of a batch of freshly made objects (roots of
    // trees), as when a scene loads: every creation step before any enable or start step.
    // Inactive trees of the batch wait for their activation.
    void activateBatch(const std::vector<SceneObject*>& roots);
    // The start steps queued so far (and those queued by them), in queue order.
    void runStarts();
    // One tick of every started, active and enabled behaviour that overrides it, in creation
    // order; behaviours made during the pass wait for the next one.
    void physicsTickBehaviours();
    void frameTickBehaviours();
    void lateFrameTickBehaviours();
    // The delayed calls due by `gameTime` and made before this pass began.
    void runDelayedCalls(double gameTime);
    // Resumes the routines whose wait is over: the frame pass (after the frame ticks) or the
    // end-of-frame pass.
    void resumeRoutines(bool endOfFramePass);
    // Destroys what fell due: objects and components asked for this frame, and delayed
    // destructions due by `gameTime`; requests made by the destruction steps go in the same
    // pass.
    void flushDestroyed(double gameTime);
    // The first half of a scene load: destroys every object not marked to survive, every
    // destruction step of the old scene before anything else happens. Survivors keep their
    // starts, delayed calls, routines and scheduled destructions.
    void unloadAllButSurvivors();

    // --- for objects and behaviours --------------------------------------------------------
    // A component was attached: on an active object it is created and enabled at once.
    void onComponentAttached(Component& c);
    // Queues the start step of a component that has not started (once).
    void queueStart(Component& c);
    // Delayed calls (Behaviour::invoke and friends); an empty op means every operation.
    void addDelayed(Behaviour& b, std::string op, double due, Arg arg);
    void cancelDelayed(const Behaviour& b, std::string_view op);
    bool hasDelayed(const Behaviour& b, std::string_view op) const;
    // Takes a routine over and runs it to its first wait.
    void addRoutine(Behaviour& owner, Routine::Handle h);
    // Ends the owner's routines; one that is running goes on to its next wait.
    void killRoutinesOf(Behaviour& owner);
    // Component::setEnabled changed the flag of a created component.
    void onEnabledChanged(Component& c);
    // Sets the active flags of a tree whose root became active or inactive in the
    // hierarchy, and runs the steps that follow from it.
    void changeActive(SceneObject& root, bool active);
    // Takes ownership of an object made outside (a copy, or a test's prototype) as a root
    // or where its parent put it.
    SceneObject& adopt(std::unique_ptr<SceneObject> o);

    // --- lifecycle steps ---------------------------------------------------------------------
    // One function per step of one component, the only code that flips its lifecycle flags;
    // each does nothing when the step does not apply (already created, not enabled, ...).
    void createStep(Component& c);
    void enableStep(Component& c);
    void startStep(Component& c);
    void disableStep(Component& c);
    void destroyStep(Component& c);
    // Leaving the active tree (deactivation or destruction): ends a behaviour's routines,
    // then the disable step.
    void leaveStep(Component& c);
    static Behaviour* asBehaviour(Component& c);
    template <class F>
    static void forEachComponent(SceneObject& o, F&& f);
    void markDestroying(SceneObject& root);
    void markDestroying(const std::vector<SceneObject*>& tree);
    // Sets activeInHierarchy of every object of the tree from its own flag and its parent's.
    void settleActive(SceneObject& root, bool parentActive);
    // A step over a tree: every active object not being destroyed (runDisable: every active
    // one), depth first, components in order.
    void runCreate(SceneObject& root);
    void runEnable(SceneObject& root);
    void runDisable(SceneObject& root);

    struct Delayed {
        Ref<Behaviour> target;  // emptied when cancelled
        std::string op;
        double due;         // game time
        std::uint64_t seq;  // order made; calls made during a pass wait for the next
        Arg arg;
    };
    struct RoutineEntry {
        Routine::Handle h;  // null once the frame is freed
        Ref<Behaviour> owner;
        Behaviour* ownerRaw;  // for matching while the owner is being destroyed
        bool dead = false;    // ended; the frame is freed once it is not running
    };
    struct TimedDestroy {
        Ref<SceneObject> target;
        double due;  // game time
    };
    // Runs the tree's disable and destruction steps, detaches it and frees it.
    void destroyNow(SceneObject& o);
    void collectTree(SceneObject& o, std::vector<SceneObject*>& out);
    void resume(RoutineEntry& e);
    void compactBehaviours();

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // creation order; null entries are compacted away
    // Per entry of behaviours_: the ticks it does not override, so the tick passes skip it
    // without touching the behaviour.
    std::vector<std::uint8_t> idleHooks_;
    void addBehaviour(Behaviour& b);
    void tickPass(std::uint8_t hook, void (Behaviour::*tick)());
    std::vector<Ref<Component>> starts_;
    std::vector<Delayed> delayed_;
    std::uint64_t delayedSeq_ = 0;
    std::deque<RoutineEntry> routines_;
    std::vector<Ref<SceneObject>> toDestroy_;
    std::vector<Ref<Component>> componentsToDestroy_;
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<Delayed>* dueNow_ = nullptr;  // the calls being run; cancelling reaches them too
    std::uint64_t listVersion_ = 0, componentsVersion_ = 0;
    // The latest components attached (a ring, attachedNext_ the oldest once full) and the
    // version up to which the ones it lost reach: every attach after attachedFrom_ is in it.
    struct Attached {
        std::uint64_t version;
        Ref<Component> component;
    };
    static constexpr std::size_t kAttachedKept = 256;
    std::vector<Attached> attached_;
    std::size_t attachedNext_ = 0;
    std::uint64_t attachedFrom_ = 0;
    static std::uint64_t nextVersion();
    bool behavioursDirty_ = false;
    bool resuming_ = false;
    bool unloading_ = false;  // in unloadAllButSurvivors or the destructor
};

}  // namespace puff
