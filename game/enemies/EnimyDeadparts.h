// A mesh piece that vanishes into a burst of particles shaped like it when its part dies.
// The renderer and the effect are taken from this object and its descendants when unset.
#pragma once
#include "platform/core/object.h"

namespace puff {
class ParticleEffect;
class SkinnedMeshRenderer;
}  // namespace puff

class EnimyDeadparts final : public puff::Behaviour {
    PUFF_TYPE(EnimyDeadparts)
public:
    puff::Ref<puff::SkinnedMeshRenderer> Renderer;
    puff::Ref<puff::ParticleEffect> Particles;

    // Once: later calls do nothing.
    void Dead();
    // Repeats the start-up look-up (for authoring).
    void SetTest();
    bool IsAlive() const { return alive_; }

    static void describe(puff::Schema<EnimyDeadparts>& s);

protected:
    void onStart() override;

private:
    void resolve();
    bool alive_ = true;
};
