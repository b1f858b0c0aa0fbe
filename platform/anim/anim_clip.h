// Clips: keyed curves that move bones, blend shapes, object activity and component values of
// the objects below an animator, plus events that call operations by name at a clip time.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/schema.h"

namespace puff {

// One animated float channel.
//   path: the object relative to the animator's object ("" is that object, "Hips/Spine/Arm"
//         walks child names; inactive children count).
//   property: "position.x|y|z", "scale.x|y|z" (local), "rotation.x|y|z|w" (local quaternion),
//         "euler.x|y|z" (local Euler degrees), "blendShape.<index>" (weight in percent, not
//         clamped), "active" (object activity, on at 0.5 and above), "enabled" (the component
//         whose type is `component`), or a name known to an AnimatedProperty on the object,
//         with an optional channel suffix (".r|g|b|a" or ".x|y|z|w"): "color.a", "alpha".
//   component: the type name for "enabled"; for named values, narrows the search to it.
struct AnimTrack {
    PUFF_STRUCT(AnimTrack)
    static void describe(Schema<AnimTrack>& s);
    std::string path;
    std::string property;
    std::string component;
    AnimCurve curve;
};

// At `time` seconds into the clip, once per pass, calls the operation `function` on the
// components of the animator's object that have it. The argument comes from the parameter
// matching the operation's kind (bool and int from intParameter).
struct AnimEventKey {
    PUFF_STRUCT(AnimEventKey)
    static void describe(Schema<AnimEventKey>& s);
    float time = 0;
    std::string function;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
};

struct AnimClip {
    PUFF_STRUCT(AnimClip)
    static void describe(Schema<AnimClip>& s);
    std::string name;
    float length = 0;  // seconds; 0 takes the time of the last key or event
    std::vector<AnimTrack> tracks;
    std::vector<AnimEventKey> events;

    // Length used for playback (never below 1 ms; 1 s for a clip with nothing in it).
    float duration() const;

    // Building clips in code (tools and tests). Keys given as (time, value) are joined by
    // straight lines.
    AnimClip& addCurve(std::string path, std::string property, AnimCurve curve);
    AnimClip& addLinear(std::string path, std::string property, const std::vector<std::pair<float, float>>& keys);
    // "position", "scale" or "euler" with three channels at once.
    AnimClip& addVec3(std::string path, const std::string& property, const std::vector<std::pair<float, Vec3>>& keys);
    AnimClip& addRotation(std::string path, const std::vector<std::pair<float, Quat>>& keys);
    AnimClip& addEvent(float time, std::string function, float floatParameter = 0);
};

// A curve through the keys with straight segments between them.
AnimCurve linearCurve(const std::vector<std::pair<float, float>>& keys);

}  // namespace puff
