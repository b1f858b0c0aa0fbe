/*
 * Adds the static types of control points, route paths and path followers to the type registry in
 * one call.
 */
#include "platform/route/route_types.h"

#include "platform/core/schema.h"
#include "platform/route/control_point.h"
#include "platform/route/path_follower.h"
#include "platform/route/route_path.h"

namespace puff {

void registerRouteTypes() {
    TypeRegistry::add(ControlPoint::staticType());
    TypeRegistry::add(RoutePath::staticType());
    TypeRegistry::add(PathFollower::staticType());
}

}  // namespace puff
