/*
 * Numbers each GL context and reveals the number only on the thread holding it, so other threads
 * see 0.
 */
#include "platform/render/detail/gl.h"

#include <atomic>

namespace puff::gl {

namespace {
uint64_t current = 0;
// Grows on every begin and is never reset, so a new context cannot match a number stored under an
// old one.
uint64_t lastIssued = 0;
std::atomic<std::thread::id> holder;
}  // namespace

uint64_t contextGeneration() { return std::this_thread::get_id() == holder ? current : 0; }
void beginContextGeneration() {
    current = ++lastIssued;
    holder = std::this_thread::get_id();
}
void endContextGeneration() { current = 0; }
void setContextThread(std::thread::id thread) { holder = thread; }

}  // namespace puff::gl
