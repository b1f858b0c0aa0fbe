/*
 * Keeps one clock state for the whole process and answers time queries from it, for game code and
 * for routines. Here only setScale and reset change that state; everything else is written through
 * state(). While inPhysics is set, time and delta switch to the fixed tick.
 */
#include "platform/core/time.h"

#include <cmath>
#include <string>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"

namespace puff {

namespace {
Time::State g_state;
}

namespace detail {
extern long g_routinePass;
double routineGameTime() { return g_state.inPhysics ? g_state.fixedTime : g_state.time; }
double routineRealTime() { return g_state.real; }
long routineFrame() { return g_state.frame; }
long routinePass() { return g_routinePass; }
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    // Rethrows the current exception to learn its type. Both handlers swallow it, so it ends the
    // routine without reaching whoever resumed it.
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine stopped by an error: ") + e.what());
    } catch (...) {
        log::error("routine stopped by an unknown error");
    }
}

float Time::delta() { return g_state.inPhysics ? (g_state.scale > 0 ? kFixedDelta : 0.0f) : g_state.delta; }
float Time::unscaledDelta() { return g_state.unscaledDelta; }
double Time::time() { return g_state.inPhysics ? g_state.fixedTime : g_state.time; }
double Time::realtime() { return g_state.real; }
double Time::sinceSceneLoad() { return time() - g_state.sceneLoadTime; }
float Time::scale() { return g_state.scale; }
void Time::setScale(float s) {
    // NaN and infinities leave the old scale in place; a negative value such as -2 becomes 0.
    PUFF_CHECK_OR_RETURN(std::isfinite(s), "time scale must be a finite number; kept " + std::to_string(g_state.scale));
    g_state.scale = s < 0 ? 0 : s;
}
long Time::frameCount() { return g_state.frame; }
bool Time::inPhysicsTick() { return g_state.inPhysics; }
Time::State& Time::state() { return g_state; }
void Time::reset() { g_state = State{}; }

}  // namespace puff
