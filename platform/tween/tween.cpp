/*
 * Runs the playing state behind tween handles and sequences. A step goes through run, which checks
 * the targets, takes the start values once, advances the elapsed time and has render turn it into
 * a value. SequenceCore overrides render to walk its items in time order and renders its child
 * tweens directly, without their own wait or run. Callbacks may kill or change the tween that
 * calls them, so active() is tested again after them. The handle classes below only edit or
 * forward to this shared state.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/tween_core.h"

namespace puff {

namespace detail {

// ------------------------------------------------------------------ values

float mixValue(float a, float b, float f, int loop) { return a + (b - a) * (f + static_cast<float>(loop)); }
// Works per axis. From 2 to 5 with f = 0.5 and loop = 2 gives 2 + 3 * 2.5 = 9.5.
Vec3 mixValue(const Vec3& a, const Vec3& b, float f, int loop) { return a + (b - a) * (f + static_cast<float>(loop)); }

// ------------------------------------------------------------------ core

void TweenCore::render(double time) {
    const double total = totalDuration();
    // A tween without duration shows its end value at once, which also avoids dividing by zero
    // below.
    if (!(duration > 0)) {
        applyFraction(eased(1), loopType == LoopType::Incremental ? std::max(loops, 1) - 1 : 0);
        return;
    }
    int k;
    double local;
    // The end belongs to the last loop, not to a new one. With duration 2 and 3 loops, time 5
    // gives k = 2 and f = 0.5, while time 6 gives k = 2 and f = 1 instead of k = 3 and f = 0.
    if (time >= total) {
        k = std::max(loops, 1) - 1;
        local = duration;
    } else {
        k = static_cast<int>(std::floor(time / duration));
        local = time - static_cast<double>(k) * duration;
    }
    float f = static_cast<float>(local / duration);
    // Mirrored before easing, so the way back retraces the eased way out: 0.25 into an odd loop
    // shows the same value as 0.75 into an even one.
    if (loopType == LoopType::Yoyo && (k % 2) == 1) f = 1 - f;
    applyFraction(eased(f), loopType == LoopType::Incremental ? k : 0);
}

bool TweenCore::wait(float dt) {
    if (delayDone) return true;
    if (paused) return false;
    waited += dt;
    if (waited < delay) return false;
    // The time beyond the delay is kept for the first step: a delay of 0.5 reached at 0.52 carries
    // 0.02.
    carry = waited - delay;
    delayDone = true;
    return true;
}

void TweenCore::startPlaying() {
    if (started) return;
    // Set before the callback, so that a nested call from it returns at once.
    started = true;
    begin();
    if (onStart) {
        // Runs a copy, because the callback may replace onStart through a handle and would
        // otherwise destroy the function being executed.
        auto fn = onStart;
        fn();
    }
}

bool TweenCore::run(float dt) {
    if (!active()) return true;
    if (!targetsAlive()) {
        killed = true;  // silently: whatever the callback would touch may be gone with it
        return true;
    }
    if (paused) return false;
    startPlaying();
    if (!active()) return true;
    const double total = totalDuration();
    // A negative step counts as zero, and elapsed stops at the total.
    elapsed = std::min(elapsed + std::max(dt, 0.0f), total);
    render(elapsed);
    if (!active()) return true;
    if (elapsed >= total) {
        // Set before the callback, which then sees a complete tween; a kill from inside it does
        // nothing.
        completed = true;
        if (onComplete) {
            auto fn = onComplete;
            fn();
        }
        return true;
    }
    return false;
}

void TweenCore::finish(bool complete) {
    if (!active()) return;
    const double total = totalDuration();
    // An endless tween has no end to jump to and one with a dead target nothing to write to: both
    // are just killed, without callback.
    if (complete && std::isfinite(total) && targetsAlive()) {
        // A tween still in its delay takes its start values and runs onStart here, before jumping
        // to the end.
        startPlaying();
        if (!active()) return;
        elapsed = total;
        render(total);
        if (!active()) return;
        completed = true;
        if (onComplete) {
            auto fn = onComplete;
            fn();
        }
        return;
    }
    killed = true;
}

// ------------------------------------------------------------------ sequences

namespace {
double childLength(const TweenCore& t) {
    double len = t.totalDuration();
    return std::isfinite(len) ? len : static_cast<double>(t.duration);  // endless loops count once
}
}  // namespace

void SequenceCore::add(double at, std::shared_ptr<TweenCore> t, std::function<void()> cb) {
    Item item;
    item.at = std::max(0.0, at);
    if (t) {
        // Makes the tween system drop it from its lists, so that only the sequence drives it.
        t->owned = true;
        end = std::max(end, item.at + childLength(*t));
        // Callbacks leave lastAt alone, so join still pairs with the last tween added.
        lastAt = item.at;
    } else {
        end = std::max(end, item.at);
    }
    item.tween = std::move(t);
    item.callback = std::move(cb);
    // Kept in time order; equal times keep the order they were added in.
    auto pos = std::upper_bound(items.begin(), items.end(), item.at, [](double v, const Item& i) { return v < i.at; });
    items.insert(pos, std::move(item));
    duration = static_cast<float>(end);
}

// One destroyed target among the children ends the whole sequence, since run kills a tween whose
// targets are not alive.
bool SequenceCore::targetsAlive() const {
    if (!TweenCore::targetsAlive()) return false;
    for (auto& i : items)
        if (i.tween && !i.tween->targetsAlive()) return false;
    return true;
}

bool SequenceCore::targets(const Object* o) const {
    if (TweenCore::targets(o)) return true;
    for (auto& i : items)
        if (i.tween && i.tween->targets(o)) return true;
    return false;
}

void SequenceCore::advancePass(double to) {
    // Callbacks may touch the sequence: walk by index and hold what is being played.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!active()) return;
        if (items[i].at > to) break;
        if (items[i].done) continue;
        // Marked before anything runs, so a nested pass cannot play the item twice.
        items[i].done = true;
        if (items[i].callback) {
            auto fn = items[i].callback;
            fn();
            continue;
        }
        std::shared_ptr<TweenCore> t = items[i].tween;
        const double at = items[i].at;
        if (!t->active()) continue;
        if (!items[i].started) {
            items[i].started = true;
            t->startPlaying();
            if (!active()) return;
        }
        const double len = childLength(*t);
        // Limited to the child's length, so it lands on its end when a frame oversteps. A child at
        // 1 lasting 2 gets 1.5 at time 2.5 and stays open, then 2 at time 3.4 and is done.
        const double local = std::min(to - at, len);
        t->render(local);
        if (local < len) {
            items[i].done = false;
        } else if (t->onComplete) {
            auto fn = t->onComplete;
            fn();
        }
    }
}

void SequenceCore::render(double time) {
    const double total = totalDuration();
    // With no extent there are no passes to count: the items at time 0 are played once.
    if (!(end > 0)) {
        advancePass(0);
        return;
    }
    int targetPass;
    double local;
    if (time >= total) {
        targetPass = std::max(loops, 1) - 1;
        local = end;
    } else {
        targetPass = static_cast<int>(std::floor(time / end));
        local = time - targetPass * end;
    }
    // Finishes the passes a long frame skipped, so their callbacks still run. With end 2 and 3
    // loops, a jump from 0 to 5 completes two passes and plays the third up to 1.
    while (pass_ < targetPass) {
        advancePass(end);
        if (!active()) return;
        ++pass_;
        rewindItems();
    }
    advancePass(local);
}

void SequenceCore::rewindItems() {
    // Backwards, so that when several tweens change one value, the start value of the earliest is
    // written last and stands.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->tween && it->started && it->tween->active()) it->tween->rewind();
        it->done = false;
    }
}

void SequenceCore::rewind() {
    rewindItems();
    pass_ = 0;
}

}  // namespace detail

// ------------------------------------------------------------------ handles

Tween& Tween::setEase(Ease e) {
    // The two setEase overloads switch useCurve, so the later call wins.
    if (core_) core_->easing = e, core_->useCurve = false;
    return *this;
}
Tween& Tween::setEase(const AnimCurve& curve) {
    if (core_) core_->curve = curve, core_->useCurve = true;
    return *this;
}
Tween& Tween::setDelay(float seconds) {
    if (core_ && !core_->started) core_->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::setLoops(int loops, LoopType type) {
    if (core_ && !core_->started) {
        // Negative counts mean endless and 0 counts as 1.
        core_->loops = loops < 0 ? -1 : std::max(loops, 1);
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::setUnscaledTime(bool on) {
    if (core_) core_->unscaled = on;
    return *this;
}
Tween& Tween::setTarget(Object* target) {
    if (core_) {
        core_->target = Ref<Object>(target);
        // Tells a tween that never had a target from one whose target is gone; passing null unties
        // it.
        core_->hasTarget = target != nullptr;
    }
    return *this;
}
Tween& Tween::onStart(std::function<void()> fn) {
    if (core_) core_->onStart = std::move(fn);
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    if (core_) core_->onComplete = std::move(fn);
    return *this;
}
void Tween::kill(bool complete) {
    if (core_) core_->finish(complete);
}
void Tween::pause() {
    if (core_) core_->paused = true;
}
void Tween::play() {
    if (core_) core_->paused = false;
}
bool Tween::isActive() const { return core_ && core_->active(); }
bool Tween::isPlaying() const { return isActive() && !core_->paused; }
bool Tween::isComplete() const { return core_ && core_->completed; }
float Tween::duration() const { return core_ ? core_->duration : 0.0f; }
float Tween::elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.0f; }

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}

detail::SequenceCore* Sequence::seq() const { return static_cast<detail::SequenceCore*>(core_.get()); }

Sequence& Sequence::append(const Tween& t) {
    // The delay is built into the item's time, as the sequence does not wait for it again: end 2
    // and delay 0.5 place the tween at 2.5.
    if (seq() && t.core()) seq()->add(seq()->end + t.core()->delay, t.core(), {});
    return *this;
}
Sequence& Sequence::join(const Tween& t) {
    if (seq() && t.core()) seq()->add(seq()->lastAt + t.core()->delay, t.core(), {});
    return *this;
}
Sequence& Sequence::insert(float at, const Tween& t) {
    if (seq() && t.core()) seq()->add(at + t.core()->delay, t.core(), {});
    return *this;
}
Sequence& Sequence::appendInterval(float seconds) {
    if (seq()) {
        seq()->end += std::max(0.0f, seconds);
        // Must follow end, because the total duration is computed from it.
        seq()->duration = static_cast<float>(seq()->end);
    }
    return *this;
}
Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (seq()) seq()->add(seq()->end, nullptr, std::move(fn));
    return *this;
}
Sequence& Sequence::insertCallback(float at, std::function<void()> fn) {
    if (seq()) seq()->add(at, nullptr, std::move(fn));
    return *this;
}

}  // namespace puff
