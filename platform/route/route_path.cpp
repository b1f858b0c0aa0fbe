/*
 * Turns the control points on a transform's children into world-space cubic curves and a table of
 * distances, so that a place on the path can be asked for by its share of the length. The public
 * queries call refresh first, which compares the children with the cached keys and rebuilds on a
 * difference. The private helpers bezier, derivative and locate read the caches as they are and
 * rely on their caller for that. The caches are mutable and written from const methods without a
 * lock, so two threads must not query one path at the same time.
 */
#include "platform/route/route_path.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/route/control_point.h"

namespace puff {

PUFF_DEFINE(ControlPoint, Component)
PUFF_DEFINE(RoutePath, Component)

void ControlPoint::describe(Schema<ControlPoint>& s) {
    s.field("handleIn", &ControlPoint::handleIn).field("handleOut", &ControlPoint::handleOut);
}

// Nothing to describe: the fields of a path are caches derived from its children and its
// transform.
void RoutePath::describe(Schema<RoutePath>&) {}

namespace {
// Gives 65 table entries per segment, t = 0 included. More samples bring the summed chords closer
// to the true length, but make rebuilds and nearestRel slower.
constexpr int kSamplesPerSegment = 64;
}

// Control points are found through the type tables: refresh runs before every query of the path.
bool RoutePath::keysUnchanged() const {
    // Counts the control points met so far and so pairs each with its key. Children without a
    // ControlPoint, or being destroyed, are skipped exactly as in refresh; a different filter here
    // would force a rebuild on every query.
    std::size_t n = 0;
    for (auto* ch : transform().children()) {
        const SceneObject& o = ch->object();
        if (o.destroying()) continue;
        const ControlPoint* cp = o.get<ControlPoint>();
        if (!cp) continue;
        if (n >= keys_.size()) return false;
        const Key& k = keys_[n++];
        if (k.object != &o || k.local != ch->localPosition() || k.in != cp->handleIn || k.out != cp->handleOut)
            return false;
    }
    // Catches points removed from the end, where the remaining ones still match their keys.
    return n == keys_.size();
}

void RoutePath::refresh() const {
    // The common case, nothing changed, is answered without building anything.
    if (built_ && transform().localToWorld() == matrix_ && keysUnchanged()) return;
    std::vector<Key> keys;
    // Runs parallel to keys, so one index serves both. The raw pointer in a key is only compared;
    // access to the object goes through these references.
    std::vector<Ref<SceneObject>> objects;
    for (auto* ch : transform().children()) {
        SceneObject& o = ch->object();
        if (o.destroying()) continue;
        const ControlPoint* cp = o.get<ControlPoint>();
        if (!cp) continue;
        keys.push_back({ch->localPosition(), cp->handleIn, cp->handleOut, &o});
        objects.emplace_back(&o);
    }
    const Mat4& m = transform().localToWorld();
    if (built_ && keys == keys_ && m == matrix_) return;
    keys_ = std::move(keys);
    objects_ = std::move(objects);
    matrix_ = m;
    built_ = true;

    ctrl_.clear();
    table_.clear();
    pointS_.assign(keys_.size(), 0.0);
    length_ = 0;
    auto world = [&](const Vec3& p) { return Vec3(m * Vec4(p, 1)); };
    // With no points this is -1 and with one point 0: the loops below do not run and ctrl_ and
    // table_ stay empty, which the queries test for.
    const int segments = static_cast<int>(keys_.size()) - 1;
    for (int i = 0; i < segments; ++i) {
        const Key& a = keys_[i];
        const Key& b = keys_[i + 1];
        // Handles are offsets, so they are added to their point before the transform. An inner
        // point is stored twice, as the end of one segment and the start of the next, so that
        // segment i begins at ctrl_[i * 4].
        ctrl_.push_back(world(a.local));
        ctrl_.push_back(world(a.local + a.out));
        ctrl_.push_back(world(b.local + b.in));
        ctrl_.push_back(world(b.local));
    }
    double s = 0;
    for (int i = 0; i < segments; ++i) {
        Vec3 prev = bezier(i, 0);
        // Restarting at t = 0 puts two samples at an inner point, with the same distance but
        // different segments, so interpolation in locate does not mix the parameters of two
        // segments.
        table_.push_back({s, i, 0.0f, prev});
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            float t = static_cast<float>(k) / kSamplesPerSegment;
            Vec3 p = bezier(i, t);
            s += glm::length(p - prev);
            table_.push_back({s, i, t, p});
            prev = p;
        }
        pointS_[i + 1] = s;
    }
    length_ = s;
}

Vec3 RoutePath::bezier(int seg, float t) const {
    // Valid only for a segment below ctrl_.size() / 4; there is no range check.
    const Vec3* c = &ctrl_[seg * 4];
    float u = 1 - t;
    return c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t) + c[3] * (t * t * t);
}

Vec3 RoutePath::derivative(int seg, float t) const {
    const Vec3* c = &ctrl_[seg * 4];
    float u = 1 - t;
    return (c[1] - c[0]) * (3 * u * u) + (c[2] - c[1]) * (6 * u * t) + (c[3] - c[2]) * (3 * t * t);
}

void RoutePath::locate(double s, int& segment, float& t) const {
    // Needs a filled table, which callers ensure by returning early when ctrl_ is empty.
    s = std::clamp(s, 0.0, length_);
    // Finds the first sample strictly beyond s. At exactly an inner point's distance both of its
    // samples are passed over, so the result is the start of the following segment.
    auto it = std::upper_bound(table_.begin(), table_.end(), s, [](double v, const Sample& x) { return v < x.s; });
    if (it == table_.end()) {
        segment = table_.back().segment;
        t = 1;
        return;
    }
    if (it == table_.begin()) {
        segment = 0;
        t = 0;
        return;
    }
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    if (a.segment != b.segment) {  // the seam between two segments
        segment = b.segment;
        t = 0;
        return;
    }
    double span = b.s - a.s;
    double f = span > 0 ? (s - a.s) / span : 0;
    segment = a.segment;
    t = static_cast<float>(a.t + (b.t - a.t) * f);
    // The parameter does not run at an even speed inside a sample (zero handles slow it to a
    // stop at the points): a few Newton steps on the distance from the sample put it right.
    for (int iter = 0; iter < 4; ++iter) {
        // The distance is measured as a straight line from the sample, in keeping with the chords
        // that make up the table.
        double err = glm::length(bezier(segment, t) - a.pos) - (s - a.s);
        double speed = glm::length(derivative(segment, t));
        if (std::fabs(err) < 1e-7 || speed < 1e-9) break;
        // The clamp keeps an overshooting step between the two samples; the speed test above
        // prevents a division by zero.
        t = static_cast<float>(std::clamp(t - err / speed, static_cast<double>(a.t), static_cast<double>(b.t)));
    }
}

float RoutePath::length() const {
    refresh();
    return static_cast<float>(length_);
}

Vec3 RoutePath::pointAt(double rel) const {
    refresh();
    // Without points the path's own position stands in; a single point is returned for every rel.
    if (keys_.empty()) return transform().position();
    if (ctrl_.empty()) return Vec3(matrix_ * Vec4(keys_[0].local, 1));
    if (!(rel > 0)) return ctrl_.front();  // also NaN
    if (rel >= 1) return ctrl_.back();
    int seg;
    float t;
    locate(rel * length_, seg, t);
    return bezier(seg, t);
}

Vec3 RoutePath::directionAt(double rel) const {
    refresh();
    if (ctrl_.empty() || !(length_ > 0)) return Vec3(0);
    // Non-finite input is taken as 0, so no NaN reaches the table search.
    rel = std::isfinite(rel) ? std::clamp(rel, 0.0, 1.0) : 0.0;
    int seg;
    float t;
    locate(rel * length_, seg, t);
    Vec3 d = safeNormalize(derivative(seg, t));
    if (d != Vec3(0)) return d;
    // Zero handles stop the curve's parameter at the ends of a straight segment: use its chord.
    d = safeNormalize(ctrl_[seg * 4 + 3] - ctrl_[seg * 4]);
    if (d != Vec3(0)) return d;
    // Reached when the segment's ends coincide as well. The direction is then taken between points
    // 0.001 to either side, cut off at the path's ends: at rel 0 it runs from 0 to 0.001.
    const double eps = 1e-3;
    return safeNormalize(pointAt(std::min(1.0, rel + eps)) - pointAt(std::max(0.0, rel - eps)));
}

float RoutePath::nearestRel(const Vec3& localPoint) const {
    refresh();
    if (table_.size() < 2 || !(length_ > 0)) return 0;
    const Vec3 p = Vec3(matrix_ * Vec4(localPoint, 1));
    // Nearest point on the sampled polyline: exact to well under a centimetre per metre.
    double bestS = 0;
    float best = INFINITY;
    for (std::size_t k = 0; k + 1 < table_.size(); ++k) {
        const Sample& a = table_[k];
        const Sample& b = table_[k + 1];
        Vec3 ab = b.pos - a.pos;
        float len2 = glm::dot(ab, ab);
        // The two samples at an inner point form a chord of zero length; f = 0 avoids dividing by
        // it.
        float f = len2 > 0 ? std::clamp(glm::dot(p - a.pos, ab) / len2, 0.0f, 1.0f) : 0.0f;
        Vec3 q = a.pos + ab * f;
        float d2 = glm::dot(p - q, p - q);
        // The strict comparison keeps the earliest place when several are equally near.
        if (d2 < best) {
            best = d2;
            bestS = a.s + (b.s - a.s) * f;
        }
    }
    return static_cast<float>(std::clamp(bestS / length_, 0.0, 1.0));
}

int RoutePath::pointCount() const {
    refresh();
    return static_cast<int>(keys_.size());
}

SceneObject* RoutePath::pointObject(int index) const {
    refresh();
    return index >= 0 && index < static_cast<int>(objects_.size()) ? objects_[index].get() : nullptr;
}

double RoutePath::pointRel(int index) const {
    refresh();
    if (index < 0 || index >= static_cast<int>(pointS_.size())) return 0;
    if (!(length_ > 0)) return 0;
    // Exactly 1 for the last point, with no rounding from a division. For segments 10 and 30 long,
    // the points lie at 0, 10 / 40 = 0.25 and 1.
    if (index == static_cast<int>(pointS_.size()) - 1) return 1;
    return pointS_[index] / length_;
}

SceneObject* RoutePath::appendPoint(const Vec3& worldPos, const Vec3& handleIn, const Vec3& handleOut,
                                    float autoHandleDistance) {
    Scene* scene = object().scene();
    if (!scene) {
        log::error("route path '" + object().name + "': control points can only be added in a scene");
        return nullptr;
    }
    refresh();
    const Vec3 local = transform().inverseTransformPoint(worldPos);
    Vec3 in = handleIn, out = handleOut;
    if (autoHandleDistance > 0 && in == Vec3(0) && out == Vec3(0) && !keys_.empty()) {
        // With the previous point at the origin, the new one at (10, 0, 0) and a distance of 2, in
        // becomes (-2, 0, 0) and out (2, 0, 0). The previous point's own handles are left alone.
        Vec3 dir = safeNormalize(local - keys_.back().local);
        in = -dir * autoHandleDistance;
        out = dir * autoHandleDistance;
    }
    // The number is the current point count, so a name can occur again after a removal. The cache
    // needs no reset: the next refresh sees the new child.
    SceneObject& o = scene->createObject("Point" + std::to_string(keys_.size()), &transform());
    o.transform().setLocalPosition(local);
    auto& cp = o.add<ControlPoint>();
    cp.handleIn = in;
    cp.handleOut = out;
    return &o;
}

void RoutePath::removePoint(int index) {
    SceneObject* o = pointObject(index);
    if (!o) return;
    // Detaching takes the point out of the children at once, whenever the destruction itself takes
    // effect.
    o->transform().setParent(nullptr, true);
    if (o->scene()) o->scene()->destroy(*o);
    built_ = false;
}

}  // namespace puff
