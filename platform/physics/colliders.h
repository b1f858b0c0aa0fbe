// The collider kinds: box, sphere, capsule and convex hull. Sizes are in the object's space
// and follow its scale (a sphere takes the largest scale axis, a capsule's radius the
// largest of the two axes across it).
#pragma once
#include <vector>

#include "platform/physics/collider.h"

namespace puff {

class BoxCollider final : public Collider {
    PUFF_TYPE(BoxCollider)
public:
    static void describe(Schema<BoxCollider>& s);
    const Vec3& center() const { return center_; }
    const Vec3& size() const { return size_; }
    void setCenter(const Vec3& c);
    void setSize(const Vec3& s);
    void shape(ShapeDesc& out) const override;

private:
    Vec3 center_{0};
    Vec3 size_{1};
};

class SphereCollider final : public Collider {
    PUFF_TYPE(SphereCollider)
public:
    static void describe(Schema<SphereCollider>& s);
    const Vec3& center() const { return center_; }
    float radius() const { return radius_; }
    void setCenter(const Vec3& c);
    void setRadius(float r);
    void shape(ShapeDesc& out) const override;

private:
    Vec3 center_{0};
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
    PUFF_TYPE(CapsuleCollider)
public:
    static void describe(Schema<CapsuleCollider>& s);
    const Vec3& center() const { return center_; }
    float radius() const { return radius_; }
    // End to end, caps included (at least twice the radius).
    float height() const { return height_; }
    // The capsule's axis: 0 X, 1 Y, 2 Z.
    int direction() const { return direction_; }
    void setCenter(const Vec3& c);
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);
    void shape(ShapeDesc& out) const override;

private:
    Vec3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// Always convex: the hull of its points (a concave mesh is wrapped by its hull).
class MeshCollider final : public Collider {
    PUFF_TYPE(MeshCollider)
public:
    static void describe(Schema<MeshCollider>& s);
    const std::vector<Vec3>& points() const { return points_; }
    void setPoints(std::vector<Vec3> points);
    void shape(ShapeDesc& out) const override;

private:
    std::vector<Vec3> points_;
};

}  // namespace puff
