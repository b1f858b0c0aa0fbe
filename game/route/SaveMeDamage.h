// A character that must not be hit. A moment after start every collider of the character
// gets a hit relay and goes to physics layer 9, the hit boxes' layer ("NoCollision"), where
// flying syringes touch it and their probes find it; the first syringe that hits any of them
// sticks there, declares the loss and disables the character. Later hits do nothing.
#pragma once
#include "platform/anim/animator.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

class SaveMeDamage final : public puff::Behaviour {
    PUFF_TYPE(SaveMeDamage)
public:
    // The layer of the colliders while the character can be hit, and after.
    static constexpr int kHittableLayer = 9;
    static constexpr int kDefaultLayer = 0;

    puff::Ref<puff::Animator> anim;
    // Raised when the character is hit.
    puff::Event OnDead;

    // Prepares the colliders again (for authored events).
    void Prepare();
    void Dead();
    bool isAlive() const { return IsAlive; }

    static void describe(puff::Schema<SaveMeDamage>& s);

protected:
    void onStart() override;

private:
    puff::Routine PrepareOll();
    bool IsAlive = true;
};
