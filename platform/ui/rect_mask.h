// Clips the drawing and the hit tests of an element's descendants to its rectangle (the
// viewport of a scroll view).
#pragma once
#include "platform/core/object.h"

namespace puff {

class RectMask final : public Component {
    PUFF_TYPE(RectMask)
public:
    static void describe(Schema<RectMask>&) {}

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace puff
