// Moves its object along a route path at a speed in metres per second of game time, facing
// the direction of travel, and reports every control point it passes on the way.
//
// Points are reported in order during the follower's own movement in its frame tick, several
// in one frame if it passes several, synchronously: a handler that pauses the follower, or
// moves it with setRelPos / setPath, stops the movement right there for this frame. A point
// exactly where the movement starts from is not reported (the follower stands on it: it was
// reported on arrival, or the follower was placed there). setRelPos and setPath never report
// points. At the end of the path the follower stops and raises endReached.
#pragma once
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace puff {

class RoutePath;

struct ControlPointEvent {
    int index;
    SceneObject& point;
};

class PathFollower : public Behaviour {
    PUFF_TYPE(PathFollower)
public:
    static void describe(Schema<PathFollower>& s);

    Ref<RoutePath> route;      // authored start path
    float speed = 10;          // metres per second of game time; negative rides backwards
    float startPosition = 0;   // relative position at start
    bool playOnStart = false;  // starts paused unless set
    bool orient = true;        // turn the object along the path

    void setPath(RoutePath* path);
    RoutePath* path() const;
    float relPos() const { return static_cast<float>(rel_); }
    void setRelPos(float rel);
    void setSpeed(float s) { speed = s; }
    void play();
    void pause();
    bool isPlaying() const { return playing_; }

    Signal<const ControlPointEvent&> controlPointReached;
    Signal<> endReached;

protected:
    void onStart() override;
    void onFrame() override;

private:
    void place();
    // Moves by a distance along the path, reporting the points passed on the way.
    void move(double distance);

    double rel_ = 0;
    bool playing_ = false;
    bool positioned_ = false;
    long serial_ = 0;
};

}  // namespace puff
