/*
 * One lock-free flag carries the request; relaxed order is enough because no other data is
 * published through it.
 */
#include "platform/core/quit.h"

#include <atomic>

namespace puff {
namespace {
std::atomic<bool> g_quit{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

bool quitRequested() { return g_quit.load(std::memory_order_relaxed); }
void requestQuit() { g_quit.store(true, std::memory_order_relaxed); }
void clearQuitRequest() { g_quit.store(false, std::memory_order_relaxed); }

}  // namespace puff
