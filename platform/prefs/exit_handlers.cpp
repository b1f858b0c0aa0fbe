// Saving the bound store when the app ends: at normal exit through atexit, and on SIGINT
// or SIGTERM through the quit request that the main loop polls (SQLite is not safe in a
// handler). The request also cuts short the frame in progress (platform/core/quit.h), so the
// first signal is enough; a watchdog ends a process whose main loop still has not polled a
// few seconds later, keeping what the store saved before.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/quit.h"
#include "platform/prefs/prefs.h"

namespace puff {
namespace {
bool g_installed = false;
int g_wakePipe[2] = {-1, -1};
std::atomic<bool> g_polled{false};
std::atomic<int> g_signal{0};
constexpr auto kGrace = std::chrono::seconds(3);

extern "C" void onQuitSignal(int sig) {
    const int saved = errno;
    g_signal.store(sig, std::memory_order_relaxed);
    requestQuit();
    if (g_wakePipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_wakePipe[1], &c, 1);
    }
    errno = saved;
}

void saveAtExit() {
    if (Prefs::isOpen()) Prefs::instance().save();
}

// Waits for a quit signal, then gives the main loop kGrace to notice it.
void watchdog() {
    char c;
    while (::read(g_wakePipe[0], &c, 1) < 0 && errno == EINTR) {
    }
    const auto until = std::chrono::steady_clock::now() + kGrace;
    while (std::chrono::steady_clock::now() < until) {
        if (g_polled.load(std::memory_order_relaxed)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    static const char msg[] =
        "puffshot: the game did not stop within 3 s of the quit signal; ending it (progress is kept up to the last "
        "save)\n";
    [[maybe_unused]] const ssize_t n = ::write(2, msg, sizeof msg - 1);
    ::_exit(128 + g_signal.load());
}
}  // namespace

void Prefs::installExitHandlers() {
    if (g_installed) return;
    g_installed = true;
    // Touch the bound slot first: statics made before atexit registration outlive its handler.
    (void)isOpen();
    std::atexit(saveAtExit);
    if (::pipe2(g_wakePipe, O_CLOEXEC) == 0) {
        std::thread(watchdog).detach();
    } else {
        log::warn(std::string("no quit watchdog (") + std::strerror(errno) + ")");
        g_wakePipe[0] = g_wakePipe[1] = -1;
    }
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    // The first signal asks to quit; a second one (the app is stuck) ends it at once.
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A write past a file-size limit fails (and is reported) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool Prefs::pollSignals() {
    if (!quitRequested()) return false;
    g_polled.store(true, std::memory_order_relaxed);
    if (isOpen()) instance().save();
    return true;
}

}  // namespace puff
