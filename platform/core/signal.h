// Code-only multicast callbacks. Listeners run synchronously in the order they were
// added; adding or removing listeners while the signal is raised is safe (the raise
// walks a snapshot, and a listener removed meanwhile is not called).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace puff {

// Identifies one listener so that it can be removed again.
using ListenerId = std::uint64_t;

template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;

    ListenerId add(Fn fn) {
        ListenerId id = ++nextId_;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), true}));
        return id;
    }
    void remove(ListenerId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->live = false;
                entries_.erase(it);
                return;
            }
    }
    void clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }
    bool hasListeners() const { return !entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    void raise(Args... args) {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->live) e->fn(args...);
    }
    void operator()(Args... args) { raise(std::forward<Args>(args)...); }

private:
    struct Entry {
        ListenerId id;
        Fn fn;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId nextId_ = 0;
};

}  // namespace puff
