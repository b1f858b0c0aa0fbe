// Component lookup up the tree, for the per-frame UI passes.
#pragma once
#include "platform/core/find_component.h"

namespace puff {

// On the object or its nearest ancestor.
template <class T>
T* findUiAbove(const SceneObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (T* c = findComponent<T>(t->object())) return c;
    return nullptr;
}

}  // namespace puff
