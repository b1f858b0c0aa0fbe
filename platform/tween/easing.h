// Easing curves for tweens: fraction of time 0..1 to fraction of the way 0..1 (Back and
// Elastic overshoot in between). Every curve gives exactly 0 at 0 and 1 at 1.
#pragma once

namespace puff {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease of every tween that does not choose one: quick start, soft landing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float ease(Ease e, float t);

}  // namespace puff
