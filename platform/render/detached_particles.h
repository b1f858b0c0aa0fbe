// Keeps particle effects running after whatever owned them is gone (a burst effect whose
// object was destroyed), until their last particle dies.
#pragma once
#include "platform/render/particle_system.h"

#include <memory>
#include <vector>

namespace puff {

class DetachedParticles {
public:
    // Takes over `effect`. With `keepEmitting` false it stops emitting and only lets the
    // particles already out finish.
    void adopt(std::shared_ptr<ParticleSystem> effect, bool keepEmitting = false);
    // Steps every adopted effect and drops the ones no longer alive.
    void simulate(float dt);
    void collect(std::vector<ParticleDraw>& out) const;
    size_t size() const { return effects_.size(); }
    void clear() { effects_.clear(); }

private:
    std::vector<std::shared_ptr<ParticleSystem>> effects_;
};

}  // namespace puff
