// What the bot looks for on every frame, found without scanning the whole scene each time: a
// scan costs more than a frame of a large level, and the bot looks for the same few screens
// every frame. Objects made since the last look are searched; the whole scene again only
// when its list of objects was compacted or a component joined an object already there.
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
        if (scene.listVersion() != version_) {
            version_ = scene.listVersion();
            known_.clear();
            searched_ = 0;
        }
        std::vector<T*> found;
        for (; searched_ < objects.size(); ++searched_)
            if (puff::SceneObject* o = objects[searched_].get()) o->getAll(found);
        for (T* t : found) known_.emplace_back(t);
        live_.clear();
        for (const puff::Ref<T>& r : known_)
            if (T* t = r.get(); t && !t->object().destroying() && t->object().activeInHierarchy()) live_.push_back(t);
        return live_;
    }

private:
    std::uint64_t version_ = 0;
    std::size_t searched_ = 0;
    std::vector<puff::Ref<T>> known_;
    std::vector<T*> live_;
};

}  // namespace puffapp
