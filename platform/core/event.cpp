/*
 * Raising an event runs its persistent calls by operation name first, then the code_ listeners.
 * Components look the name up in their type info, while scene objects know two built-in names. An
 * unknown name is logged and the remaining calls still run.
 */
#include "platform/core/event.h"

#include "platform/core/assert.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace puff {

void Event::raise() {
    const std::uint64_t clears = clears_;
    if (!persistent.empty()) {
        // A copy, since a call may change persistent; if clears_ changes meanwhile, the remaining
        // calls and code_ are skipped.
        auto calls = persistent;
        for (auto& c : calls) {
            if (clears_ != clears) return;
            Object* t = c.target.get();
            if (!t) continue;
            callOperation(t, c.call, c.arg);
        }
    }
    code_.raise();
}

bool callOperation(Object* target, const std::string& name, const Arg& arg) {
    if (auto* comp = dynamic_cast<Component*>(target)) {
        const OperationInfo* op = comp->typeInfo().findOperation(name);
        PUFF_CHECK_OR_RETURN(op, comp->typeInfo().name + " has no operation '" + name + "'", false);
        op->call(static_cast<void*>(comp), arg);
        return true;
    }
    if (auto* obj = dynamic_cast<SceneObject*>(target)) {
        // A scene object's two built-in operations.
        PUFF_CHECK_OR_RETURN(name == "SetActive" || name == "Destroy",
                             "scene object '" + obj->name + "' has no operation '" + name + "'", false);
        // Without an argument SetActive deactivates, and Destroy gets a delay of 0.
        if (name == "SetActive") obj->setActive(arg.asBool());
        else if (obj->scene()) obj->scene()->destroy(*obj, arg.asFloat());
        return true;
    }
    return false;
}

}  // namespace puff
