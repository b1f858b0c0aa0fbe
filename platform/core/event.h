// Parameterless notifications: authored listeners (a target, an operation name and an
// optional argument, resolved through the target's schema when raised) plus code listeners.
// Raising walks a snapshot, so listeners may add or remove listeners meanwhile; listeners
// whose target was destroyed are skipped.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/arg.h"
#include "platform/core/handle.h"
#include "platform/core/signal.h"

namespace puff {

struct PersistentCall {
    Ref<Object> target;  // a component, or a scene object (built-in operations)
    std::string call;
    Arg arg;
};

class Event {
public:
    Event() = default;
    // Copies carry the authored listeners only; code listeners belong to the original.
    Event(const Event& o) : persistent(o.persistent) {}
    Event& operator=(const Event& o) {
        persistent = o.persistent;
        return *this;
    }

    ListenerId add(std::function<void()> fn) { return code_.add(std::move(fn)); }
    void remove(ListenerId id) { code_.remove(id); }
    void addPersistent(Ref<Object> target, std::string call, Arg arg = {}) {
        persistent.push_back({target, std::move(call), std::move(arg)});
    }
    // Removes every listener, authored ones included (also those still due in a raise).
    void clear() {
        persistent.clear();
        code_.clear();
        ++clears_;
    }
    void raise();
    void operator()() { raise(); }
    bool hasListeners() const { return !persistent.empty() || code_.hasListeners(); }
    std::size_t codeListenerCount() const { return code_.size(); }

    std::vector<PersistentCall> persistent;

private:
    Signal<> code_;
    std::uint64_t clears_ = 0;  // lets a raise see that a listener cleared the event
};

// Calls an operation by name on a component or scene object; false (and an error in the log)
// when the target has no such operation.
bool callOperation(Object* target, const std::string& name, const Arg& arg);

}  // namespace puff
