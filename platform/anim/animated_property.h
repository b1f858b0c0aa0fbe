// What clips can drive besides transforms and object activity: blend-shape weights of a
// skinned mesh and named values of other components (UI colour, alpha, fill...). The
// renderer and the UI layer implement these on their components; the animator finds them on
// the animated object.
#pragma once
#include <string_view>

namespace puff {

// A mesh with morph targets. Weights are percentages (100 = the full shape) and are never
// clamped: 300 pushes the shape three times as far.
class BlendShapeTarget {
public:
    virtual ~BlendShapeTarget() = default;
    virtual void setBlendShapeWeight(int index, float weight) = 0;
    // The current weight, the starting point when a clip blends in; 0 if not tracked.
    virtual float blendShapeWeight(int /*index*/) const { return 0; }
};

// Named float values a component lets clips drive. A colour is four channels (r, g, b, a),
// a bool one channel (on at 0.5 and above).
class AnimatedProperty {
public:
    virtual ~AnimatedProperty() = default;
    // Channels of the named value, 0 when this component has no such value.
    virtual int animatedChannels(std::string_view name) const = 0;
    virtual void readAnimated(std::string_view name, float* out) const = 0;
    virtual void writeAnimated(std::string_view name, const float* values) = 0;
};

}  // namespace puff
