// Small scene pieces shared by the animation tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/animated_property.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/value_type.h"

namespace puff::test {

// Records what animation events call on it.
class EventProbe : public Behaviour {
    PUFF_TYPE(EventProbe)
public:
    static void describe(Schema<EventProbe>& s);
    void hit() {
        ++hits;
        if (onHit) onHit();
    }
    void value(float v) { values.push_back(v); }
    void toggle(bool b) { flags.push_back(b); }
    int hits = 0;
    std::function<void()> onHit;
    std::vector<float> values;
    std::vector<bool> flags;
};

// A mesh stand-in that records blend-shape weights as they arrive.
class ShapeProbe : public Component, public BlendShapeTarget {
    PUFF_TYPE(ShapeProbe)
public:
    static void describe(Schema<ShapeProbe>&) {}
    void setBlendShapeWeight(int index, float w) override {
        if (index >= static_cast<int>(weights.size())) weights.resize(index + 1, 0);
        weights[index] = w;
    }
    float blendShapeWeight(int index) const override {
        return index < static_cast<int>(weights.size()) ? weights[index] : 0;
    }
    std::vector<float> weights;
};

// A UI image stand-in with a colour clips can drive.
class TintProbe : public Component, public AnimatedProperty {
    PUFF_TYPE(TintProbe)
public:
    static void describe(Schema<TintProbe>&) {}
    int animatedChannels(std::string_view name) const override { return name == "color" ? 4 : 0; }
    void readAnimated(std::string_view, float* out) const override {
        out[0] = color.r, out[1] = color.g, out[2] = color.b, out[3] = color.a;
    }
    void writeAnimated(std::string_view, const float* v) override { color = {v[0], v[1], v[2], v[3]}; }
    Color color{1, 1, 1, 1};
};

}  // namespace puff::test
