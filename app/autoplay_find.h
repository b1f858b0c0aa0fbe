// What the bot looks for on every frame, found without scanning the whole scene each time: a
// scan costs more than a frame of a large level, and the bot looks for the same few screens
// every frame. Objects made since the last look are searched; when the scene's list was
// compacted the search finds its place again; the whole scene is searched again only when a
// component joined an object already there (or the place is gone, or the scene is new).
#pragma once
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
        if (scene.componentsVersion() != components_) {
            components_ = scene.componentsVersion();
            list_ = scene.listVersion();
            restart();
        } else if (scene.listVersion() != list_) {
            list_ = scene.listVersion();
            // Compacted: the entries kept moved down in order, the last one searched with them.
            std::size_t at = std::min(searched_, objects.size());
            while (at > 0 && objects[at - 1].get() != last_.get()) --at;
            if (at == 0 || !last_) restart();
            else searched_ = at;
        }
        std::vector<T*> found;
        for (; searched_ < objects.size(); ++searched_)
            if (puff::SceneObject* o = objects[searched_].get()) {
                o->getAll(found);
                last_ = o;
            }
        for (T* t : found) known_.emplace_back(t);
        live_.clear();
        for (const puff::Ref<T>& r : known_)
            if (T* t = r.get(); t && !t->object().destroying() && t->object().activeInHierarchy()) live_.push_back(t);
        return live_;
    }

private:
    void restart() {
        known_.clear();
        searched_ = 0;
        last_ = nullptr;
    }

    std::uint64_t components_ = 0, list_ = 0;
    std::size_t searched_ = 0;
    puff::Ref<puff::SceneObject> last_;  // the last object searched
    std::vector<puff::Ref<T>> known_;
    std::vector<T*> live_;
};

}  // namespace puffapp
