// The tween system and the calls that make tweens. Tweens made before the engine's Tweens
// phase take their first step in that same frame; tweens made inside a tween callback start
// in the next. Each frame the tween that started playing last writes last, so a newer tween
// of the same value wins. Tweens keep running on inactive objects.
//
// Create the system after the Engine and destroy it before; without one, tweens are made
// inert and nothing moves.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/tween/fadeable.h"
#include "platform/tween/tween.h"

namespace puff {

class Tweens {
public:
    explicit Tweens(Engine& engine);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    static Tweens* instance();

    void update(float gameDelta, float realDelta);
    // Starts running a tween made elsewhere (the make calls below do this).
    void add(std::shared_ptr<detail::TweenCore> tween);
    // Ends every tween tied to the object (sequences holding one included); with complete,
    // each jumps to its end and runs its callback. Returns how many ended.
    int kill(const Object& target, bool complete = false);
    void killAll();
    // Tweens made and not yet finished or killed.
    std::size_t activeCount() const;

private:
    void sceneUnloaded();

    Engine& engine_;
    HookHandle hook_, unloadHook_;
    Tweens* previous_ = nullptr;
    std::vector<std::shared_ptr<detail::TweenCore>> incoming_, waiting_, running_;
};

// Moves to a world position.
Tween moveTo(Transform& t, const Vec3& worldPos, float duration);
// Scales (the local scale).
Tween scaleTo(Transform& t, const Vec3& scale, float duration);
Tween scaleTo(Transform& t, float uniformScale, float duration);
// Fades an image, a text or anything else with an opacity.
Tween fadeTo(Fadeable& f, float alpha, float duration);
// Generic tweens over a getter and a setter; tie them to an owner with setTarget.
Tween tweenFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration);
Tween tweenFloat(float from, float to, float duration, std::function<void(float)> set);
// An empty sequence, playing from this frame on.
Sequence sequence();
// A tween that only waits (a timer with a callback).
Tween delayedCall(float seconds, std::function<void()> fn);

// Tweens::instance()->kill(target, complete), or 0 without a system.
int killTweens(const Object& target, bool complete = false);

}  // namespace puff
