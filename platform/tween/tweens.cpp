/*
 * Keeps the list of live tweens, steps them once per frame and offers the functions that make
 * them. A new tween is queued in incoming_, moves to waiting_ for its delay and then to running_,
 * where it stays until it is done or a sequence takes it over. Because making a tween only queues
 * it, settings chained onto the returned handle still apply before its first step. Callbacks may
 * make or kill tweens during a step, so update and kill walk copies of the lists.
 */
#include "platform/tween/tweens.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/tween_core.h"

namespace puff {

namespace {
Tweens* g_instance = nullptr;

void launch(const std::shared_ptr<detail::TweenCore>& core) {
    if (Tweens* sys = Tweens::instance()) {
        sys->add(core);
        return;
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        log::warn("a tween was made with no tween system running: it does nothing");
    }
    // Makes the handle read inactive instead of waiting forever.
    core->killed = true;
}

template <class T>
Tween makeValue(std::function<T()> get, std::function<void(const T&)> set, const T& to, float duration,
                Object* target) {
    auto core = std::make_shared<detail::ValueTween<T>>();
    core->get = std::move(get);
    core->set = std::move(set);
    core->to = to;
    core->duration = std::max(0.0f, duration);
    if (target) {
        core->target = Ref<Object>(target);
        core->hasTarget = true;
    }
    launch(core);
    return Tween(core);
}
}  // namespace

// Instances nest: the newest one receives new tweens, and its destructor hands the role back to
// the one before.
Tweens::Tweens(Engine& engine) : engine_(engine), previous_(g_instance) {
    g_instance = this;
    // The hook passes in the game delta; real time is read separately for tweens set to unscaled
    // time.
    hook_ = engine_.addHook(Phase::Tweens, [this](float dt) { update(dt, Time::unscaledDelta()); });
    unloadHook_ = engine_.addHook(Phase::SceneUnloaded, [this](float) { sceneUnloaded(); });
}

Tweens::~Tweens() {
    if (g_instance == this) g_instance = previous_;
}

Tweens* Tweens::instance() { return g_instance; }

void Tweens::add(std::shared_ptr<detail::TweenCore> tween) {
    if (tween) incoming_.push_back(std::move(tween));
}

void Tweens::update(float gameDelta, float realDelta) {
    auto dtOf = [&](const detail::TweenCore& t) { return t.unscaled ? realDelta : gameDelta; };
    // Owned tweens count as gone: they were queued here when made, before a sequence took them.
    auto gone = [](const std::shared_ptr<detail::TweenCore>& t) { return t->owned || !t->active(); };

    // Tweens made since the last step join; callbacks below add to incoming_ for next frame.
    std::vector<std::shared_ptr<detail::TweenCore>> fresh;
    fresh.swap(incoming_);
    for (auto& t : fresh) waiting_.push_back(std::move(t));

    // Delays run out in order; a tween whose delay ended joins the end of the running list,
    // so it writes after the ones that started before it.
    std::vector<std::shared_ptr<detail::TweenCore>> starting;
    for (auto& t : waiting_) {
        if (gone(t)) continue;
        if (!t->targetsAlive()) {
            t->killed = true;
            continue;
        }
        if (t->wait(dtOf(*t))) starting.push_back(t);
    }
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [&](const std::shared_ptr<detail::TweenCore>& t) { return gone(t) || t->delayDone; }),
                   waiting_.end());

    // Marks where the newly started tweens begin. Those before it get the whole frame, the new
    // ones only the time left after their delay.
    const std::size_t before = running_.size();
    for (auto& t : starting) running_.push_back(t);
    // Callbacks may kill or make tweens: walk a copy of the list.
    std::vector<std::shared_ptr<detail::TweenCore>> list = running_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto& t = list[i];
        // Tested again here, as a callback earlier in this loop may have killed the tween.
        if (gone(t)) continue;
        t->run(i < before ? dtOf(*t) : t->carry);
    }
    running_.erase(std::remove_if(running_.begin(), running_.end(), gone), running_.end());
}

// Returns how many tweens it ended. A sequence counts as one and is ended whole if a child of it
// works on the target; owned children are not ended on their own.
int Tweens::kill(const Object& target, bool complete) {
    int n = 0;
    for (auto* list : {&incoming_, &waiting_, &running_}) {
        auto copy = *list;
        for (auto& t : copy)
            if (!t->owned && t->active() && t->targets(&target)) {
                t->finish(complete);
                ++n;
            }
    }
    return n;
}

void Tweens::killAll() {
    // Marked before the lists are cleared, so handles read inactive and a step in progress skips
    // them. No completion callback runs.
    for (auto* list : {&incoming_, &waiting_, &running_})
        for (auto& t : *list) t->killed = true;
    incoming_.clear();
    waiting_.clear();
    running_.clear();
}

// Delayed and paused tweens count too, and a sequence counts as one.
std::size_t Tweens::activeCount() const {
    std::size_t n = 0;
    for (auto* list : {&incoming_, &waiting_, &running_})
        for (auto& t : *list)
            if (!t->owned && t->active()) ++n;
    return n;
}

void Tweens::sceneUnloaded() {
    // A tween tied to nothing belongs to the scene it was made in: it may reach into it.
    for (auto* list : {&incoming_, &waiting_, &running_})
        for (auto& t : *list)
            if (!t->owned && !t->hasTarget) t->killed = true;
}

// ------------------------------------------------------------------ making tweens

Tween moveTo(Transform& t, const Vec3& worldPos, float duration) {
    Transform* tr = &t;
    // The raw pointer is captured on the strength of the target: update checks that the object is
    // alive before the getter or setter runs.
    return makeValue<Vec3>([tr] { return tr->position(); }, [tr](const Vec3& v) { tr->setPosition(v); }, worldPos,
                           duration, &t.object());
}

Tween scaleTo(Transform& t, const Vec3& scale, float duration) {
    Transform* tr = &t;
    return makeValue<Vec3>([tr] { return tr->localScale(); }, [tr](const Vec3& v) { tr->setLocalScale(v); }, scale,
                           duration, &t.object());
}

Tween scaleTo(Transform& t, float uniformScale, float duration) { return scaleTo(t, Vec3(uniformScale), duration); }

Tween fadeTo(Fadeable& f, float alpha, float duration) {
    Fadeable* fp = &f;
    // A Fadeable that is not an Object gives null here and leaves the tween untied, so it must
    // outlive the tween.
    return makeValue<float>([fp] { return fp->alpha(); }, [fp](const float& a) { fp->setAlpha(a); }, alpha, duration,
                            dynamic_cast<Object*>(&f));
}

Tween tweenFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    return makeValue<float>(
        std::move(get), [s = std::move(set)](const float& v) { s(v); }, to, duration, nullptr);
}

Tween tweenFloat(float from, float to, float duration, std::function<void(float)> set) {
    Tween t = makeValue<float>(
        {}, [s = std::move(set)](const float& v) { s(v); }, to, duration, nullptr);
    auto* core = static_cast<detail::ValueTween<float>*>(t.core().get());
    core->from = from;
    // Keeps begin from replacing the given start value. Setting it after the launch is in time, as
    // the tween is only queued.
    core->fixedFrom = true;
    return t;
}

Sequence sequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    // Launched empty: add the items before the next tween step, since an unpaused sequence of zero
    // length completes in its first one.
    launch(core);
    return Sequence(core);
}

Tween delayedCall(float seconds, std::function<void()> fn) {
    // A plain core has no value to write and no duration, so its first step after the delay
    // completes it and calls fn. Without setTarget it is dropped when the scene unloads.
    auto core = std::make_shared<detail::TweenCore>();
    core->delay = std::max(0.0f, seconds);
    core->onComplete = std::move(fn);
    launch(core);
    return Tween(core);
}

int killTweens(const Object& target, bool complete) {
    Tweens* sys = Tweens::instance();
    return sys ? sys->kill(target, complete) : 0;
}

}  // namespace puff
