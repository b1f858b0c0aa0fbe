/*
 * Owns a scene's objects and drives their components through creation, enabling, start, ticks and
 * destruction. New objects enter through adopt, have their active flags settled, then run the
 * create steps of the whole batch before its enable steps. Enabling queues the start that
 * runStarts performs, and tickPass calls only behaviours that have started. Destroy requests are
 * collected and carried out by flushDestroyed; until compactBehaviours closes the gaps, freed
 * slots stay as nulls, so walks by index survive callbacks that change the scene.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/core/assert.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

namespace puff {

namespace detail {
// Goes up by one for each resumeRoutines call that finds routines, whichever scene makes it.
// End-of-frame, game-time and condition waits compare it with their passSet so that they cannot
// end in the pass that began them.
long g_routinePass = 0;
}

// attachedFrom_ copies componentsVersion_, so it must be declared after it: members initialise in
// declaration order. Starting equal means attachedSince can answer in full for any version read
// from this scene since its construction.
Scene::Scene() : listVersion_(nextVersion()), componentsVersion_(nextVersion()), attachedFrom_(componentsVersion_) {}

Scene::~Scene() {
    // Set before any step runs, so that adopt refuses objects made by onDisable or onDestroy
    // during the teardown.
    unloading_ = true;
    // Tear down everything, survivors included, running their destruction steps.
    std::vector<SceneObject*> all;
    for (auto& o : objects_)
        if (o && !o->transform().parent()) all.push_back(o.get());
    // Every root is disabled before the first destruction step, so an onDisable can still use
    // components elsewhere in the scene that have not had onDestroy.
    for (auto* o : all) runDisable(*o);
    for (auto* o : all) {
        std::vector<SceneObject*> tree;
        collectTree(*o, tree);
        for (auto* t : tree) forEachComponent(*t, [&](Component& c) { destroyStep(c); });
    }
    for (auto& r : routines_)
        if (r.h) r.h.destroy();  // ended ones too: their frames are freed at the next pass
    routines_.clear();
    // Children before parents, so no transform points at a freed parent.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
    objects_.clear();
}

// Takes ownership. The returned reference stays good when objects_ grows, because the vector moves
// the owning pointers and not the objects.
SceneObject& Scene::adopt(std::unique_ptr<SceneObject> o) {
    // It would be in none of the lists being torn down, and outlive the scene it was made in.
    PUFF_ASSERT(!unloading_, "an object made in a destruction step while the scene unloads");
    o->scene_ = this;
    objects_.push_back(std::move(o));
    return *objects_.back();
}

// The first value given out is 1, so a cached 0 never matches a real version.
std::uint64_t Scene::nextVersion() {
    static std::uint64_t sequence = 0;  // shared by every scene, so no two read the same
    return ++sequence;
}

SceneObject& Scene::createObject(std::string name, Transform* parent) {
    SceneObject& o = adopt(std::make_unique<SceneObject>(this, std::move(name)));
    if (parent) o.transform().setParent(parent, false);
    return o;
}

// Lists the tree parents first. settleActive relies on that order to read a parent's settled flag,
// and destroyNow walks it backwards to free children first. Callers also use the list as a
// snapshot, so steps may change the hierarchy while it is walked.
void Scene::collectTree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (auto* c : o.transform().children()) collectTree(c->object(), out);
}

SceneObject& Scene::instantiate(const Template& t, Transform* parent) { return instantiate(t.root(), parent); }

SceneObject& Scene::instantiate(const SceneObject& original, Transform* parent) {
    auto copies = copyTree(original, this);
    // Stays valid after the copies move into objects_, since only their ownership changes hands.
    SceneObject* root = copies.front().get();
    // Off until placed, so placing runs no step; then activated as one batch.
    for (auto& c : copies) c->activeInHierarchy_ = false;
    for (auto& c : copies) adopt(std::move(c));
    if (parent) {
        // Linked by hand, as the last child, with both sides set: parent_ here and children_ in
        // the parent. markDirty follows because the copy's place in the world now depends on the
        // new parent.
        root->transform_.parent_ = parent;
        parent->children_.push_back(&root->transform_);
        root->transform_.markDirty();
    } else if (original.transform().parent()) {
        // A copy of a live child, made a root: it stays where the original is in the world.
        Transform& t = root->transform_;
        // World values become local ones. With an unrotated, unscaled parent at x = 10 and the
        // original at local x = 1, the copy gets local x = 11.
        t.localPos_ = original.transform().position();
        t.localRot_ = original.transform().rotation();
        t.localScale_ = original.transform().lossyScale();
        t.markDirty();
    }
    activateBatch({root});
    return *root;
}

// All roots go into one batch, so every active object of the template is created before any of
// them is enabled, even across roots. The returned pointers do not own; the scene does.
std::vector<SceneObject*> Scene::instantiateAll(const Template& t) {
    std::vector<SceneObject*> roots;
    auto copies = copyForest(t.roots(), roots);
    for (auto& c : copies) c->activeInHierarchy_ = false;
    for (auto& c : copies) adopt(std::move(c));
    activateBatch(roots);
    return roots;
}

// ---------------------------------------------------------------- lifecycle steps
// The only places where a component's lifecycle flags change. Every path (a load batch, an
// instantiation, a run-time addition, activation, enabling, destruction, unload and the
// scene's own teardown) goes through these.

void Scene::createStep(Component& c) {
    if (c.created_) return;
    // Set before onCreate, so a step that activates the object again from inside cannot create the
    // component twice.
    c.created_ = true;
    // Joins the tick lists before onCreate, so ticks follow the order in which creation began;
    // tickPass still skips it until it has started.
    if (auto* b = asBehaviour(c)) addBehaviour(*b);
    c.onCreate();
}

// enableState_ records an onEnable not yet matched by an onDisable. It is set before the call, so
// a component that disables itself inside onEnable still gets its onDisable. The start is queued
// even then, as startStep checks the state again.
void Scene::enableStep(Component& c) {
    if (!c.created_ || !c.enabled_ || c.enableState_) return;
    c.enableState_ = true;
    c.onEnable();
    queueStart(c);
}

void Scene::startStep(Component& c) {
    // Cleared before the check: a component that is disabled by now loses this entry, and its next
    // enableStep must be able to queue a new one.
    c.startQueued_ = false;
    if (c.started_ || !c.isActiveAndEnabled()) return;
    // Never reset here, so onStart runs once however often the component is disabled and enabled
    // again.
    c.started_ = true;
    c.onStart();
}

// Does nothing unless onEnable ran, so callers may pass components that were never enabled or are
// already off.
void Scene::disableStep(Component& c) {
    if (!c.enableState_) return;
    c.enableState_ = false;
    c.onDisable();
}

void Scene::destroyStep(Component& c) {
    // A component on an object that was never active has had no onCreate and so gets no onDestroy.
    // Clearing the flag also makes a second call harmless.
    if (!c.created_) return;
    c.created_ = false;
    c.onDestroy();
}

// Leaving the active tree (deactivation or destruction) also ends the behaviour's routines,
// whether or not it was enabled.
void Scene::leaveStep(Component& c) {
    // Routines go first, so none of them is left waiting when onDisable runs.
    if (auto* b = asBehaviour(c)) killRoutinesOf(*b);
    disableStep(c);
}

Behaviour* Scene::asBehaviour(Component& c) { return componentAs<Behaviour>(&c); }

// Components added by a step are visited too (the list is read by index).
template <class F>
void Scene::forEachComponent(SceneObject& o, F&& f) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) f(*o.components_[i]);
}

// Marks the whole tree at once, so a later destroy() on any object in it returns early, and
// creation and enabling pass it by.
void Scene::markDestroying(const std::vector<SceneObject*>& tree) {
    for (auto* t : tree) t->destroying_ = true;
}

void Scene::markDestroying(SceneObject& root) {
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    markDestroying(tree);
}

// ---------------------------------------------------------------- activation

void Scene::settleActive(SceneObject& root, bool parentActive) {
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    for (auto* o : tree) {
        bool p = o == &root ? parentActive : o->transform().parent()->object().activeInHierarchy_;
        o->activeInHierarchy_ = p && o->activeSelf_;
    }
}

// Flags for all roots come first, then all creations, then all enables, so an onEnable can count
// on the whole batch having been created. Roots under an inactive parent get their flags only;
// changeActive creates them when they are first switched on.
void Scene::activateBatch(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> active;
    for (auto* r : roots) {
        settleActive(*r, r->transform().parent() ? r->transform().parent()->object().activeInHierarchy() : true);
        if (r->activeInHierarchy_) active.push_back(r);
    }
    for (auto* r : active) runCreate(*r);
    // Checked again because a create step may have deactivated this root.
    for (auto* r : active)
        if (r->activeInHierarchy_) runEnable(*r);
}

// Switching on passes true as the parent's state, so the caller must make sure that the parent, if
// there is one, is active.
void Scene::changeActive(SceneObject& root, bool active) {
    if (active) {
        // Flags first for the whole tree, then creation and enable steps.
        settleActive(root, true);
        runCreate(root);
        runEnable(root);
    } else {
        // Steps before flags here: runDisable skips objects already flagged inactive, so settling
        // first would lose every onDisable.
        runDisable(root);
        settleActive(root, false);
    }
}

// Records the addition for attachedSince, then brings the component up to its object's state. On
// an inactive object nothing runs now; runCreate picks the component up on activation.
void Scene::onComponentAttached(Component& c) {
    componentsVersion_ = nextVersion();
    if (attached_.size() < kAttachedKept) {
        attached_.push_back({componentsVersion_, Ref<Component>(&c)});
    } else {
        // The ring is full and its oldest entry is about to be overwritten. Its version becomes
        // the new limit: a reader already at that version has seen the lost entry, an older one
        // has not.
        attachedFrom_ = attached_[attachedNext_].version;
        attached_[attachedNext_] = {componentsVersion_, Ref<Component>(&c)};
        attachedNext_ = (attachedNext_ + 1) % kAttachedKept;
    }
    SceneObject& o = c.object();
    if (!o.activeInHierarchy() || o.destroying()) return;
    createStep(c);
    // onCreate may have deactivated the object or asked for its destruction, so both are checked
    // again.
    if (o.activeInHierarchy() && !o.destroying()) enableStep(c);
}

// Appends the live components attached after `version`, oldest first. False means that the ring no
// longer reaches back that far and out is untouched, so the caller has to look through everything.
bool Scene::attachedSince(std::uint64_t version, std::vector<Component*>& out) const {
    if (version < attachedFrom_) return false;
    // The ring holds them oldest first from its next slot round: count back from the newest
    // to the first one after `version`, then read them in order.
    const std::size_t n = attached_.size();
    // With slots holding versions 9, 6, 7, 8, attachedNext_ 1 and version 7, the count passes 9
    // and 8 and stops at 7, giving 2; the loop below then reads 8 and 9. On an empty ring n is 0
    // and the modulo is never reached.
    std::size_t after = 0;
    while (after < n && attached_[(attachedNext_ + n - 1 - after) % n].version > version) ++after;
    for (std::size_t i = n - after; i < n; ++i)
        if (Component* c = attached_[(attachedNext_ + i) % n].component.get()) out.push_back(c);
    return true;
}

void Scene::onEnabledChanged(Component& c) {
    // A change on an inactive object needs no step now: enableStep reads enabled_ when the object
    // is activated.
    if (!c.created_ || !c.object().activeInHierarchy() || c.object().destroying()) return;
    if (c.enabled_) enableStep(c);
    else disableStep(c);
}

void Scene::runCreate(SceneObject& root) {
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    // Flags are read object by object, since an earlier onCreate may have switched off or doomed
    // one further down the list.
    for (auto* o : tree)
        if (o->activeInHierarchy_ && !o->destroying_) forEachComponent(*o, [&](Component& c) { createStep(c); });
}

void Scene::runEnable(SceneObject& root) {
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    for (auto* o : tree)
        if (o->activeInHierarchy_ && !o->destroying_) forEachComponent(*o, [&](Component& c) { enableStep(c); });
}

// Unlike runCreate and runEnable this includes objects marked for destruction. They get onDisable
// now, and the later leaveStep in destroyNow finds nothing left to do.
void Scene::runDisable(SceneObject& root) {
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    for (auto* o : tree)
        if (o->activeInHierarchy_) forEachComponent(*o, [&](Component& c) { leaveStep(c); });
}

void Scene::queueStart(Component& c) {
    // Enabling, disabling and enabling again before runStarts leaves one entry, not two.
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    starts_.push_back(Ref<Component>(&c));
}

void Scene::runStarts() {
    if (starts_.empty()) return;
    // By index and against the current size: an onStart that enables other components grows the
    // list, and their starts run in this same call.
    for (std::size_t i = 0; i < starts_.size(); ++i)
        if (Component* c = starts_[i].get()) startStep(*c);
    starts_.clear();
}

// behaviours_ and idleHooks_ share their indices, so whatever adds, moves or drops a slot in one
// must do the same in the other.
void Scene::addBehaviour(Behaviour& b) {
    behaviours_.push_back(&b);
    idleHooks_.push_back(0);
}

// Behaviours added while a pass runs wait for the next pass; the lists may grow meanwhile.
void Scene::tickPass(std::uint8_t hook, void (Behaviour::*tick)()) {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The idle bit is tested before the pointer is followed, so a behaviour without this hook
        // costs one byte read per pass.
        if (idleHooks_[i] & hook) continue;
        Behaviour* b = behaviours_[i];
        if (b && b->started() && b->isActiveAndEnabled()) {
            (b->*tick)();
            // Copies the mark once the behaviour has set it on itself; from then on this slot is
            // skipped for this hook.
            if (b->idleHooks_ & hook) idleHooks_[i] |= hook;
        }
    }
}

void Scene::physicsTickBehaviours() { tickPass(Behaviour::kIdlePhysicsTick, &Behaviour::onPhysicsTick); }
void Scene::frameTickBehaviours() { tickPass(Behaviour::kIdleFrame, &Behaviour::onFrame); }
void Scene::lateFrameTickBehaviours() { tickPass(Behaviour::kIdleLateFrame, &Behaviour::onLateFrame); }

// ---------------------------------------------------------------- delayed calls

void Scene::addDelayed(Behaviour& b, std::string op, double due, Arg arg) {
    delayed_.push_back({Ref<Behaviour>(&b), std::move(op), due, delayedSeq_++, std::move(arg)});
}

// An empty op cancels every call of the behaviour. Entries only lose their target, so the batch
// that runDelayedCalls is walking keeps its size; the next run drops the pending ones.
void Scene::cancelDelayed(const Behaviour& b, std::string_view op) {
    for (auto& d : delayed_)
        if (d.target.get() == &b && (op.empty() || d.op == op)) d.target = nullptr;
    if (dueNow_)
        for (auto& d : *dueNow_)
            if (d.target.get() == &b && (op.empty() || d.op == op)) d.target = nullptr;
}

// Looks in both lists that cancelDelayed does. The call being run has already given up its target,
// so it does not count as pending.
bool Scene::hasDelayed(const Behaviour& b, std::string_view op) const {
    for (auto& d : delayed_)
        if (d.target.get() == &b && (op.empty() || d.op == op)) return true;
    if (dueNow_)
        for (auto& d : *dueNow_)
            if (d.target.get() == &b && (op.empty() || d.op == op)) return true;
    return false;
}

// Due calls are copied out first. Whatever they schedule lands in delayed_ and waits for the next
// run, even with no delay, so a call that schedules itself again cannot loop here.
void Scene::runDelayedCalls(double now) {
    if (delayed_.empty()) return;
    const std::uint64_t horizon = delayedSeq_;
    std::vector<Delayed> due;
    // The 1e-9 absorbs rounding in summed times: a call due at 0.1 + 0.2, slightly above 0.3 in
    // binary, still runs when now is 0.3.
    for (auto& d : delayed_)
        if (d.seq < horizon && d.due <= now + 1e-9 && d.target) due.push_back(d);
    // Drop what is due or dead from the pending list before calling anything.
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& d) { return !d.target || (d.seq < horizon && d.due <= now + 1e-9); }),
        delayed_.end());
    // By due time, then by order of scheduling: calls due at 2.0, 1.5 and 1.5 run second, third,
    // first.
    std::stable_sort(due.begin(), due.end(),
                     [](const Delayed& a, const Delayed& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    // Calls not run yet stay cancellable (and count as pending) while earlier ones run.
    std::vector<Delayed>* outer = std::exchange(dueNow_, &due);
    for (auto& d : due) {
        Behaviour* b = std::exchange(d.target, nullptr).get();
        if (!b || b->object().destroying()) continue;
        callOperation(b, d.op, d.arg);
    }
    // Puts back the batch of an enclosing run, should a call have led to a nested one.
    dueNow_ = outer;
}

// ---------------------------------------------------------------- routines

void Scene::addRoutine(Behaviour& owner, Routine::Handle h) {
    routines_.push_back({h, Ref<Behaviour>(&owner), &owner, false});
    ++owner.routines_;
    resume(routines_.back());
}

void Scene::resume(RoutineEntry& e) {
    // The entry may move in the deque when routines start others; keep the handle.
    Routine::Handle h = e.h;
    // Forgets the finished wait, condition included. If the routine next suspends on some other
    // awaitable, the kind stays None and the next pass resumes it.
    h.promise().wait = {};
    // While it runs, ending it (its owner deactivated or stopped from inside) only marks it
    // dead: its frame is destroyed below, once it has suspended.
    const bool wasResuming = std::exchange(resuming_, true);
    h.resume();
    resuming_ = wasResuming;
    // Find the entry again (the deque only grows during a pass).
    for (auto& r : routines_) {
        if (r.h != h) continue;
        if (r.dead || h.done()) {
            // An entry already dead was taken off the owner's count by killRoutinesOf, so only a
            // routine that ended by itself is counted down here.
            if (!r.dead) {
                r.dead = true;
                if (Behaviour* b = r.owner.get()) --b->routines_;
            }
            h.destroy();
            // An empty handle marks the slot as free. Left in place, it could match a new frame
            // allocated at the same address in the search above and be destroyed twice.
            r.h = {};
        }
        break;
    }
}

void Scene::killRoutinesOf(Behaviour& owner) {
    if (owner.routines_ == 0) return;
    for (auto& r : routines_) {
        if (r.dead || r.ownerRaw != &owner) continue;
        r.dead = true;
        --owner.routines_;
        // With nothing being resumed, every frame is suspended and can be destroyed at once.
        // Otherwise one of them may be on the call stack, so the frames wait for resume or the end
        // of a pass.
        if (!resuming_ && r.h) {
            r.h.destroy();
            r.h = {};
        }
    }
}

void Scene::resumeRoutines(bool endOfFramePass) {
    if (routines_.empty()) return;
    ++detail::g_routinePass;
    const long pass = detail::g_routinePass;
    const long frame = Time::frameCount();
    const double now = Time::time();
    const double real = Time::realtime();
    const bool outer = !resuming_;
    resuming_ = true;
    // Routines started during the pass lie beyond n and wait for a later one.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.dead || !e.h) continue;
        Behaviour* b = e.owner.get();
        if (!b || b->object().destroying()) {
            // Only marked; the sweep at the end of the outermost pass frees the frame.
            e.dead = true;
            if (b) --b->routines_;
            continue;
        }
        auto& w = e.h.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None: ready = true; break;
            // A wait begun in frame 10 ends at the first frame pass of frame 11 or later.
            case WaitKind::NextFrame: ready = !endOfFramePass && frame > w.frameSet; break;
            case WaitKind::EndOfFrame: ready = endOfFramePass && w.passSet != pass; break;
            // A wait of 0.5 s begun at game time 2.0 has until = 2.5: a pass at 2.49 leaves it,
            // one at 2.51 resumes it. While game time stands still, so does the wait.
            case WaitKind::GameSeconds: ready = !endOfFramePass && w.passSet != pass && now + 1e-9 >= w.until; break;
            case WaitKind::RealSeconds: ready = !endOfFramePass && real + 1e-9 >= w.until; break;
            // The condition comes last, so it is not called at all in an end-of-frame pass.
            case WaitKind::Until: ready = !endOfFramePass && w.passSet != pass && w.cond && w.cond(); break;
        }
        if (ready) resume(e);
    }
    resuming_ = !outer;
    if (outer) {
        // Only the outermost pass frees and trims: an enclosing one still holds indices and
        // references into the deque.
        for (auto& r : routines_)
            if (r.dead && r.h) {
                r.h.destroy();
                r.h = {};
            }
        while (!routines_.empty() && !routines_.front().h) routines_.pop_front();
        // Popping from the front stops at the first live routine, so one long wait would keep all
        // the empty slots behind it. Past 64 entries the live ones are copied over, in order.
        if (routines_.size() > 64) {
            std::deque<RoutineEntry> keep;
            for (auto& r : routines_)
                if (r.h) keep.push_back(r);
            routines_.swap(keep);
        }
    }
}

// ---------------------------------------------------------------- destruction

void Scene::destroy(SceneObject& o, float delay) {
    if (o.scene() != this || o.destroying_) return;
    // A delayed request leaves the object unmarked and fully alive until its time, which is
    // counted in game time.
    if (delay > 0) {
        timedDestroy_.push_back({Ref<SceneObject>(&o), Time::time() + delay});
        return;
    }
    // Marked at once although freed later, so a second request is ignored and roots() already
    // leaves the object out.
    markDestroying(o);
    toDestroy_.push_back(Ref<SceneObject>(&o));
}

void Scene::destroy(Component& c) {
    if (c.scene() != this) return;
    // Repeated requests are not filtered; once the first has removed the component, the others
    // read null in flushDestroyed.
    componentsToDestroy_.push_back(Ref<Component>(&c));
}

void Scene::destroyNow(SceneObject& o) {
    // Every disable step of the tree before any destruction step.
    std::vector<SceneObject*> tree;
    collectTree(o, tree);
    markDestroying(tree);
    // Inactive objects are included: the steps themselves skip whatever was never created or
    // enabled.
    for (auto* t : tree) forEachComponent(*t, [&](Component& c) { leaveStep(c); });
    for (auto* t : tree) forEachComponent(*t, [&](Component& c) { destroyStep(c); });
    // Detach and free, deepest first.
    if (auto* p = o.transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o.transform()), sib.end());
        o.transform_.parent_ = nullptr;
    }
    // One pass over the scene's lists (not one per object of the tree), then free.
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>*> slots;
    for (auto* t : tree) slots.emplace(t, nullptr);
    // Nulled and not erased, which keeps the indices in step with idleHooks_ and any running
    // tickPass.
    for (auto& b : behaviours_)
        if (b && slots.count(&b->object())) b = nullptr;
    for (auto& up : objects_)
        if (up) {
            auto it = slots.find(up.get());
            if (it != slots.end()) it->second = &up;
        }
    behavioursDirty_ = true;
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* t = *it;
        // The children are already freed at this point, so the list is emptied before its owner
        // goes.
        t->transform_.children_.clear();
        if (auto* slot = slots[t]) slot->reset();
    }
}

// Closes the gaps while keeping the order: A, null, C becomes A, C, each with its idle bits. Slots
// move, so this must not run while tickPass is walking the lists.
void Scene::compactBehaviours() {
    if (!behavioursDirty_) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
        if (behaviours_[i]) {
            behaviours_[kept] = behaviours_[i];
            idleHooks_[kept] = idleHooks_[i];
            ++kept;
        }
    behaviours_.resize(kept);
    idleHooks_.resize(kept);
    const std::size_t before = objects_.size();
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    // Changes only if objects were removed, so a component removal alone leaves it as it was.
    if (objects_.size() != before) listVersion_ = nextVersion();
    behavioursDirty_ = false;
}

// Timed requests come first, then single components, then whole objects, and the gaps are closed
// last.
void Scene::flushDestroyed(double now) {
    if (!timedDestroy_.empty()) {
        for (auto& td : timedDestroy_)
            if (td.target && td.due <= now + 1e-9) {
                destroy(*td.target);
                td.target = nullptr;
            }
        timedDestroy_.erase(
            std::remove_if(timedDestroy_.begin(), timedDestroy_.end(), [](const TimedDestroy& t) { return !t.target; }),
            timedDestroy_.end());
    }
    // Steps may request further removals, so each round takes the list away and the loop runs
    // until none are left.
    while (!componentsToDestroy_.empty()) {
        auto list = std::move(componentsToDestroy_);
        componentsToDestroy_.clear();
        for (auto& r : list) {
            Component* c = r.get();
            if (!c) continue;
            if (auto* b = asBehaviour(*c)) {
                auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
                // Out of the tick list before its steps run and its memory is freed, so no pass
                // can reach a dead behaviour.
                if (it != behaviours_.end()) *it = nullptr;
                behavioursDirty_ = true;
            }
            leaveStep(*c);
            destroyStep(*c);
            // Looked up after the steps, because they may have added components to the same
            // object.
            auto& comps = c->object().components_;
            for (auto it = comps.begin(); it != comps.end(); ++it)
                if (it->get() == c) {
                    comps.erase(it);
                    break;
                }
        }
    }
    // When a parent and its child were both requested, whichever goes first is no trouble: a child
    // freed with its parent reads null here.
    while (!toDestroy_.empty()) {
        auto list = std::move(toDestroy_);
        toDestroy_.clear();
        for (auto& r : list)
            if (SceneObject* o = r.get()) destroyNow(*o);
    }
    compactBehaviours();
}

void Scene::unloadAllButSurvivors() {
    PUFF_ASSERT(!unloading_, "a scene unload started from inside an unload");
    unloading_ = true;
    std::vector<SceneObject*> doomed;
    // Only a root's survivor_ counts; everything below it shares its fate.
    for (auto& o : objects_)
        if (o && !o->transform().parent() && !o->survivor_) doomed.push_back(o.get());
    // Every destruction step of the old scene before anything else happens.
    for (auto* o : doomed) markDestroying(*o);
    for (auto* o : doomed) destroyNow(*o);
    // Survivors keep their scheduled and requested destructions; the rest point at the dead.
    auto dead = [](const auto& r) { return !r; };
    toDestroy_.erase(std::remove_if(toDestroy_.begin(), toDestroy_.end(), dead), toDestroy_.end());
    componentsToDestroy_.erase(std::remove_if(componentsToDestroy_.begin(), componentsToDestroy_.end(), dead),
                               componentsToDestroy_.end());
    timedDestroy_.erase(
        std::remove_if(timedDestroy_.begin(), timedDestroy_.end(), [](const TimedDestroy& t) { return !t.target; }),
        timedDestroy_.end());
    starts_.erase(std::remove_if(starts_.begin(), starts_.end(), [](const Ref<Component>& r) { return !r; }),
                  starts_.end());
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return !d.target; }),
                   delayed_.end());
    behavioursDirty_ = true;
    compactBehaviours();
    unloading_ = false;
}

// In the order of objects_, inactive roots included; slots already freed and objects awaiting
// destruction are left out.
std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroying() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

}  // namespace puff
