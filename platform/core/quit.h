// The process-wide quit request that SIGINT/SIGTERM raise (platform/prefs installs the
// handlers). Long work inside one frame (physics catch-up steps, particle emission, the rest
// of the frame's passes) reads it and stops early, so the first signal ends even a frame that
// runs long; the main loop then saves and exits. Safe to read and set from a signal handler.
#pragma once

namespace puff {

[[nodiscard]] bool quitRequested();
// Async-signal-safe.
void requestQuit();
// Forgets a request (tests that raise one in-process).
void clearQuitRequest();

}  // namespace puff
