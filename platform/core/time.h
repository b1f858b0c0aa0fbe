// Game time, real time, the time scale and the fixed physics tick.
#pragma once
#include <cstdint>

namespace puff {

class Time {
public:
    static constexpr float kFixedDelta = 0.02f;
    static constexpr float kMaxFrame = 1.0f / 3.0f;

    // Game seconds of this frame (the fixed tick inside physics ticks); 0 at time scale 0.
    static float delta();
    static float unscaledDelta();
    static float fixedDelta() { return kFixedDelta; }
    static double time();      // game seconds since start
    static double realtime();  // real seconds since start
    static double sinceSceneLoad();
    static float scale();
    static void setScale(float s);
    static long frameCount();
    static bool inPhysicsTick();

    // Engine side.
    struct State {
        double time = 0, real = 0, sceneLoadTime = 0, fixedTime = 0;
        float delta = 0, unscaledDelta = 0, scale = 1;
        long frame = 0;
        bool inPhysics = false;
        double accumulator = 0;
    };
    static State& state();
    static void reset();
};

}  // namespace puff
