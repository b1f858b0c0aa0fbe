/*
 * Combines the authored colour with the tint, and reports changes that affect hit tests to
 * RectTransform, whose change count then moves on.
 */
#include "platform/ui/graphic.h"

#include "platform/core/value_type.h"
#include "platform/ui/rect_transform.h"

namespace puff {

PUFF_DEFINE(Graphic, Component)

void Graphic::describe(Schema<Graphic>& s) {
    s.field("color", &Graphic::color_)
        .field("raycastTarget", &Graphic::raycastTarget_)
        .op("SetAlpha", &Graphic::setAlpha);
}

// Alpha multiplies too: a colour at 0.5 under a tint at 0.5 draws at 0.25.
Color Graphic::drawColor() const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

void Graphic::setRaycastTarget(bool on) {
    if (on == raycastTarget_) return;
    raycastTarget_ = on;
    RectTransform::invalidateHitTests();
}

void Graphic::onEnable() { RectTransform::invalidateHitTests(); }
void Graphic::onDisable() { RectTransform::invalidateHitTests(); }

RectTransform* Graphic::rectTransform() const { return object().get<RectTransform>(); }

}  // namespace puff
