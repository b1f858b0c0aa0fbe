/*
 * Turns clip tracks into object values in two stages. Binding resolves each track once to an entry
 * in bindings_, which tracks and clips driving the same value share; mixing then samples curves
 * into those entries. A frame runs begin(), then add() per weighted clip, then apply(). The first
 * add() to touch a binding reads its current value as the base, later ones add to the weighted
 * sum, and apply() fills the missing weight from the base and writes the result. touched_ and
 * clipTracks_ hold indices into bindings_, so reset() clears them all together.
 */
#include "platform/anim/pose_mixer.h"

#include <charconv>

#include "platform/core/log.h"

namespace puff {

// Walks down one name at a time without backtracking: the first child with a matching name is
// taken even if the rest of the path exists only below a later sibling of that name. Empty parts
// are skipped, so "a//b" finds the same object as "a/b". Children being destroyed are passed over,
// which lets a live one of the same name be found.
SceneObject* findByPath(SceneObject& root, std::string_view path) {
    SceneObject* cur = &root;
    while (!path.empty() && cur) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        SceneObject* next = nullptr;
        for (auto* ch : cur->transform().children())
            if (ch->object().name == part && !ch->object().destroying()) {
                next = &ch->object();
                break;
            }
        cur = next;
    }
    return cur;
}

namespace {

// The -1 for an empty, longer or unknown suffix is more than an error: bindTrack relies on it to
// tell a channel letter from a dotted name such as "foo.bar".
int channelOf(std::string_view suffix) {
    if (suffix.size() != 1) return -1;
    switch (suffix[0]) {
        case 'x':
        case 'r': return 0;
        case 'y':
        case 'g': return 1;
        case 'z':
        case 'b': return 2;
        case 'w':
        case 'a': return 3;
        default: return -1;
    }
}

}  // namespace

void PoseMixer::reset() {
    bindings_.clear();
    clipTracks_.clear();
    clipBound_.clear();
    touched_.clear();
}

// Only the flags of last frame's bindings need clearing. Without this call the next add() would
// skip reading the base and keep summing onto the old frame.
void PoseMixer::begin() {
    for (int i : touched_) bindings_[i].touched = false;
    touched_.clear();
}

// Must pass before a binding is read or written: the raw shapes and property pointers are valid
// only while the component lives, and readBase() and write() dereference the object unchecked.
bool PoseMixer::alive(const Binding& b) const {
    SceneObject* o = b.object.get();
    if (!o || o->destroying()) return false;
    switch (b.kind) {
        case Kind::BlendShape:
        case Kind::Enabled:
        case Kind::Property: return b.component.alive();
        default: return true;
    }
}

PoseMixer::TrackRef PoseMixer::bindTrack(const AnimTrack& track, SceneObject& root) {
    TrackRef ref;
    SceneObject* target = findByPath(root, track.path);
    if (!target) {
        log::debug("animation track '" + track.path + "' " + track.property + ": no object at that path below '" +
                   root.name + "'");
        return ref;
    }
    std::string_view prop = track.property;
    std::string_view head = prop, suffix;
    // Splits at the last dot: "position.x" gives head "position" and suffix "x". Without a dot the
    // suffix stays empty, which the transform kinds reject as an unknown channel.
    if (auto dot = prop.rfind('.'); dot != std::string_view::npos) {
        head = prop.substr(0, dot);
        suffix = prop.substr(dot + 1);
    }

    Binding b;
    b.object = Ref<SceneObject>(target);
    int channel = 0;
    if (head == "position" || head == "scale" || head == "euler" || head == "rotation") {
        channel = channelOf(suffix);
        b.kind = head == "position" ? Kind::Position
                 : head == "scale"  ? Kind::Scale
                 : head == "euler"  ? Kind::Euler
                                    : Kind::Rotation;
        // Rotation keys raw quaternion parts and so has four channels; "position.w" gives channel
        // 3 and is refused.
        b.channels = b.kind == Kind::Rotation ? 4 : 3;
        if (channel < 0 || channel >= b.channels) {
            log::warn("animation track '" + track.property + "': unknown channel");
            return ref;
        }
    } else if (head == "blendShape") {
        int index = -1;
        auto res = std::from_chars(suffix.data(), suffix.data() + suffix.size(), index);
        BlendShapeTarget* shapes = target->get<BlendShapeTarget>();
        if (res.ec != std::errc() || index < 0 || !shapes) {
            log::debug("animation track '" + track.property + "': no blend shape target on '" + target->name + "'");
            return ref;
        }
        b.kind = Kind::BlendShape;
        b.index = index;
        b.shapes = shapes;
        b.component = Ref<Component>(dynamic_cast<Component*>(shapes));
        if (!b.component) return ref;
    } else if (prop == "active") {
        b.kind = Kind::Active;
    } else if (prop == "enabled") {
        Component* comp = nullptr;
        for (auto& c : target->components())
            if (c->typeInfo().name == track.component) {
                comp = c.get();
                break;
            }
        if (!comp) {
            log::debug("animation track 'enabled': no component '" + track.component + "' on '" + target->name + "'");
            return ref;
        }
        b.kind = Kind::Enabled;
        b.component = Ref<Component>(comp);
    } else {
        // A named value; "color.a" is channel 3 of "color", "alpha" channel 0 of "alpha".
        std::string_view name = prop;
        int ch = channelOf(suffix);
        if (ch >= 0) name = head;
        else ch = 0;
        // The first component that has the named value with enough channels wins: "color.a" needs
        // channel 3, so a component whose "color" has three channels is passed over.
        for (auto& c : target->components()) {
            if (!track.component.empty() && c->typeInfo().name != track.component) continue;
            auto* ap = componentAs<AnimatedProperty>(c.get());
            if (!ap) continue;
            int n = ap->animatedChannels(name);
            if (n <= 0 || ch >= n) continue;
            b.kind = Kind::Property;
            b.component = Ref<Component>(c.get());
            b.property = ap;
            b.name = std::string(name);
            b.channels = std::min(n, 4);
            channel = ch;
            break;
        }
        if (!b.property) {
            log::debug("animation track '" + track.property + "': nothing on '" + target->name + "' animates it");
            return ref;
        }
    }

    // Tracks for "position.x" and "position.y" of one object must end in the same binding,
    // differing only in the channel of their TrackRef, so that they are sampled and written as one
    // vector. Fields a kind doesn't use keep their defaults and compare equal.
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& o = bindings_[i];
        if (o.kind == b.kind && o.object == b.object && o.component == b.component && o.index == b.index &&
            o.name == b.name) {
            return {static_cast<int>(i), channel};
        }
    }
    bindings_.push_back(std::move(b));
    return {static_cast<int>(bindings_.size() - 1), channel};
}

void PoseMixer::bindClip(int clipIndex, const AnimClip& clip, SceneObject& root) {
    if (clipIndex >= static_cast<int>(clipTracks_.size())) {
        clipTracks_.resize(clipIndex + 1);
        clipBound_.resize(clipIndex + 1, 0);
    }
    auto& refs = clipTracks_[clipIndex];
    // One entry is pushed per track, failed ones included (binding -1), because add() pairs
    // refs[i] with clip.tracks[i]. The clip then counts as bound, so failed tracks are not tried
    // again until reset().
    refs.clear();
    for (auto& t : clip.tracks) refs.push_back(bindTrack(t, root));
    clipBound_[clipIndex] = 1;
}

void PoseMixer::readBase(Binding& b) {
    SceneObject& o = *b.object.get();
    const Transform& t = o.transform();
    switch (b.kind) {
        case Kind::Position: {
            Vec3 p = t.localPosition();
            b.base[0] = p.x, b.base[1] = p.y, b.base[2] = p.z;
            break;
        }
        case Kind::Scale: {
            Vec3 s = t.localScale();
            b.base[0] = s.x, b.base[1] = s.y, b.base[2] = s.z;
            break;
        }
        case Kind::Euler: {
            Vec3 e = toEulerDeg(t.localRotation());
            b.base[0] = e.x, b.base[1] = e.y, b.base[2] = e.z;
            break;
        }
        case Kind::Rotation: {
            Quat q = t.localRotation();
            b.base[0] = q.x, b.base[1] = q.y, b.base[2] = q.z, b.base[3] = q.w;
            break;
        }
        case Kind::BlendShape: b.base[0] = b.shapes->blendShapeWeight(b.index); break;
        case Kind::Active: b.base[0] = o.activeSelf() ? 1.0f : 0.0f; break;
        case Kind::Enabled: b.base[0] = b.component->enabled() ? 1.0f : 0.0f; break;
        case Kind::Property: b.property->readAnimated(b.name, b.base); break;
    }
}

// The clip index is the key to the cached bindings: using it for another clip or root requires a
// reset() first. A clip is bound only when it first has a positive weight.
void PoseMixer::add(int clipIndex, const AnimClip& clip, SceneObject& root, float time, float weight) {
    if (clipIndex < 0 || weight <= 0) return;
    if (clipIndex >= static_cast<int>(clipBound_.size()) || !clipBound_[clipIndex]) bindClip(clipIndex, clip, root);
    const auto& refs = clipTracks_[clipIndex];
    const long serial = ++sampleSerial_;
    inSample_.clear();
    for (std::size_t i = 0; i < refs.size() && i < clip.tracks.size(); ++i) {
        const TrackRef& r = refs[i];
        if (r.binding < 0) continue;
        Binding& b = bindings_[r.binding];
        // The serial marks the bindings already started in this call, so the sample is prepared
        // once however many tracks feed it.
        if (b.sampleMark != serial) {
            if (!alive(b)) continue;
            if (!b.touched) {
                readBase(b);
                for (int c = 0; c < 4; ++c) b.acc[c] = 0;
                b.weight = 0;
                b.touched = true;
                touched_.push_back(r.binding);
            }
            // Channels without a track keep the base: with base (1, 2, 3) and only y keyed at 5,
            // the sample is (1, 5, 3).
            for (int c = 0; c < 4; ++c) b.sample[c] = b.base[c];
            b.sampleMark = serial;
            inSample_.push_back(r.binding);
        }
        b.sample[r.channel] = clip.tracks[i].curve.evaluate(time);
    }
    // The weight is added once per binding, after all its tracks are in. Adding it per track would
    // count a position keyed on x, y and z at weight 0.5 as 1.5.
    for (int bi : inSample_) {
        Binding& b = bindings_[bi];
        // q and -q are the same rotation, but summing them cancels out. Flipping each sample to
        // the base's side keeps the weighted sum meaningful.
        if (b.kind == Kind::Rotation) {
            float d =
                b.sample[0] * b.base[0] + b.sample[1] * b.base[1] + b.sample[2] * b.base[2] + b.sample[3] * b.base[3];
            if (d < 0)
                for (int c = 0; c < 4; ++c) b.sample[c] = -b.sample[c];
        }
        for (int c = 0; c < b.channels; ++c) b.acc[c] += weight * b.sample[c];
        b.weight += weight;
    }
}

void PoseMixer::write(Binding& b, const float* v) {
    SceneObject& o = *b.object.get();
    Transform& t = o.transform();
    switch (b.kind) {
        case Kind::Position: t.setLocalPosition({v[0], v[1], v[2]}); break;
        case Kind::Scale: t.setLocalScale({v[0], v[1], v[2]}); break;
        case Kind::Euler: t.setLocalRotation(fromEulerDeg({v[0], v[1], v[2]})); break;
        case Kind::Rotation: {
            // The quaternion constructor takes w first, while the channels store it last. The
            // mixed sum is not of unit length and is normalised here; a sum near zero has no
            // direction, so the rotation is left as it is.
            Quat q(v[3], v[0], v[1], v[2]);
            float len = glm::length(q);
            if (len > 1e-6f) t.setLocalRotation(q / len);
            break;
        }
        case Kind::BlendShape: b.shapes->setBlendShapeWeight(b.index, v[0]); break;
        case Kind::Active: {
            // On and off mix as 1 and 0 and switch at one half: an "on" clip at weight 0.5 over an
            // inactive object gives 0.5 and turns it on. The setter runs only on a real change.
            bool on = v[0] >= 0.5f;
            if (o.activeSelf() != on) o.setActive(on);
            break;
        }
        case Kind::Enabled: {
            bool on = v[0] >= 0.5f;
            if (b.component->enabled() != on) b.component->setEnabled(on);
            break;
        }
        case Kind::Property: b.property->writeAnimated(b.name, v); break;
    }
}

void PoseMixer::apply() {
    // Writing can run enable and disable steps elsewhere; work from a copy of the list (taken
    // out of applying_ while it runs, so a nested apply makes its own).
    std::vector<int> list = std::move(applying_);
    list.assign(touched_.begin(), touched_.end());
    for (int bi : list) {
        Binding& b = bindings_[bi];
        // Checked again because a target may have gone since add(), possibly through an earlier
        // write in this loop.
        if (!alive(b)) continue;
        float v[4];
        // The base takes the weight no clip used: base 10 with one clip at 20 and weight 0.25
        // gives 5 + 0.75 * 10 = 12.5. The clamp keeps a sum slightly above 1 from subtracting the
        // base.
        float rest = 1 - b.weight;
        if (rest < 0) rest = 0;
        for (int c = 0; c < 4; ++c) v[c] = c < b.channels ? b.acc[c] + rest * b.base[c] : b.base[c];
        write(b, v);
    }
    list.clear();
    applying_ = std::move(list);
}

}  // namespace puff
