// Binds clip tracks to the values they drive below an animator's object and mixes weighted
// clip samples into one pose per frame. Values no playing clip keys are left alone; a value
// keyed by only some of the weighted clips blends with its current value for the rest.
#pragma once
#include <string>
#include <vector>

#include "platform/anim/anim_clip.h"
#include "platform/anim/animated_property.h"
#include "platform/core/object.h"

namespace puff {

class PoseMixer {
public:
    // Forgets every binding (the next samples bind again).
    void reset();
    // Starts a frame: nothing is mixed yet.
    void begin();
    // Adds `clip` sampled at `time` seconds with `weight` (weights of one frame sum to 1).
    void add(int clipIndex, const AnimClip& clip, SceneObject& root, float time, float weight);
    // Writes every mixed value.
    void apply();

private:
    enum class Kind { Position, Rotation, Euler, Scale, BlendShape, Active, Enabled, Property };
    struct Binding {
        Kind kind = Kind::Position;
        Ref<SceneObject> object;
        Ref<Component> component;
        BlendShapeTarget* shapes = nullptr;  // valid while `component` lives
        AnimatedProperty* property = nullptr;
        int index = 0;
        std::string name;
        int channels = 1;
        float base[4] = {0, 0, 0, 0};
        float acc[4] = {0, 0, 0, 0};
        float sample[4] = {0, 0, 0, 0};
        float weight = 0;
        bool touched = false;
        long sampleMark = -1;
    };
    struct TrackRef {
        int binding = -1;
        int channel = 0;
    };

    void bindClip(int clipIndex, const AnimClip& clip, SceneObject& root);
    TrackRef bindTrack(const AnimTrack& track, SceneObject& root);
    bool alive(const Binding& b) const;
    void readBase(Binding& b);
    void write(Binding& b, const float* v);

    std::vector<Binding> bindings_;
    std::vector<std::vector<TrackRef>> clipTracks_;
    std::vector<char> clipBound_;
    std::vector<int> touched_;
    std::vector<int> inSample_;
    std::vector<int> applying_;  // apply's copy of touched_, kept for its memory
    long sampleSerial_ = 0;
};

// The object at a path of child names below root ("" is root); inactive children count.
SceneObject* findByPath(SceneObject& root, std::string_view path);

}  // namespace puff
