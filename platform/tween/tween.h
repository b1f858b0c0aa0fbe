// Tween handles. A tween changes one value from where it is when it starts playing (after
// its delay) to an end value fixed at creation, over a duration of game time (or real time
// when asked), along an easing curve. A sequence plays tweens, intervals and callbacks on
// one timeline. Handles are cheap to copy; a finished or killed tween's handle stays valid
// and reads inactive. A tween whose target object was destroyed ends silently: no callback.
#pragma once
#include <functional>
#include <memory>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tween/easing.h"

namespace puff {

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

enum class LoopType {
    Restart,      // every loop starts from the start value again
    Yoyo,         // every other loop runs back (sequences restart instead)
    Incremental,  // every loop adds the change once more (value tweens only)
};

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // Settings; they count when made before the tween starts playing.
    Tween& setEase(Ease e);
    Tween& setEase(const AnimCurve& curve);  // the curve maps time 0..1 to the way 0..1
    Tween& setDelay(float seconds);
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    Tween& setUnscaledTime(bool on = true);
    // Ties the tween's life to an object: it ends silently when the object is destroyed.
    // Transform, fade and UI tweens are tied to what they move already.
    Tween& setTarget(Object* target);
    Tween& onStart(std::function<void()> fn);
    Tween& onComplete(std::function<void()> fn);

    // Ends the tween; with complete, jumps to the end value and runs the completion callback.
    void kill(bool complete = false);
    void pause();
    void play();

    bool valid() const { return core_ != nullptr; }
    bool isActive() const;    // neither finished nor killed
    bool isPlaying() const;   // active and not paused
    bool isComplete() const;  // reached its end
    float duration() const;   // of one loop
    float elapsed() const;    // playing time so far, loops included, delay excluded

    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks. Its own time runs evenly (setEase does not
// apply to it) and a Yoyo loop restarts it. Set a tween up before adding it; from then on
// the sequence plays it.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::SequenceCore> core);

    // After everything so far (the tween's own delay adds a gap).
    Sequence& append(const Tween& t);
    // Together with the item appended or inserted last.
    Sequence& join(const Tween& t);
    // At a time from the sequence's start.
    Sequence& insert(float at, const Tween& t);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float at, std::function<void()> fn);

private:
    detail::SequenceCore* seq() const;
};

}  // namespace puff
