#include "platform/core/event.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace puff {

void Event::raise() {
    const std::uint64_t clears = clears_;
    if (!persistent.empty()) {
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
        if (auto* op = comp->typeInfo().findOperation(name)) {
            op->call(static_cast<void*>(comp), arg);
            return true;
        }
        log::error(comp->typeInfo().name + " has no operation '" + name + "'");
        return false;
    }
    if (auto* obj = dynamic_cast<SceneObject*>(target)) {
        if (name == "SetActive") {
            obj->setActive(arg.asBool());
            return true;
        }
        if (name == "Destroy") {
            if (obj->scene()) obj->scene()->destroy(*obj, arg.asFloat());
            return true;
        }
        log::error("scene object '" + obj->name + "' has no operation '" + name + "'");
        return false;
    }
    return false;
}

}  // namespace puff
