// The scene: owns the live objects, runs the lifecycle steps, the delayed calls, the
// routines and the deferred destructions.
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

    // A new empty active object (a child of `parent` keeping local zero placement).
    SceneObject& createObject(std::string name, Transform* parent = nullptr);

    // Copies of a template's tree or of a live object's tree, with references inside the
    // tree remapped to the copies. The copy's creation and enable steps run before this
    // returns. With a parent the copy is placed by its local values under it; without one,
    // a copy of a live child object keeps the original's world placement.
    SceneObject& instantiate(const Template& t, Transform* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr);
    // Copies every root of a template (a scene file) as one batch; returns the copied roots.
    std::vector<SceneObject*> instantiateAll(const Template& t);

    // Deferred to the end of the frame; children die with their parent.
    void destroy(SceneObject& o, float delayGameSeconds = 0);
    void destroy(Component& c);

    // Every live root object, in creation order.
    std::vector<SceneObject*> roots() const;
    // Every object in creation order; entries of objects destroyed this frame may be null.
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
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

    // --- engine side -------------------------------------------------------------------
    // Runs the creation then the enable steps of a batch of freshly made objects (roots of
    // trees), as when a scene loads: every creation step before any enable or start step.
    void activateBatch(const std::vector<SceneObject*>& roots);
    void runStarts();
    void physicsTickBehaviours();
    void frameTickBehaviours();
    void lateFrameTickBehaviours();
    void runDelayedCalls(double gameTime);
    void resumeRoutines(bool endOfFramePass);
    // Destroys what fell due: objects asked for this frame and delayed destructions.
    void flushDestroyed(double gameTime);
    // Destroys every object not marked to survive: every destruction step runs first.
    void unloadAllButSurvivors();

    // --- for objects and behaviours ------------------------------------------------------
    void onComponentAttached(Component& c);
    void queueStart(Component& c);
    void addDelayed(Behaviour& b, std::string op, double due, Arg arg);
    void cancelDelayed(const Behaviour& b, std::string_view op);
    bool hasDelayed(const Behaviour& b, std::string_view op) const;
    void addRoutine(Behaviour& owner, Routine::Handle h);
    void killRoutinesOf(Behaviour& owner);
    void onEnabledChanged(Component& c);
    // Sets the active flags of a tree whose root became active or inactive in the
    // hierarchy, and runs the steps that follow from it.
    void changeActive(SceneObject& root, bool active);
    SceneObject& adopt(std::unique_ptr<SceneObject> o);

    // --- lifecycle steps ------------------------------------------------------------------
    void createStep(Component& c);
    void enableStep(Component& c);
    void startStep(Component& c);
    void disableStep(Component& c);
    void destroyStep(Component& c);
    void leaveStep(Component& c);
    static Behaviour* asBehaviour(Component& c);
    template <class F>
    static void forEachComponent(SceneObject& o, F&& f);
    void markDestroying(SceneObject& root);
    void markDestroying(const std::vector<SceneObject*>& tree);
    void settleActive(SceneObject& root, bool parentActive);
    void runCreate(SceneObject& root);
    void runEnable(SceneObject& root);
    void runDisable(SceneObject& root);

    struct Delayed {
        Ref<Behaviour> target;
        std::string op;
        double due;
        std::uint64_t seq;
        Arg arg;
    };
    struct RoutineEntry {
        Routine::Handle h;
        Ref<Behaviour> owner;
        Behaviour* ownerRaw;
        bool dead = false;
    };
    struct TimedDestroy {
        Ref<SceneObject> target;
        double due;
    };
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
    bool behavioursDirty_ = false;
    bool resuming_ = false;
    bool unloading_ = false;  // in unloadAllButSurvivors or the destructor
};

}  // namespace puff
