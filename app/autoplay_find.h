// What the bot looks for on every frame, found without scanning the whole scene each time: a
// scan costs more than a frame of a large level, and the bot looks for the same few kinds of
// things every frame. Objects made since the last look are searched; when the scene's list was
// compacted the search finds its place again. The whole scene is searched again only when a T
// joined an object already searched (components of other types joining change nothing), when
// the scene no longer remembers what joined since the last look, when the place is gone, or
// when the scene is another one.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/scene.h"

namespace puffapp {

template <class T>
class FoundInScene {
public:
    // The same as scene.findAll<T>(): every T on an object active in the hierarchy and not
    // being destroyed, in creation order of their objects.
    const std::vector<T*>& in(puff::Scene& scene) {
        const auto& objects = scene.objects();
        bool fresh = false;
        if (scene.listVersion() != list_) {
            list_ = scene.listVersion();
            // Compacted: the entries kept moved down in order. The search goes on after the
            // latest object searched that is still there (those searched after it are gone);
            // in another scene none of them is there.
            const puff::SceneObject* anchor = latestKept();
            std::size_t at = std::min(searched_, objects.size());
            while (at > 0 && objects[at - 1].get() != anchor) --at;
            if (at == 0 || !anchor) {
                restart();
                fresh = true;
            } else {
                searched_ = at;
            }
        }
        if (scene.componentsVersion() != components_) {
            if (!fresh && !onlyAhead(scene)) restart();
            components_ = scene.componentsVersion();
        }
        for (; searched_ < objects.size(); ++searched_)
            if (puff::SceneObject* o = objects[searched_].get()) {
                o->getAll(found_);
                remember(o);
            }
        for (T* t : found_) known_.emplace_back(t);
        found_.clear();
        live_.clear();
        // Components freed since (their objects destroyed) leave the list for good.
        std::erase_if(known_, [](const puff::Ref<T>& r) { return !r; });
        for (const puff::Ref<T>& r : known_)
            if (T* t = r.get(); !t->object().destroying() && t->object().activeInHierarchy()) live_.push_back(t);
        return live_;
    }

    // How many times the whole scene was searched (the first look included).
    std::size_t wholeSearches() const { return wholeSearches_; }

private:
    void restart() {
        known_.clear();
        searched_ = 0;
        lastSearched_.clear();
        ++wholeSearches_;
    }

    // Every object searched after the oldest one remembered is remembered too, unless it was
    // destroyed: the latest remembered that still lives is the latest searched that does.
    void remember(puff::SceneObject* o) {
        lastSearched_.emplace_back(o);
        if (lastSearched_.size() < 2 * kRemembered) return;
        std::erase_if(lastSearched_, [](const puff::Ref<puff::SceneObject>& r) { return !r; });
        if (lastSearched_.size() > kRemembered)
            lastSearched_.erase(lastSearched_.begin(), lastSearched_.end() - static_cast<std::ptrdiff_t>(kRemembered));
    }

    // The latest object searched that still lives, or null when it is not remembered.
    const puff::SceneObject* latestKept() const {
        for (auto it = lastSearched_.rbegin(); it != lastSearched_.rend(); ++it)
            if (const puff::SceneObject* o = it->get()) return o;
        return nullptr;
    }

    // Whether every T that joined an object since the last look joined one not searched yet
    // (the search reaches it in its turn, in its place).
    bool onlyAhead(const puff::Scene& scene) {
        attached_.clear();
        if (!scene.attachedSince(components_, attached_)) return false;
        const auto& objects = scene.objects();
        for (puff::Component* c : attached_) {
            if (!puff::componentAs<T>(c)) continue;
            const puff::SceneObject* owner = &c->object();
            bool ahead = false;
            for (std::size_t i = objects.size(); i > searched_ && !ahead; --i) ahead = objects[i - 1].get() == owner;
            if (!ahead) return false;
        }
        return true;
    }

    std::uint64_t components_ = 0, list_ = 0;
    std::size_t searched_ = 0;
    std::size_t wholeSearches_ = 0;
    // The objects searched last that were not destroyed, oldest first: screens that make and
    // destroy objects every frame often destroy the very last ones searched.
    static constexpr std::size_t kRemembered = 16;
    std::vector<puff::Ref<puff::SceneObject>> lastSearched_;
    std::vector<puff::Ref<T>> known_;
    std::vector<T*> live_, found_;
    std::vector<puff::Component*> attached_;
};

}  // namespace puffapp
