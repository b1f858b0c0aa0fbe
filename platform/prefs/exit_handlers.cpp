// Saving the bound store when the app ends: at normal exit through atexit, and on SIGINT
// or SIGTERM through a flag that the main loop polls (SQLite is not safe in a handler).
#include <csignal>
#include <cstdlib>

#include <atomic>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace puff {
namespace {
std::atomic<bool> g_quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
bool g_installed = false;

extern "C" void onQuitSignal(int) { g_quitRequested.store(true, std::memory_order_relaxed); }

void saveAtExit() {
    if (Prefs::isOpen()) Prefs::instance().save();
}
}  // namespace

void Prefs::installExitHandlers() {
    if (g_installed) return;
    g_installed = true;
    // Touch the bound slot first: statics made before atexit registration outlive its handler.
    (void)isOpen();
    std::atexit(saveAtExit);
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    // The first signal asks to quit; a second one (the app is stuck) ends it at once.
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool Prefs::pollSignals() {
    if (!g_quitRequested.load(std::memory_order_relaxed)) return false;
    if (isOpen()) instance().save();
    return true;
}

}  // namespace puff
