// A ball-and-socket joint with twist and swing limits between the body on this object and a
// connected body (the ragdoll's bone joints). The rest relation of the two bodies is taken
// when the joint first connects them and kept when either body is rebuilt. Disabling or
// destroying the joint frees the two bodies from each other. Without a connected body the
// joint does nothing.
#pragma once
#include "platform/core/object.h"

namespace puff {

class RigidBody;
namespace detail {
struct JointSlot;
struct WorldImpl;
}  // namespace detail

class ConfigurableJoint final : public Component {
    PUFF_TYPE(ConfigurableJoint)
public:
    static void describe(Schema<ConfigurableJoint>& s);

    RigidBody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(RigidBody* body);
    // The pivot, in this object's space.
    const Vec3& anchor() const { return anchor_; }
    void setAnchor(const Vec3& a);
    // Twist axis and the secondary (first swing) axis, in this object's space.
    void setAxes(const Vec3& axis, const Vec3& secondaryAxis);
    // Degrees: twist range about the axis, symmetric swing about the secondary axis and about
    // the third axis (swing1 is capped at 85).
    void setLimits(float lowTwist, float highTwist, float swing1, float swing2);
    float lowTwistLimit() const { return lowTwist_; }
    float highTwistLimit() const { return highTwist_; }
    float swing1Limit() const { return swing1_; }
    float swing2Limit() const { return swing2_; }
    const Vec3& axis() const { return axis_; }
    const Vec3& secondaryAxis() const { return secondaryAxis_; }
    // The connected bodies touch each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    // Whether the joint holds two bodies together right now.
    bool connected() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend struct detail::WorldImpl;
    void changed();

    Ref<RigidBody> connectedBody_;
    Vec3 anchor_{0};
    Vec3 axis_{1, 0, 0};
    Vec3 secondaryAxis_{0, 1, 0};
    float lowTwist_ = -30, highTwist_ = 30, swing1_ = 30, swing2_ = 30;
    bool enableCollision_ = false;

    // The joint frame in the connected object's space, fixed when first connected.
    bool hasConnectedFrame_ = false;
    Vec3 connectedPos_{0};
    Quat connectedRot_{1, 0, 0, 0};
    detail::JointSlot* slot_ = nullptr;
};

}  // namespace puff
