// One of the three power-ups on the offer screen: its highlight frame fades in and out as the
// roulette runs over it; at the end it is either marked chosen or shrinks away.
#pragma once
#include "platform/core/object.h"

namespace puff {
class Animator;
class Image;
}  // namespace puff

class PowerUpUIItem final : public puff::Behaviour {
    PUFF_TYPE(PowerUpUIItem)
public:
    puff::Ref<puff::Animator> anim;
    puff::Ref<puff::Image> Frame;

    // Fades the frame to fully shown (true) or hidden (false) over 0.15 s.
    void EnableFrame(bool enable);
    void DisableGm();
    void SetSelected();

    static void describe(puff::Schema<PowerUpUIItem>& s);
};
