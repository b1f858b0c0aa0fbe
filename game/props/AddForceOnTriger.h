// A force volume: a trigger with a sphere collider that flings what it holds. Enabled by an
// authored event, it hits the first collider it holds on a physics tick (a hazard's 100
// damage, the impulse `force` on its body) and disables itself. Add flings everything in the
// sphere; with KillDamagiable it also kills, a second later, whatever of that can be hurt.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace puff {
class Collider;
}

class AddForceOnTriger final : public puff::Behaviour {
    PUFF_TYPE(AddForceOnTriger)
public:
    bool IsEnabled = false;
    // World-space impulse.
    puff::Vec3 force{0};
    bool KillDamagiable = false;

    void Enable() { IsEnabled = true; }
    void Add();
    void SimpleAdd();
    puff::Routine GoAdd();
    void Kill();

    static void describe(puff::Schema<AddForceOnTriger>& s);

protected:
    void onTriggerStay(puff::Collider& other) override;
    void onTriggerEnter(puff::Collider& other) override { onTriggerStay(other); }

private:
    // What the sphere collider of this object overlaps now (nothing without one).
    std::vector<puff::Collider*> overlap() const;
    static void push(const std::vector<puff::Collider*>& colliders, const puff::Vec3& force);
};
