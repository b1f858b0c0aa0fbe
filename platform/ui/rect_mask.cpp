#include "platform/ui/rect_mask.h"

#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(RectMask, Component)

}  // namespace puff
