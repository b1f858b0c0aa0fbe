/*
 * Plays the visual changes of one offer item through short tweens and an animator trigger.
 * EnableFrame is called repeatedly as the highlight moves, while DisableGm and SetSelected are the
 * alternative endings once the roulette lands.
 */
#include "game/powerups/PowerUpUIItem.h"

#include "platform/anim/animator.h"
#include "platform/core/value_type.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

PUFF_DEFINE(PowerUpUIItem, puff::Behaviour)

void PowerUpUIItem::describe(puff::Schema<PowerUpUIItem>& s) {
    s.field("anim", &PowerUpUIItem::anim)
        .field("Frame", &PowerUpUIItem::Frame)
        .op("EnableFrame", &PowerUpUIItem::EnableFrame)
        .op("DisableGm", &PowerUpUIItem::DisableGm)
        .op("SetSelected", &PowerUpUIItem::SetSelected);
}

void PowerUpUIItem::EnableFrame(bool enable) {
    puff::Image* frame = Frame.get();
    if (!frame) return;
    // Both callbacks test their own Ref, since the image may be destroyed before the fade ends.
    puff::tweenFloat([f = puff::Ref<puff::Image>(frame)] { return f ? f->alpha() : 0.0f; },
                     [f = puff::Ref<puff::Image>(frame)](float a) {
                         if (f) f->setAlpha(a);
                     },
                     enable ? 1.0f : 0.0f, 0.15f)
        .setTarget(frame);
}

void PowerUpUIItem::DisableGm() {
    // The item's own animator is stopped first, as it could otherwise write over the scale being
    // tweened.
    if (auto* own = get<puff::Animator>()) own->setEnabled(false);
    puff::scaleTo(transform(), puff::Vec3(0.8f), 0.2f);
}

void PowerUpUIItem::SetSelected() {
    if (puff::Animator* a = anim.get()) a->setTrigger("Selected");
}
