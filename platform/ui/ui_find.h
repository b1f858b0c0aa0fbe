// Component lookup through the type tables, for the per-frame UI passes: much cheaper than
// the dynamic_cast of SceneObject::get when most components are not the one looked for.
#pragma once
#include <type_traits>

#include "platform/core/object.h"

namespace puff {

template <class T>
T* findUi(const SceneObject& o) {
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

// On the object or its nearest ancestor.
template <class T>
T* findUiAbove(const SceneObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (T* c = findUi<T>(t->object())) return c;
    return nullptr;
}

}  // namespace puff
