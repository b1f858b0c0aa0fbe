/*
 * Moves an object along a route at constant speed, keeping its place as a fraction of the route's
 * length from 0 to 1. onFrame turns speed and frame time into a distance for move(), which stops
 * at each control point passed to raise its event and finally at the end. Handlers may change the
 * follower during that walk; serial_ lets move() notice and give up the rest.
 */
#include "platform/route/path_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/route/route_path.h"

namespace puff {

PUFF_DEFINE(PathFollower, Behaviour)

void PathFollower::describe(Schema<PathFollower>& s) {
    s.field("route", &PathFollower::route)
        .field("speed", &PathFollower::speed)
        .field("startPosition", &PathFollower::startPosition)
        .field("playOnStart", &PathFollower::playOnStart)
        .field("orient", &PathFollower::orient)
        .op("Play", &PathFollower::play)
        .op("Pause", &PathFollower::pause)
        .op("SetSpeed", &PathFollower::setSpeed)
        .op("SetRelPos", &PathFollower::setRelPos);
}

void PathFollower::onStart() {
    if (!positioned_) rel_ = std::clamp(static_cast<double>(startPosition), 0.0, 1.0);
    if (playOnStart) playing_ = true;
    place();
}

RoutePath* PathFollower::path() const { return route.get(); }

void PathFollower::setPath(RoutePath* p) {
    route = Ref<RoutePath>(p);
    ++serial_;
    place();
}

// A non-finite value goes to the start. Setting positioned_ keeps onStart from replacing this with
// startPosition.
void PathFollower::setRelPos(float rel) {
    rel_ = std::isfinite(rel) ? std::clamp(static_cast<double>(rel), 0.0, 1.0) : 0.0;
    positioned_ = true;
    ++serial_;
    place();
}

void PathFollower::play() { playing_ = true; }

// The serial changes so that a handler calling pause() and then play() still ends the current
// walk.
void PathFollower::pause() {
    playing_ = false;
    ++serial_;
}

void PathFollower::place() {
    RoutePath* p = route.get();
    if (!p) return;
    transform().setPosition(p->pointAt(rel_));
    if (orient) {
        Vec3 d = p->directionAt(rel_);
        // Without a direction the rotation stays as it was.
        if (d != Vec3(0)) transform().setRotation(lookRotation(d));
    }
}

void PathFollower::onFrame() {
    if (!playing_ || !route) return;
    move(static_cast<double>(speed) * Time::delta());
}

// Needs a route, which onFrame checks. From 0.2 on a route of length 10, a distance of 5 gives
// target 0.7; a point at 0.5 is visited and raised first.
void PathFollower::move(double distance) {
    RoutePath* p = route.get();
    const double len = p->length();
    if (!std::isfinite(distance)) return;
    double target = rel_;
    if (len > 0) target = rel_ + distance / len;
    else target = distance >= 0 ? 1.0 : 0.0;
    const bool forward = distance >= 0;
    const long serial = serial_;
    const int n = p->pointCount();

    if (forward) {
        const double stop = std::min(target, 1.0);
        for (int i = 0; i < n; ++i) {
            double pr = p->pointRel(i);
            // The strict comparison keeps the point already stood on from being raised again.
            if (!(pr > rel_) || pr > stop) continue;
            rel_ = pr;
            place();
            if (SceneObject* o = p->pointObject(i)) controlPointReached.raise(ControlPointEvent{i, *o});
            if (serial_ != serial || !playing_ || route.get() != p) return;
        }
        rel_ = stop;
    } else {
        const double stop = std::max(target, 0.0);
        for (int i = n - 1; i >= 0; --i) {
            double pr = p->pointRel(i);
            if (!(pr < rel_) || pr < stop) continue;
            rel_ = pr;
            place();
            if (SceneObject* o = p->pointObject(i)) controlPointReached.raise(ControlPointEvent{i, *o});
            if (serial_ != serial || !playing_ || route.get() != p) return;
        }
        rel_ = stop;
    }
    place();
    if ((forward && target >= 1) || (!forward && target <= 0)) {
        // Cleared before the event, so a handler can rewind and play() again to loop.
        playing_ = false;
        endReached.raise();
    }
}

}  // namespace puff
