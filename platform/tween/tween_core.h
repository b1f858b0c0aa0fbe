// The running state behind tween handles, shared by the tween system and sequences.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"

namespace puff::detail {

class TweenCore {
public:
    virtual ~TweenCore() = default;

    float delay = 0;
    float duration = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease easing = kDefaultEase;
    bool useCurve = false;
    AnimCurve curve;
    bool unscaled = false;
    Ref<Object> target;
    bool hasTarget = false;
    std::function<void()> onStart, onComplete;

    bool paused = false, killed = false, completed = false, started = false;
    bool owned = false;  // driven by a sequence, not by the system
    bool delayDone = false;
    float waited = 0, carry = 0;
    double elapsed = 0;

    double totalDuration() const {
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return static_cast<double>(duration) * std::max(loops, 1);
    }
    bool active() const { return !killed && !completed; }

    virtual bool targetsAlive() const { return !hasTarget || target.alive(); }
    virtual bool targets(const Object* o) const { return hasTarget && target.get() == o; }
    // Takes the start values (when the tween starts playing).
    virtual void begin() {}
    // Shows the state at a time in 0..total; called with growing times, or rewind().
    virtual void render(double time);
    virtual void rewind() { render(0); }

    // The delay; true once it is over (the remainder of dt is kept in carry).
    bool wait(float dt);
    // One playing step; true when the tween is done (completed or killed).
    bool run(float dt);
    void startPlaying();
    void finish(bool complete);

protected:
    virtual void applyFraction(float /*eased*/, int /*loop*/) {}
    float eased(float f) const { return useCurve ? curve.evaluate(f) : ease(easing, f); }
};

// The value a fraction f of the way from a to b, plus `loop` whole changes (incremental
// loops); f may leave 0..1 for overshooting eases.
float mixValue(float a, float b, float f, int loop);
Vec3 mixValue(const Vec3& a, const Vec3& b, float f, int loop);

// A value tween over a getter and a setter; T is float or Vec3.
template <class T>
class ValueTween : public TweenCore {
public:
    std::function<T()> get;
    std::function<void(const T&)> set;
    T from{}, to{};
    bool fixedFrom = false;

    void begin() override {
        if (!fixedFrom && get) from = get();
    }

protected:
    void applyFraction(float f, int loop) override {
        if (set) set(mixValue(from, to, f, loop));
    }
};

class SequenceCore : public TweenCore {
public:
    struct Item {
        double at = 0;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool started = false, done = false;
    };
    std::vector<Item> items;
    double end = 0, lastAt = 0;

    void add(double at, std::shared_ptr<TweenCore> t, std::function<void()> cb);
    bool targetsAlive() const override;
    bool targets(const Object* o) const override;
    void render(double time) override;
    void rewind() override;

private:
    void advancePass(double to);
    void rewindItems();
    int pass_ = 0;
};

}  // namespace puff::detail
