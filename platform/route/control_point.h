// A control point of a route path: a child object of the path whose position is the point.
// The handles are offsets from the point in the path's own coordinates: the curve leaves
// towards handleOut and arrives from handleIn. Zero handles give straight segments.
#pragma once
#include "platform/core/object.h"

namespace puff {

class ControlPoint : public Component {
    PUFF_TYPE(ControlPoint)
public:
    static void describe(Schema<ControlPoint>& s);
    Vec3 handleIn{0};
    Vec3 handleOut{0};
};

}  // namespace puff
