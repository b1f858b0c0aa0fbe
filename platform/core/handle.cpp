/*
 * Gives each Object a table slot for its lifetime; the constructor, the destructor and slotAlive
 * work together through the slot's generation.
 */
#include "platform/core/handle.h"

namespace puff {
namespace detail {
std::vector<Slot>& g_slots = *new std::vector<Slot>();
namespace {
std::vector<std::uint32_t>& g_free = *new std::vector<std::uint32_t>();
std::size_t g_live = 0;
}  // namespace
}  // namespace detail

Object::Object() {
    using namespace detail;
    if (!g_free.empty()) {
        index_ = g_free.back();
        g_free.pop_back();
    } else {
        index_ = static_cast<std::uint32_t>(g_slots.size());
        g_slots.push_back({nullptr, 0});
    }
    auto& s = g_slots[index_];
    s.object = this;
    // A new slot goes to 1 at birth, 2 at death and 3 on reuse, so a handle holding 1 stays empty.
    if (++s.generation == 0) s.generation = 1;
    generation_ = s.generation;
    ++g_live;
}

Object::~Object() {
    using namespace detail;
    auto& s = g_slots[index_];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    g_free.push_back(index_);
    --g_live;
}

std::size_t liveObjectCount() { return detail::g_live; }

}  // namespace puff
