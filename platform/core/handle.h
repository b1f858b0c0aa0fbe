// Generational handles: how game code refers to scene objects and components.
//
// Every scene object and component is an Object, and every Object holds a slot in one
// process-wide table for as long as it lives. A Ref<T> remembers the object's address, its
// slot and the slot's generation at the time the handle was made. The generation moves on
// when the object dies and again when the slot is handed to a new object, so a handle to
// something destroyed reads as empty for good, even after its slot was reused, instead of
// dangling. "Does this slot hold a live object" is asked as `if (ref)`.
//
// What empty means:
//  - get() is null, `if (ref)` and alive() are false, `ref == nullptr` holds;
//  - dereferencing it (`*ref`, `ref->x`) is a broken contract: it aborts in checking builds
//    (assert.h) and is undefined otherwise. Ask first: `if (X::Instance) X::Instance->Foo();`.
//
// When a handle goes empty: objects and components asked to be destroyed stay whole, and
// their handles live, until the end of the frame (the scene's deferred destructions); from
// then on every handle to them reads empty. Static Instance slots are Refs, so they outlive a
// scene reload and read empty until the new scene fills them.
//
// Raw pointers are for the length of one call; anything kept across frames is a Ref.
#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/assert.h"

namespace puff {

// The base of everything a Ref can name. Construction takes a free slot (the most recently
// freed first, else a new one) and moves its generation on; destruction moves it on again
// and frees the slot. Generations skip 0, which no live object has: a default Ref (slot 0,
// generation 0) never names anything. Objects cannot be copied: a copy would be another
// object with another slot, which is what Scene::instantiate makes.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The slot and the generation this object holds, fixed for its lifetime.
    std::uint32_t handleIndex() const { return index_; }
    std::uint32_t handleGeneration() const { return generation_; }

private:
    std::uint32_t index_;
    std::uint32_t generation_;
};

namespace detail {
// One entry of the table: the object holding the slot (null while free) and the slot's
// generation, which only ever moves on (by one at each birth and each death, wrapping past 0;
// a handle would only be fooled by a slot reused four billion times while it was kept).
struct Slot {
    Object* object;
    std::uint32_t generation;
};
// The table. Never freed: objects held by statics (caches, Instance slots) may die after it
// would be. One thread only, like the rest of the engine core.
extern std::vector<Slot>& g_slots;
// Whether the slot still has the generation a handle remembered.
inline bool slotAlive(std::uint32_t index, std::uint32_t gen) {
    return index < g_slots.size() && g_slots[index].generation == gen && gen != 0;
}
// The Object behind a pointer: a static cast for Object types, a cross cast for interfaces
// (null when the implementation is not an Object).
template <class T>
Object* asObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<Object*>(p);
    else return dynamic_cast<Object*>(p);
}
}  // namespace detail

// Number of live objects, for leak checks in tests and benchmarks.
std::size_t liveObjectCount();

// A handle to an Object of type T (a scene object, a component, or an interface a component
// implements). Cheap to copy; reading it costs one table look-up. Made from a live object it
// names that object until it dies; made from null, from an interface whose implementation is
// not an Object, or from an empty handle it is empty.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(T& p) { reset(&p); }
    // From a handle to a derived type; an empty one gives an empty one.
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) {
        reset(static_cast<T*>(other.get()));
    }

    // The target while it lives, else null. The only safe way to read a handle that may be
    // empty.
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
    // Names `p` from now on (nothing, when null).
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

    // Two handles are equal when they name the same live target (through any base or
    // interface type); every empty handle equals null and every other empty handle.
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
