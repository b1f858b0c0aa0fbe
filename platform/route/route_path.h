// A route path: cubic Bezier segments through the control points found on its child objects
// (in child order). Relative positions run from 0 at the first point to 1 at the last and
// are proportional to the distance along the path in world units. The arc-length table is
// rebuilt whenever a control point, a handle or the path's own placement changes.
#pragma once
#include <vector>

#include "platform/core/object.h"

namespace puff {

class ControlPoint;

class RoutePath : public Component {
    PUFF_TYPE(RoutePath)
public:
    static void describe(Schema<RoutePath>& s);

    // Length in world units (0 with fewer than two points).
    float length() const;
    // World position at a relative position; values below 0 give the first point and above
    // 1 the last one (so a look-ahead past the end rests on the end).
    Vec3 pointAt(double rel) const;
    // Unit world direction of travel at a relative position (clamped like pointAt); zero
    // when the path has no extent.
    Vec3 directionAt(double rel) const;
    // The relative position whose point lies nearest to a point given in this path's local
    // coordinates (use transform().inverseTransformPoint for a world point).
    float nearestRel(const Vec3& localPoint) const;

    int pointCount() const;
    // The control point's object, null if out of range.
    SceneObject* pointObject(int index) const;
    // The relative position of a control point (0 for the first, 1 for the last).
    double pointRel(int index) const;

    // Authoring: adds a control point at a world position after the last one. Handles are
    // offsets in path coordinates; with both zero and autoHandleDistance > 0 they are set
    // along the direction from the previous point, that far out on either side.
    SceneObject* appendPoint(const Vec3& worldPos, const Vec3& handleIn = Vec3(0), const Vec3& handleOut = Vec3(0),
                             float autoHandleDistance = 0);
    // Authoring: removes a control point at once (its object is destroyed).
    void removePoint(int index);

private:
    bool keysUnchanged() const;
    struct Key {
        Vec3 local, in, out;
        const SceneObject* object;
        bool operator==(const Key&) const = default;
    };
    struct Sample {
        double s;  // distance from the start
        int segment;
        float t;
        Vec3 pos;
    };
    void refresh() const;
    Vec3 bezier(int segment, float t) const;
    Vec3 derivative(int segment, float t) const;
    // Segment and parameter at a distance along the path.
    void locate(double s, int& segment, float& t) const;

    mutable std::vector<Key> keys_;
    mutable std::vector<Ref<SceneObject>> objects_;
    mutable Mat4 matrix_{0};
    mutable std::vector<Vec3> ctrl_;  // 4 world Bezier points per segment
    mutable std::vector<Sample> table_;
    mutable std::vector<double> pointS_;
    mutable double length_ = 0;
    mutable bool built_ = false;
};

}  // namespace puff
