// Component lookup through the type tables, for per-frame passes: much cheaper than the
// dynamic_cast of SceneObject::get when most components are not the one looked for.
#pragma once
#include <type_traits>

#include "platform/core/object.h"

namespace puff {

template <class T>
T* findComponent(const SceneObject& o) {
    static const TypeInfo& want = T::staticType();
    for (auto& c : o.components()) {
        const TypeInfo& t = c->typeInfo();
        if constexpr (std::is_final_v<T>) {
            if (&t == &want) return static_cast<T*>(c.get());
        } else if (t.isA(want)) {
            return static_cast<T*>(c.get());
        }
    }
    return nullptr;
}

}  // namespace puff
