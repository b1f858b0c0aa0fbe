/*
 * Holds the shape data of the box, sphere, capsule and convex hull colliders. Each setter stores
 * its value first and then calls geometryChanged(), so whoever asks for the shape in response
 * already gets the new one. shape() is the way out: it copies the stored fields into a ShapeDesc.
 */
#include "platform/physics/colliders.h"

#include <algorithm>

#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(BoxCollider, Collider)
PUFF_DEFINE(SphereCollider, Collider)
PUFF_DEFINE(CapsuleCollider, Collider)
PUFF_DEFINE(MeshCollider, Collider)

void BoxCollider::describe(Schema<BoxCollider>& s) {
    s.field("center", &BoxCollider::center_).field("size", &BoxCollider::size_);
}
void BoxCollider::setCenter(const Vec3& c) {
    center_ = c;
    geometryChanged();
}
void BoxCollider::setSize(const Vec3& s) {
    size_ = s;
    geometryChanged();
}
void BoxCollider::shape(ShapeDesc& out) const {
    // Only the fields a box uses are written; the rest of out keeps what the caller had there, as
    // in the other shape() methods.
    out.kind = ShapeDesc::Kind::Box;
    out.center = center_;
    out.size = size_;
}

void SphereCollider::describe(Schema<SphereCollider>& s) {
    s.field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}
void SphereCollider::setCenter(const Vec3& c) {
    center_ = c;
    geometryChanged();
}
void SphereCollider::setRadius(float r) {
    radius_ = r;
    geometryChanged();
}
void SphereCollider::shape(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Sphere;
    out.center = center_;
    out.radius = radius_;
}

void CapsuleCollider::describe(Schema<CapsuleCollider>& s) {
    s.field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}
void CapsuleCollider::setCenter(const Vec3& c) {
    center_ = c;
    geometryChanged();
}
void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    geometryChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    geometryChanged();
}
void CapsuleCollider::setDirection(int axis) {
    // Keeps the axis within X, Y and Z: -1 becomes 0 and 5 becomes 2.
    direction_ = std::clamp(axis, 0, 2);
    geometryChanged();
}
void CapsuleCollider::shape(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Capsule;
    out.center = center_;
    out.radius = radius_;
    out.height = height_;
    out.direction = direction_;
}

void MeshCollider::describe(Schema<MeshCollider>& s) { s.field("points", &MeshCollider::points_); }
void MeshCollider::setPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    geometryChanged();
}
void MeshCollider::shape(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::ConvexHull;
    // Hands out a pointer, not a copy, so it must not outlive this collider, and a later
    // setPoints() changes what it shows. The center is left untouched.
    out.points = &points_;
}

}  // namespace puff
