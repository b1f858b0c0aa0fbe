// Generational handles. Every scene object and component is an Object with a slot in
// one process-wide table; a Ref<T> remembers the slot and its generation, so a handle
// to something destroyed reads as empty instead of dangling.
#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/assert.h"

namespace puff {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t handleIndex() const { return index_; }
    std::uint32_t handleGeneration() const { return generation_; }

private:
    std::uint32_t index_;
    std::uint32_t generation_;
};

namespace detail {
struct Slot {
    Object* object;
    std::uint32_t generation;
};
// Never freed: objects held by statics (caches, Instance slots) may die after it would.
extern std::vector<Slot>& g_slots;
inline bool slotAlive(std::uint32_t index, std::uint32_t gen) {
    return index < g_slots.size() && g_slots[index].generation == gen && gen != 0;
}
template <class T>
Object* asObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<Object*>(p);
    else return dynamic_cast<Object*>(p);
}
}  // namespace detail

// Number of live objects, for leak checks in tests and benchmarks.
std::size_t liveObjectCount();

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(T& p) { reset(&p); }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) {
        reset(static_cast<T*>(other.get()));
    }

    T* get() const { return ptr_ && detail::slotAlive(index_, gen_) ? ptr_ : nullptr; }
    // The target, which must be alive (checked in checking builds).
    T* operator->() const {
        T* p = get();
        PUFF_ASSERT(p, "dereferencing an empty Ref (never set, or its target was destroyed)");
        return p;
    }
    T& operator*() const {
        T* p = get();
        PUFF_ASSERT(p, "dereferencing an empty Ref (never set, or its target was destroyed)");
        return *p;
    }
    // Whether the target is alive.
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            Object* o = detail::asObject(p);
            index_ = o ? o->handleIndex() : 0;
            gen_ = o ? o->handleGeneration() : 0;
            if (!o) ptr_ = nullptr;
        } else {
            index_ = gen_ = 0;
        }
    }
    // The object this handle was made from, live or not (identity only; never dereferenced).
    const void* identity() const { return ptr_; }

    // Two handles are equal when they name the same live target; dead handles equal null.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(detail::asObject(get())) == static_cast<const void*>(detail::asObject(o.get()));
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t gen_ = 0;
};

}  // namespace puff
