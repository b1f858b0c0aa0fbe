/*
 * Lists the clip types' fields for the schema and provides builders that fill a clip in code.
 * Vector and rotation keys are split into one track per component, each going through addLinear()
 * to linearCurve() and then addCurve(), which appends it. Builders return the clip, so calls can
 * be chained.
 */
#include "platform/anim/anim_clip.h"

#include <algorithm>

#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(AnimTrack, void)
PUFF_DEFINE(AnimEventKey, void)
PUFF_DEFINE(AnimClip, void)

void AnimTrack::describe(Schema<AnimTrack>& s) {
    s.field("path", &AnimTrack::path)
        .field("property", &AnimTrack::property)
        .field("component", &AnimTrack::component)
        .field("curve", &AnimTrack::curve);
}

void AnimEventKey::describe(Schema<AnimEventKey>& s) {
    s.field("time", &AnimEventKey::time)
        .field("function", &AnimEventKey::function)
        .field("floatParameter", &AnimEventKey::floatParameter)
        .field("intParameter", &AnimEventKey::intParameter)
        .field("stringParameter", &AnimEventKey::stringParameter);
}

void AnimClip::describe(Schema<AnimClip>& s) {
    s.field("name", &AnimClip::name)
        .field("length", &AnimClip::length)
        .field("tracks", &AnimClip::tracks)
        .field("events", &AnimClip::events);
}

float AnimClip::duration() const {
    float len = length;
    if (len <= 0) {
        for (auto& t : tracks)
            if (!t.curve.keys.empty()) len = std::max(len, t.curve.keys.back().time);
        for (auto& e : events) len = std::max(len, e.time);
        // Also reached when everything sits at time 0, such as a pose with a single key.
        if (len <= 0) len = 1;
    }
    return std::max(len, 1e-3f);
}

AnimCurve linearCurve(const std::vector<std::pair<float, float>>& keys) {
    AnimCurve c;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        CurveKey k{keys[i].first, keys[i].second, 0, 0};
        if (i > 0) {
            // Both ends of a segment get its slope as tangent, which keeps it straight. For keys
            // (0, 0), (2, 10) and (3, 10), the middle one gets 5 coming in and 0 going out. Two
            // keys at the same time get 0 instead of a division by zero.
            float dt = keys[i].first - keys[i - 1].first;
            k.inTangent = dt > 0 ? (keys[i].second - keys[i - 1].second) / dt : 0;
        }
        if (i + 1 < keys.size()) {
            float dt = keys[i + 1].first - keys[i].first;
            k.outTangent = dt > 0 ? (keys[i + 1].second - keys[i].second) / dt : 0;
        }
        c.keys.push_back(k);
    }
    return c;
}

AnimClip& AnimClip::addCurve(std::string path, std::string property, AnimCurve curve) {
    // The empty braces leave component blank, so a track for "enabled" needs it filled in
    // afterwards.
    tracks.push_back({std::move(path), std::move(property), {}, std::move(curve)});
    return *this;
}

AnimClip& AnimClip::addLinear(std::string path, std::string property,
                              const std::vector<std::pair<float, float>>& keys) {
    return addCurve(std::move(path), std::move(property), linearCurve(keys));
}

AnimClip& AnimClip::addVec3(std::string path, const std::string& property,
                            const std::vector<std::pair<float, Vec3>>& keys) {
    static const char* axis[] = {".x", ".y", ".z"};
    for (int c = 0; c < 3; ++c) {
        std::vector<std::pair<float, float>> ch;
        for (auto& k : keys) ch.emplace_back(k.first, k.second[c]);
        // The path is copied, not moved, since the remaining channels still need it.
        addLinear(path, property + axis[c], ch);
    }
    return *this;
}

AnimClip& AnimClip::addRotation(std::string path, const std::vector<std::pair<float, Quat>>& keys) {
    static const char* axis[] = {"rotation.x", "rotation.y", "rotation.z", "rotation.w"};
    // Keep neighbouring keys in one hemisphere so the channels blend along the short arc.
    std::vector<Quat> qs;
    for (auto& k : keys) {
        Quat q = k.second;
        // q and -q are the same rotation, so flipping changes no pose. The comparison uses the
        // previous key as stored, after its own flip, so the chosen sign carries along the whole
        // chain.
        if (!qs.empty() && glm::dot(qs.back(), q) < 0) q = -q;
        qs.push_back(q);
    }
    for (int c = 0; c < 4; ++c) {
        std::vector<std::pair<float, float>> ch;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Quat& q = qs[i];
            // Components are read by name because the index order of a glm quaternion depends on
            // how glm is configured.
            float v = c == 0 ? q.x : c == 1 ? q.y : c == 2 ? q.z : q.w;
            ch.emplace_back(keys[i].first, v);
        }
        addLinear(path, axis[c], ch);
    }
    return *this;
}

// Events are appended in call order, without sorting, and their int and string parameters keep the
// defaults.
AnimClip& AnimClip::addEvent(float time, std::string function, float floatParameter) {
    AnimEventKey e;
    e.time = time;
    e.function = std::move(function);
    e.floatParameter = floatParameter;
    events.push_back(std::move(e));
    return *this;
}

}  // namespace puff
