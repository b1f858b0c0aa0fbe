#include "platform/ui/rect_mask.h"

#include "platform/core/value_type.h"
#include "platform/ui/rect_transform.h"

namespace puff {

PUFF_DEFINE(RectMask, Component)

// Masks clip hit tests: a layout pass (and a fresh hit test) follows the switch.
void RectMask::onEnable() { RectTransform::invalidateHitTests(); }
void RectMask::onDisable() { RectTransform::invalidateHitTests(); }

}  // namespace puff
