// What the bot looks for on every frame, found once: a scan of the whole scene costs more than
// a frame of a large level, and the bot looks for the same few screens each frame. The list is
// made again only when something joined the scene since.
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
        if (scene.contentsVersion() != version_) {
            version_ = scene.contentsVersion();
            known_.clear();
            for (T* t : scene.findAll<T>(true)) known_.emplace_back(t);
        }
        live_.clear();
        for (const puff::Ref<T>& r : known_)
            if (T* t = r.get(); t && !t->object().destroying() && t->object().activeInHierarchy()) live_.push_back(t);
        return live_;
    }

private:
    std::uint64_t version_ = 0;
    std::vector<puff::Ref<T>> known_;
    std::vector<T*> live_;
};

}  // namespace puffapp
