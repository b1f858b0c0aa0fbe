// Switches between authored alternative cameras: SetCamera(id) makes the entry at `id` the
// only active one. Authored events call it.
#pragma once
#include <vector>

#include "platform/core/object.h"

class CameraSwitcher final : public puff::Behaviour {
    PUFF_TYPE(CameraSwitcher)
public:
    static inline puff::Ref<CameraSwitcher> Instance;

    std::vector<puff::Ref<puff::SceneObject>> Cameras;  // authored

    // Activates Cameras[id] and deactivates every other entry; an id outside the list
    // (negative, or not below its size) changes nothing. Missing entries are skipped.
    void SetCamera(int id);

    static void describe(puff::Schema<CameraSwitcher>& s);

protected:
    void onCreate() override;
};
