#include "tools/levelgen/level_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/random.h"
#include "tools/levelgen/json_layout.h"

namespace levelgen {

namespace {

using Json = nlohmann::ordered_json;
// Every draw from the generator is a statement of its own: the order of two draws inside one
// expression is the compiler's choice, and the levels must come out the same from every compiler.
using puff::Rng;

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

// Points on the ground plane (x right, z forward).
struct P {
    double x = 0, z = 0;
    P operator+(P o) const { return {x + o.x, z + o.z}; }
    P operator-(P o) const { return {x - o.x, z - o.z}; }
    P operator*(double s) const { return {x * s, z * s}; }
};
double length(P p) { return std::sqrt(p.x * p.x + p.z * p.z); }
P unit(P p) {
    const double l = length(p);
    return l > 1e-9 ? p * (1 / l) : P{0, 1};
}
P heading(double degrees) { return {std::sin(rad(degrees)), std::cos(rad(degrees))}; }
// Yaw (degrees about +Y) that turns +Z toward `dir`.
double yawOf(P dir) { return deg(std::atan2(dir.x, dir.z)); }
P rightOf(P forward) { return {forward.z, -forward.x}; }
double distToSegment(P p, P a, P b) {
    const P ab = b - a;
    const double l2 = ab.x * ab.x + ab.z * ab.z;
    double t = l2 > 0 ? ((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return length(p - (a + ab * t));
}

// Rounded so that files stay short and do not change with the last bits of the maths.
double r2(double v) { return std::round(v * 100) / 100; }
double r1(double v) { return std::round(v * 10) / 10; }
Json vec3(double x, double y, double z) { return Json::array({r2(x), r2(y), r2(z)}); }
Json at(P p, double y = 0) { return vec3(p.x, y, p.z); }
Json yaw(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return Json::array({0, r1(d), 0});
}
Json refTo(const std::string& id) { return Json{{"ref", id}}; }

// How wide the stop's view is: enemies stand within this bearing of the way ahead, so the
// camera, turned to their middle, shows them all on a portrait screen.
constexpr double kViewBearing = 13;
constexpr double kEnemySpacing = 1.7;
constexpr double kHostageBearing = 11;
constexpr double kHostageClearance = 8;  // degrees between the character and any enemy

struct Stop {
    int point = 0;             // control point index
    P pos, forward;            // where the player stands and faces
    int plan = -1;             // index in LevelPlan::arenas; kWinStop, kStartStop
    std::vector<P> keepClear;  // enemies, targets, the character to spare
};

constexpr int kWinStop = -1;
// Where the ride starts when the first stop is ahead: an arena with nothing to wait for, so the
// press that starts the run moves the player on at once (it clears nothing but this).
constexpr int kStartStop = -2;

struct Route {
    std::vector<P> points;
    std::vector<P> tangents;               // Catmull-Rom, per point
    std::vector<P> samples;                // the curve, about every half metre
    std::vector<std::size_t> pointSample;  // per point, its sample
};

// Turns (degrees) at successive control points for a route shape.
double turnFor(const std::string& shape, int index, double currentHeading, Rng& rng) {
    const double side = index % 2 == 0 ? 1 : -1;
    if (shape == "gentle") return side * rng.range(8, 14);
    if (shape == "zigzag") return side * rng.range(24, 30) * (index == 0 ? 0.5 : 1);
    if (shape == "curvy") {
        double t = rng.range(14, 30);
        if (!rng.chance(0.5)) t = -t;
        if (std::abs(currentHeading + t) > 45) t = -t;  // stay roughly on course
        return t;
    }
    return 0;
}

P bezier(P a, P ao, P bi, P b, double t) {
    const double u = 1 - t;
    return a * (u * u * u) + (a + ao) * (3 * u * u * t) + (b + bi) * (3 * u * t * t) + b * (t * t * t);
}

// Smooth tangents through the route's points and the curve sampled about every half metre;
// pointSample[i] is the sample at control point i.
void curveThrough(Route& r) {
    const std::size_t n = r.points.size();
    r.tangents.clear();
    r.samples.clear();
    r.pointSample.clear();
    for (std::size_t i = 0; i < n; ++i) {
        P t = i == 0       ? r.points[1] - r.points[0]
              : i + 1 == n ? r.points[i] - r.points[i - 1]
                           : (r.points[i + 1] - r.points[i - 1]) * 0.5;
        r.tangents.push_back(t);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const P a = r.points[i], b = r.points[i + 1];
        const P ao = r.tangents[i] * (1.0 / 3), bi = r.tangents[i + 1] * (-1.0 / 3);
        const int steps = std::max(4, static_cast<int>(length(b - a) * 2));
        r.pointSample.push_back(r.samples.size());
        for (int s = 0; s < steps; ++s) r.samples.push_back(bezier(a, ao, bi, b, static_cast<double>(s) / steps));
    }
    r.pointSample.push_back(r.samples.size());
    r.samples.push_back(r.points.back());
}

// A place `metres` along the curve from sample `from` (backwards when negative).
struct Along {
    P pos, dir;
    std::size_t sample = 0;
};
Along walk(const Route& r, std::size_t from, double metres) {
    const auto& s = r.samples;
    std::size_t i = std::min(from, s.size() - 1);
    double left = std::abs(metres);
    const int step = metres < 0 ? -1 : 1;
    while (left > 0) {
        const std::size_t next = static_cast<std::size_t>(static_cast<long>(i) + step);
        if (next >= s.size()) break;
        const double d = length(s[next] - s[i]);
        if (d >= left) {
            const P pos = s[i] + (s[next] - s[i]) * (left / d);
            const P dir = unit(step > 0 ? s[next] - s[i] : s[i] - s[next]);
            return {pos, dir, next};
        }
        left -= d;
        i = next;
    }
    const P dir = i + 1 < s.size() ? unit(s[i + 1] - s[i]) : unit(s[i] - s[i - 1]);
    return {s[i], dir, i};
}

// The relative position (0 to 1, by distance) of a sample along the curve.
double relOf(const Route& r, std::size_t sample) {
    double done = 0, total = 0;
    for (std::size_t i = 1; i < r.samples.size(); ++i) {
        const double d = length(r.samples[i] - r.samples[i - 1]);
        total += d;
        if (i <= sample) done += d;
    }
    return total > 0 ? done / total : 0;
}

Route layRoute(const LevelPlan& plan, Rng& rng, std::vector<Stop>& stops) {
    Route r;
    const int fights = static_cast<int>(plan.arenas.size());
    double h = 0;
    P p{0, 0};
    r.points.push_back(p);
    // A target board is a stop the player rides up to: the first press throws a syringe, and a
    // board at the start would count that throw as its own.
    const bool leadIn = plan.arenas.front().target;
    stops.push_back({0, p, {}, leadIn ? kStartStop : 0, {}});
    if (leadIn) {
        p = p + heading(h) * 16.0;
        r.points.push_back(p);
        stops.push_back({1, p, {}, 0, {}});
    }
    int turnIndex = 0;
    for (int leg = 1; leg <= fights; ++leg) {
        const bool win = leg == fights;
        const double len = plan.ride * (win ? 0.8 : rng.range(0.92, 1.08));
        // Two segments per leg: the bend comes between the stops.
        h += turnFor(plan.route, turnIndex++, h, rng);
        p = p + heading(h) * (len / 2);
        r.points.push_back(p);
        h += turnFor(plan.route, turnIndex++, h, rng) * 0.5;
        p = p + heading(h) * (len / 2);
        r.points.push_back(p);
        stops.push_back({static_cast<int>(r.points.size()) - 1, p, {}, win ? kWinStop : leg, {}});
    }
    curveThrough(r);
    for (Stop& s : stops) s.forward = unit(r.tangents[static_cast<std::size_t>(s.point)]);
    return r;
}

Json controlPoint(const Route& r, std::size_t i) {
    Json f = Json::object();
    const P t = r.tangents[i] * (1.0 / 3);
    if (i > 0) f["handleIn"] = vec3(-t.x, 0, -t.z);
    if (i + 1 < r.points.size()) f["handleOut"] = vec3(t.x, 0, t.z);
    return Json{{"type", "ControlPoint"}, {"fields", f}};
}

Json instance(const std::string& templ, P pos, double yawDeg, const std::string& id = {}) {
    Json o = Json::object();
    o["template"] = templ;
    if (!id.empty()) o["id"] = id;
    o["position"] = at(pos);
    o["rotation"] = yaw(yawDeg);
    return o;
}

// A spot `distance` ahead of the stop at `bearing` degrees to the right.
P ahead(const Stop& s, double distance, double bearing) {
    const P dir = s.forward * std::cos(rad(bearing)) + rightOf(s.forward) * std::sin(rad(bearing));
    return s.pos + dir * distance;
}

struct Crowd {
    Json objects = Json::array();
    Json objectives = Json::array();
    Json onClear = Json::array();  // calls when the arena is cleared (pieces to take away)
    float damage = 0;              // what a steady player loses here
};

// The enemies of one arena at their places (no target, no character to spare yet).
Crowd placeEnemies(const ArenaPlan& a, const std::string& tag, const Stop& stop, const std::vector<std::string>& kinds,
                   double hostageBearing, const EnemyStatsOf& stats, const Pacing& pacing, Rng& rng,
                   std::vector<P>& placedAt) {
    Crowd c;
    std::vector<std::pair<EnemyStats, float>> fight;
    std::vector<P> placed;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        P best{};
        double bestScore = -1;
        for (int tries = 0; tries < 60; ++tries) {
            const double d = rng.range(a.nearest, a.farthest);
            const double b = rng.range(-kViewBearing, kViewBearing);
            if (a.hostage && std::abs(b - hostageBearing) < kHostageClearance) continue;
            const P e = ahead(stop, d, b);
            double gap = 1e9;
            for (const P& q : placed) gap = std::min(gap, length(e - q));
            if (gap >= kEnemySpacing) {
                best = e;
                break;
            }
            if (gap > bestScore) best = e, bestScore = gap;
        }
        placed.push_back(best);
        const std::string id = tag + "e" + std::to_string(i);
        c.objects.push_back(instance(kinds[i], best, yawOf(stop.pos - best), id));
        c.objectives.push_back(refTo(id));
        fight.emplace_back(stats(kinds[i]), static_cast<float>(length(best - stop.pos)));
    }
    c.damage = expectedDamage(fight, pacing);
    placedAt = placed;
    return c;
}

double nearestSample(const Route& r, P p);

Crowd placeArena(const LevelPlan& plan, const Route& route, int arenaIndex, Stop& stop, const EnemyDraw& draw,
                 const EnemyStatsOf& stats, const Pacing& pacing, float budget, Rng& rng) {
    const ArenaPlan& a = plan.arenas[static_cast<std::size_t>(arenaIndex)];
    const std::string tag = "a" + std::to_string(arenaIndex);
    const double hostageSide = rng.chance(0.5) ? 1 : -1;
    const double hostageBearing = hostageSide * kHostageBearing;

    // Draw the enemies until a steady player keeps within the arena's share of the budget;
    // the easiest draw stands when none does.
    Crowd c;
    std::vector<P> enemiesAt;
    constexpr int kDraws = 12;
    for (int attempt = 0; attempt < kDraws; ++attempt) {
        std::vector<std::string> kinds;
        if (!a.kinds.empty()) {
            const int count = a.minEnemies + rng.pick(a.maxEnemies - a.minEnemies + 1);
            for (int i = 0; i < count; ++i)
                kinds.push_back("templates/enemies/" + a.kinds[static_cast<std::size_t>(i) % a.kinds.size()]);
        } else if (a.maxEnemies > 0) {
            kinds = draw(a.difficulty, a.minEnemies, a.maxEnemies, attempt);
        }
        std::vector<P> at;
        Crowd tryThis = placeEnemies(a, tag, stop, kinds, hostageBearing, stats, pacing, rng, at);
        if (attempt == 0 || tryThis.damage < c.damage) {
            c = std::move(tryThis);
            enemiesAt = at;
        }
        if (c.damage <= budget || !a.kinds.empty()) break;
    }
    for (const P& e : enemiesAt) stop.keepClear.push_back(e);
    if (a.target) {
        // Beside the road, on the side the ride keeps away from, facing the stop: the camera
        // shows its face and never rides through it.
        const double along = rng.range(8.5, 10.5);
        const double across = rng.range(3.8, 4.6);
        const P l = stop.pos + stop.forward * along - rightOf(stop.forward) * across;
        const P rt = stop.pos + stop.forward * along + rightOf(stop.forward) * across;
        const P t = nearestSample(route, l) > nearestSample(route, rt) ? l : rt;
        const std::string id = tag + "t";
        c.objects.push_back(instance("templates/level/ShootTarget", t, yawOf(stop.pos - t), id));
        c.objectives.push_back(refTo(id));
        stop.keepClear.push_back(t);
    }
    // Props stand beside the enemies, outside the band they stand in, so they never hide one.
    static const std::map<std::string, std::string> propTemplates{{"balloon", "templates/props/Balloon"},
                                                                  {"tnt", "templates/props/Tnt"},
                                                                  {"shield", "templates/props/ArmorShield"}};
    for (std::size_t i = 0; i < a.props.size(); ++i) {
        const double side = i % 2 == 0 ? -hostageSide : hostageSide;
        const double b = side * (kViewBearing + 6 + 5 * static_cast<double>(i / 2));
        const P p = ahead(stop, rng.range(a.nearest, a.farthest), b);
        c.objects.push_back(
            instance(propTemplates.at(a.props[i]), p, yawOf(stop.pos - p), tag + "p" + std::to_string(i)));
        stop.keepClear.push_back(p);
    }
    if (a.piggy) {
        // Two draws, one statement each: the order of a call's arguments is the compiler's choice.
        const double bearing = -hostageSide * rng.range(4, 8);
        const double distance = rng.range(7, 9);
        const P p = ahead(stop, distance, bearing);
        const std::string id = tag + "piggy";
        c.objects.push_back(instance("templates/props/PiggyBank", p, yawOf(stop.pos - p), id));
        c.objectives.push_back(refTo(id));
        stop.keepClear.push_back(p);
    }
    if (a.geyser && !enemiesAt.empty()) {
        // The trap under the first enemy goes off as the player rides through the gate a few
        // metres before the stop, and may clear the arena before the player gets there.
        const P g = enemiesAt.front();
        const std::string gid = tag + "geyser";
        Json geyser{
            {"name", "Geyser"},
            {"position", at(g)},
            {"components",
             Json::array({Json{{"type", "SphereCollider"},
                               {"fields", Json{{"radius", 1.4}, {"center", vec3(0, 1, 0)}, {"isTrigger", true}}}},
                          Json{{"type", "AddForceOnTriger"},
                               {"id", gid},
                               {"fields", Json{{"force", vec3(0, 9, 0)}, {"KillDamagiable", true}}}}})},
            {"children",
             Json::array(
                 {Json{{"name", "Vent"},
                       {"position", vec3(0, 0.03, 0)},
                       {"components", Json::array({Json{{"type", "MeshRenderer"},
                                                        {"fields", Json{{"mesh", Json{{"shape", "cylinder"},
                                                                                      {"size", vec3(3.2, 0.06, 3.2)},
                                                                                      {"segments", 24}}},
                                                                        {"color", "#6fa8dc"}}}}})}},
                  Json{{"name", "Spray"},
                       {"id", gid + "spray"},
                       {"active", false},
                       {"position", vec3(0, 0.1, 0)},
                       {"components", Json::array({Json{{"type", "ParticleEffect"},
                                                        {"fields", Json{{"looping", false},
                                                                        {"duration", 0.6},
                                                                        {"emissionRate", 120},
                                                                        {"burstCount", 40},
                                                                        {"lifetime", 1.1},
                                                                        {"startSpeed", 8},
                                                                        {"spreadDegrees", 14},
                                                                        {"gravityModifier", 1},
                                                                        {"startSize", 0.3},
                                                                        {"endSize", 0.1},
                                                                        {"startColor", "#cceeffe6"},
                                                                        {"endColor", "#ffffff00"},
                                                                        {"emitRadius", 1.0}}}}})}}})}};
        c.objects.push_back(geyser);
        const P trip = stop.pos - stop.forward * 12;
        Json gate = instance("templates/props/RiderTrigger", trip, yawOf(stop.forward), tag + "trip");
        gate["overrides"] =
            Json{{"CharacterTrigerEnterEvent",
                  Json{{"OnEntered",
                        Json::array({Json{{"target", gid}, {"call", "Add"}},
                                     Json{{"target", gid + "spray"}, {"call", "SetActive"}, {"arg", true}}})}}}};
        c.objects.push_back(gate);
    }
    if (a.split && !enemiesAt.empty()) {
        // A splitter a few metres out in the line of fire: the first syringe through it
        // becomes one aimed at each enemy. It goes with the arena.
        const std::string sid = tag + "split";
        const P at0 = stop.pos + stop.forward * 4.6;
        const double y = 1.45;
        const double baseYaw = yawOf(stop.forward);
        const P start = at0 + stop.forward * 1.1;
        Json dirs = Json::array(), refs = Json::array();
        for (std::size_t i = 0; i < enemiesAt.size(); ++i) {
            const std::string did = sid + "d" + std::to_string(i);
            dirs.push_back(Json{{"name", "Towards" + std::to_string(i)},
                                {"id", did},
                                {"position", vec3(0, 0, 1.1)},
                                {"rotation", yaw(yawOf(enemiesAt[i] - start) - baseYaw)}});
            refs.push_back(refTo(did));
        }
        Json children = Json::array(
            {Json{{"name", "Orb"},
                  {"components",
                   Json::array({Json{
                       {"type", "MeshRenderer"},
                       {"fields",
                        Json{{"mesh", Json{{"shape", "sphere"}, {"size", vec3(0.55, 0.55, 0.55)}, {"segments", 20}}},
                             {"color", "#5fe0ff"}}}}})}},
             Json{{"name", "Halo"},
                  {"rotation", vec3(90, 0, 0)},
                  {"components",
                   Json::array({Json{
                       {"type", "MeshRenderer"},
                       {"fields",
                        Json{{"mesh", Json{{"shape", "cylinder"}, {"size", vec3(1.3, 0.04, 1.3)}, {"segments", 28}}},
                             {"color", "#c8f6ff"}}}}})}},
             Json{{"name", "Start"}, {"id", sid + "start"}, {"position", vec3(0, 0, 1.1)}}});
        for (auto& d : dirs) children.push_back(d);
        c.objects.push_back(Json{
            {"name", "Splitter"},
            {"id", sid},
            {"position", at(at0, y)},
            {"rotation", yaw(baseYaw)},
            {"components",
             Json::array({Json{{"type", "SphereCollider"}, {"fields", Json{{"radius", 1.0}, {"isTrigger", true}}}},
                          Json{{"type", "MultiplerBullet"},
                               {"fields", Json{{"NewFlayDirections", refs}, {"StartPoint", refTo(sid + "start")}}}}})},
            {"children", children}});
        c.onClear.push_back(Json{{"target", sid}, {"call", "SetActive"}, {"arg", false}});
    }
    if (a.crate && !enemiesAt.empty()) {
        // A crate hangs high over the first enemy and drops as the player rides through the
        // gate a few metres before the stop: it knocks out whoever it lands on, and is cleared
        // away a few seconds later.
        const P e = enemiesAt.front();
        const std::string cid = tag + "crate";
        Json crate{
            {"name", "Crate"},
            {"id", cid},
            {"active", false},
            {"layer", "Syringe"},
            {"position", at(e, 7.5)},
            {"rotation", yaw(rng.range(0, 90))},
            {"components",
             Json::array({Json{{"type", "BoxCollider"}, {"fields", Json{{"size", vec3(1.1, 1.1, 1.1)}}}},
                          Json{{"type", "RigidBody"}, {"fields", Json{{"mass", 40}}}},
                          Json{{"type", "DamageCollision"}, {"fields", Json{{"Damage", 100}}}},
                          Json{{"type", "ParticleDestroy"}, {"fields", Json{{"time", 3.5}}}},
                          Json{{"type", "MeshRenderer"},
                               {"fields", Json{{"mesh", Json{{"shape", "box"}, {"size", vec3(1.1, 1.1, 1.1)}}},
                                               {"color", "#b8834f"},
                                               {"shading", "flat"}}}}})},
            {"children",
             Json::array({Json{
                 {"name", "Band"},
                 {"components",
                  Json::array({Json{{"type", "MeshRenderer"},
                                    {"fields", Json{{"mesh", Json{{"shape", "box"}, {"size", vec3(1.16, 0.22, 1.16)}}},
                                                    {"color", "#e2483d"},
                                                    {"shading", "flat"}}}}})}}})}};
        c.objects.push_back(crate);
        const P trip = stop.pos - stop.forward * 12;
        Json gate = instance("templates/props/RiderTrigger", trip, yawOf(stop.forward), tag + "drop");
        gate["overrides"] =
            Json{{"CharacterTrigerEnterEvent",
                  Json{{"OnEntered", Json::array({Json{{"target", cid}, {"call", "SetActive"}, {"arg", true}}})}}}};
        c.objects.push_back(gate);
    }
    if (a.hostage) {
        const P h = ahead(stop, a.farthest + 1.5, hostageBearing);
        Json o = instance("templates/level/Hostage", h, yawOf(stop.pos - h), tag + "h");
        o["overrides"] = Json{{"SaveMeObjective", Json{{"arena", refTo("arena" + std::to_string(arenaIndex))}}}};
        c.objects.push_back(o);
        stop.keepClear.push_back(h);
    }
    return c;
}

Json arenaComponent(const std::string& id, const Json& objectives, const ArenaPlan* a, const std::string& wakes,
                    const Json& onClear = Json::array()) {
    Json f = Json::object();
    f["Objectives"] = objectives;
    Json cleared = Json::array();
    if (!wakes.empty()) cleared.push_back(Json{{"target", wakes}, {"call", "SetActive"}, {"arg", true}});
    for (const Json& call : onClear) cleared.push_back(call);
    if (!cleared.empty()) f["NotDelayed"] = cleared;
    if (a && a->delay > 0) {
        f["IsDelayed"] = true;
        f["Delay"] = a->delay;
    }
    f["EnableInterstitial"] = a ? a->interstitial : false;
    return Json{{"type", "MovingArena"}, {"id", id}, {"fields", f}};
}

// Straight road pieces along the curve: a new piece starts wherever the direction turns.
Json road(const Route& r) {
    Json tiles = Json::array();
    const auto& s = r.samples;
    std::size_t start = 0;
    auto emit = [&](std::size_t from, std::size_t to) {
        const P a = s[from], b = s[to];
        const double len = length(b - a);
        if (len < 0.2) return;
        Json o = instance("templates/level/RoadTile", (a + b) * 0.5, yawOf(b - a));
        o["position"] = at((a + b) * 0.5, 0.02);
        o["scale"] = vec3(1, 1, (len + 0.6) / 4);
        tiles.push_back(o);
    };
    for (std::size_t i = 1; i < s.size(); ++i) {
        const P d0 = unit(s[std::min(start + 1, s.size() - 1)] - s[start]);
        const P d1 = unit(s[i] - s[i - 1]);
        const double turn = std::abs(deg(std::atan2(d0.x * d1.z - d0.z * d1.x, d0.x * d1.x + d0.z * d1.z)));
        if (turn > 4 || length(s[i] - s[start]) > 40) {
            emit(start, i - 1);
            start = i - 1;
        }
    }
    emit(start, s.size() - 1);
    return Json{{"name", "Road"}, {"children", tiles}};
}

struct Bounds {
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    void add(P p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
};

// Other roads of the level (a fork's detour): scenery keeps off them as off the main one.
std::vector<P> gOtherRoads;

double nearestSample(const Route& r, P p) {
    double best = 1e9;
    for (const P& s : r.samples) best = std::min(best, length(p - s));
    for (const P& s : gOtherRoads) best = std::min(best, length(p - s));
    return best;
}

// Nothing of the scenery stands between a stop and what is fought there.
bool blocksAView(P p, const std::vector<Stop>& stops, double margin) {
    for (const Stop& s : stops)
        for (const P& k : s.keepClear)
            if (distToSegment(p, s.pos, k + unit(k - s.pos) * 6) < margin) return true;
    return false;
}

Json scenery(const Route& r, const std::vector<Stop>& stops, const ThemePlan& theme, const Bounds& ground, Rng& rng) {
    Json items = Json::array();
    auto inside = [&](P p, double margin) {
        return p.x > ground.minX + margin && p.x < ground.maxX - margin && p.z > ground.minZ + margin &&
               p.z < ground.maxZ - margin;
    };
    // Beside the road, on both sides, every few metres.
    const auto& s = r.samples;
    double walked = 0;
    double nextNear = 2, nextFar = 4, nextFence = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        walked += length(s[i] - s[i - 1]);
        const P fwd = unit(s[i] - s[i - 1]);
        const P right = rightOf(fwd);
        if (walked >= nextNear) {
            nextNear = walked + rng.range(3.5, 5.5);
            for (double side : {-1.0, 1.0}) {
                if (rng.chance(0.3)) continue;
                const double along = rng.range(-1.5, 1.5);
                const double across = side * rng.range(6.5, 12);
                const P p = s[i] + right * across + fwd * along;
                if (nearestSample(r, p) < 5.5 || blocksAView(p, stops, 3) || !inside(p, 2)) continue;
                const auto& kind = theme.near[static_cast<std::size_t>(rng.pick(static_cast<int>(theme.near.size())))];
                Json o = instance("templates/level/" + kind, p, rng.range(0, 360));
                const double size = rng.range(0.85, 1.25);
                o["scale"] = vec3(size, size, size);
                items.push_back(o);
            }
        }
        if (!theme.far.empty() && walked >= nextFar) {
            nextFar = walked + rng.range(9, 14);
            const double side = rng.chance(0.5) ? 1 : -1;
            const P p = s[i] + right * (side * rng.range(16, 26));
            if (nearestSample(r, p) > 13 && !blocksAView(p, stops, 5) && inside(p, 4)) {
                const auto& kind = theme.far[static_cast<std::size_t>(rng.pick(static_cast<int>(theme.far.size())))];
                items.push_back(instance("templates/level/" + kind, p, yawOf((s[i] - p)) + 180));
            }
        }
        if (theme.fences && walked >= nextFence) {
            nextFence = walked + 4;
            const double side = (static_cast<int>(walked / 40) % 2 == 0) ? -1 : 1;
            const P p = s[i] + right * (side * 4.6);
            if (nearestSample(r, p) > 4.2 && !blocksAView(p, stops, 2.5))
                items.push_back(instance("templates/level/Fence", p, yawOf(fwd) + 90));
        }
    }
    // A few clouds high up.
    if (theme.clouds) {
        const int clouds = 5 + rng.pick(4);
        for (int i = 0; i < clouds; ++i) {
            const P base = s[static_cast<std::size_t>(rng.pick(static_cast<int>(s.size())))];
            const P p = base + P{rng.range(-50, 50), rng.range(10, 60)};
            Json o = instance("templates/level/Cloud", p, rng.range(-20, 20));
            o["position"] = at(p, rng.range(24, 36));
            const double size = rng.range(1.0, 2.2);
            o["scale"] = vec3(size, size * 0.8, size);
            items.push_back(o);
        }
    }
    return Json{{"name", "Scenery"}, {"children", items}};
}

Json skyGradient(const ThemePlan& theme) {
    Json g = Json::array();
    for (auto& [t, colour] : theme.sky) g.push_back(Json::array({t, colour}));
    return g;
}

// The theme as the level's colour scheme: the sky, the house walls and the shared ground and
// road materials, set when the level starts.
Json colourScheme(const ThemePlan& theme) {
    Json data{
        {"CameraGradient", skyGradient(theme)},
        {"BGHouseMat", Json{{"material", "HouseWalls-" + theme.name}, {"color", theme.house}, {"shading", "flat"}}},
        {"MaterialsRuntime", Json::array({Json{{"mat", "Ground"}, {"newColor", theme.ground}},
                                          Json{{"mat", "Road"}, {"newColor", theme.road}}})}};
    return Json{
        {"name", theme.name},
        {"comment", "the colour scheme of the " + theme.name + " levels"},
        {"components",
         Json::array({Json{{"type", "ColorSchemeData"}, {"id", "scheme"}, {"fields", data}},
                      Json{{"type", "ColorSchemeSetter"}, {"fields", Json{{"curentData", refTo("scheme")}}}}})}};
}

// Hints at the first arena until the first press: a marker over its target board, else one
// put on its first enemy when the level starts.
Json tutorialHints(const LevelPlan& plan, const Json& crowds) {
    Json holder{{"name", "Tutorial"}, {"comment", "hints of the first levels, gone at the first press"}};
    const bool target = !plan.arenas.empty() && plan.arenas.front().target;
    Json firstEnemy;
    if (!crowds.empty())
        for (const Json& o : crowds[0]["children"])
            if (o.value("template", "").rfind("templates/enemies/", 0) == 0) {
                firstEnemy = o;
                break;
            }
    if (target || firstEnemy.is_null()) {
        Json board;
        for (const Json& o : crowds[0]["children"])
            if (o.value("template", "") == "templates/level/ShootTarget") board = o;
        Json marker{{"template", "templates/level/TutorialHint"}, {"id", "hintMarker"}};
        Json p = board.is_null() ? Json::array({0, 0, 8}) : board["position"];
        marker["position"] = Json::array({p[0], 3.2, p[2]});
        holder["components"] = Json::array(
            {Json{{"type", "SetTutorialSpecialObject"}, {"fields", Json{{"Object", refTo("hintMarker")}}}}});
        holder["children"] = Json::array({marker});
        return holder;
    }
    holder["components"] = Json::array(
        {Json{
             {"type", "SetTutorialEnemy"},
             {"id", "enemyHint"},
             {"fields", Json{{"Hint", Json{{"asset", "templates/level/TutorialHint"}}}, {"Padding", vec3(0, 2.6, 0)}}}},
         Json{{"type", "TimeDelayedEvent"},
              {"fields",
               Json{{"StartOnPlay", true},
                    {"OnDelayFinish", Json::array({Json{{"target", "enemyHint"},
                                                        {"call", "Set"},
                                                        {"arg", refTo(firstEnemy["id"].get<std::string>())}}})}}}}});
    return holder;
}

}  // namespace

float expectedDamage(const std::vector<std::pair<EnemyStats, float>>& enemies, const Pacing& pacing) {
    struct Foe {
        EnemyStats s;
        float arrives;  // seconds after the stop until it strikes first
    };
    std::vector<Foe> foes;
    for (auto& [s, distance] : enemies)
        foes.push_back({s, std::max(distance - s.reach, 0.0f) / std::max(s.speed, 0.1f)});
    std::stable_sort(foes.begin(), foes.end(), [](const Foe& a, const Foe& b) { return a.arrives < b.arrives; });
    const float period = pacing.throwPeriod / std::clamp(pacing.accuracy, 0.1f, 1.0f);
    float t = pacing.reaction, damage = 0;
    // A strike lands this long after it starts; one cut short by the burst does nothing.
    constexpr float kStrikeLands = 0.8f;
    for (const Foe& f : foes) {
        const float burst = t + static_cast<float>(std::max(f.s.hits, 1) - 1) * period + pacing.killLatency;
        t += static_cast<float>(std::max(f.s.hits, 1)) * period;
        const float exposed = burst - f.arrives - kStrikeLands;
        if (exposed >= 0) damage += f.s.damage * (1 + std::floor(exposed / std::max(f.s.attackDelay, 0.1f)));
    }
    return damage;
}

BuiltLevel buildLevel(const LevelPlan& plan, const ThemePlan& theme, const EnemyDraw& draw, const EnemyStatsOf& stats,
                      const Pacing& pacing) {
    BuiltLevel out;
    Rng rng(plan.seed);
    std::vector<Stop> stops;
    const Route route = layRoute(plan, rng, stops);

    int fights = 0;
    for (const ArenaPlan& a : plan.arenas) fights += a.maxEnemies > 0 ? 1 : 0;
    const float budget = plan.pressure * plan.health / static_cast<float>(std::max(fights, 1));
    Json crowds = Json::array();
    std::vector<Json> objectives(stops.size());
    std::vector<Json> onClear(stops.size(), Json::array());
    for (std::size_t k = 0; k < stops.size(); ++k) {
        Stop& s = stops[k];
        if (s.plan < 0) continue;
        Crowd c = placeArena(plan, route, s.plan, s, draw, stats, pacing, budget, rng);
        out.expectedDamage += c.damage;
        objectives[static_cast<std::size_t>(s.plan)] = c.objectives;
        onClear[static_cast<std::size_t>(s.plan)] = c.onClear;
        // Later arenas wake when the one before is cleared: idle ragdolls far down the road
        // would cost every physics step. The first stop after the start stop is awake from the
        // start, to be seen from there. Crowds are numbered by stop.
        Json crowd{{"name", "Arena" + std::to_string(k)}, {"id", "crowd" + std::to_string(k)}};
        if (c.damage > 0 || plan.arenas[static_cast<std::size_t>(s.plan)].maxEnemies > 0)
            crowd["comment"] = "a steady player loses about " +
                               std::to_string(static_cast<int>(std::lround(c.damage))) + " health here";
        if (k > 0 && stops[k - 1].plan != kStartStop) crowd["active"] = false;
        crowd["children"] = c.objects;
        crowds.push_back(crowd);
    }
    // Speed gates, water with its boat, forks with their detours and junctions.
    gOtherRoads.clear();
    Json pieces = Json::array();
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
        Stop& s = stops[k];
        if (s.plan < 0) continue;
        const ArenaPlan& a = plan.arenas[static_cast<std::size_t>(s.plan)];
        const std::string tag = "a" + std::to_string(s.plan);
        const std::size_t here = route.pointSample[static_cast<std::size_t>(s.point)];
        const std::size_t next = route.pointSample[static_cast<std::size_t>(stops[k + 1].point)];
        if (a.speed > 0) {
            const Along g = walk(route, here, 3);
            Json o = instance("templates/props/SpeedTrigger", g.pos, yawOf(g.dir), tag + "speed");
            o["overrides"] = Json{{"PlayerTriggerSpeedSetter", Json{{"NewSpeed", a.speed}}}};
            pieces.push_back(o);
        }
        if (a.boat) {
            // The boat lies on the road a few metres ahead, across the water to the far shore
            // before the next stop, where it is let go.
            const Along boat = walk(route, here, 3.5);
            const Along exit = walk(route, next, -4);
            Json o = instance("templates/props/Boat", boat.pos, yawOf(boat.dir) + 90, tag + "boat");
            o["position"] = at(boat.pos, 0.06);
            objectives[static_cast<std::size_t>(s.plan)].push_back(refTo(tag + "boat"));
            s.keepClear.push_back(boat.pos);
            pieces.push_back(o);
            pieces.push_back(instance("templates/props/BoatExit", exit.pos, yawOf(exit.dir), tag + "exit"));
            const Along from = walk(route, boat.sample, -2.5);
            const Along to = walk(route, exit.sample, 2.5);
            Json water = Json::array();
            for (std::size_t i = from.sample; i < to.sample;) {
                const Along end = walk(route, i, 6);
                const std::size_t j = std::min(end.sample, to.sample);
                const P pa = route.samples[i], pb = route.samples[j];
                const double len = length(pb - pa);
                if (len < 0.3) break;
                Json w = instance("templates/level/Water", (pa + pb) * 0.5, yawOf(pb - pa));
                w["position"] = at((pa + pb) * 0.5, 0.05);
                w["scale"] = vec3(1, 1, (len + 1.2) / 10);
                water.push_back(w);
                i = j;
            }
            pieces.push_back(Json{{"name", "Water" + std::to_string(s.plan)}, {"children", water}});
        }
        if (a.fork) {
            // Two signs: the left one takes a longer road past a piggy bank, which rejoins the
            // main road at a junction a few metres before the next stop; the right one keeps
            // to the main road.
            const std::string k1 = std::to_string(s.plan);
            const std::string fid = "fork" + k1;
            const P leftSign = ahead(s, 7, -16), rightSign = ahead(s, 7, 16);
            Json ls = instance("templates/props/RoadSignLeft", leftSign, yawOf(s.pos - leftSign), fid + "left");
            ls["overrides"] = Json{{"Board:MeshRenderer", Json{{"color", "#ffcf3f"}}}};
            Json rs = instance("templates/props/RoadSign", rightSign, yawOf(s.pos - rightSign), fid + "right");
            s.keepClear.push_back(leftSign);
            s.keepClear.push_back(rightSign);
            const Along joinAt = walk(route, next, -6);
            const P mid = route.points[static_cast<std::size_t>(s.point) + 1];
            const P midFwd = unit(route.tangents[static_cast<std::size_t>(s.point) + 1]);
            Route detour;
            detour.points = {s.pos, mid - rightOf(midFwd) * 9, joinAt.pos};
            curveThrough(detour);
            gOtherRoads.insert(gOtherRoads.end(), detour.samples.begin(), detour.samples.end());
            Json roadTiles = road(detour);
            roadTiles["name"] = "Detour" + k1 + "Road";
            pieces.push_back(roadTiles);
            // The piggy bank waits ahead of the detour's middle stop.
            Stop coinStop{1, detour.points[1], unit(detour.tangents[1]), -1, {}};
            const P piggyAt = ahead(coinStop, 7, 12);
            Json piggy = instance("templates/props/PiggyBank", piggyAt, yawOf(coinStop.pos - piggyAt), fid + "piggy");
            const std::string rejoin = fid + "rejoin";
            Json junction{
                {"name", "Junction"},
                {"id", fid + "junction"},
                {"position", at(joinAt.pos)},
                {"components", Json::array({Json{{"type", "SetToNeededRoadPoint"},
                                                 {"fields", Json{{"NewRoad", refTo(rejoin)},
                                                                 {"TrayToCalculateSetedPosition", true}}}}})}};
            Json detourPoints = Json::array();
            for (std::size_t i = 0; i < detour.points.size(); ++i) {
                Json comps = Json::array({controlPoint(detour, i)});
                if (i == 1)
                    comps.push_back(arenaComponent(fid + "coins", Json::array({refTo(fid + "piggy")}), nullptr, ""));
                if (i == 2)
                    comps.push_back(arenaComponent(fid + "join", Json::array({refTo(fid + "junction")}), nullptr, ""));
                detourPoints.push_back(Json{
                    {"name", "Point" + std::to_string(i)}, {"position", at(detour.points[i])}, {"components", comps}});
            }
            Json mainArenas = Json::array();
            for (std::size_t m = 0; m < stops.size(); ++m) mainArenas.push_back(refTo("arena" + std::to_string(m)));
            auto roadInfo = [&](const std::string& id, const std::string& path, double rel, const Json& arenas,
                                int start) {
                return Json{{"name", id},
                            {"id", id},
                            {"components", Json::array({Json{{"type", "RoadInformation"},
                                                             {"fields", Json{{"Spline", refTo(path)},
                                                                             {"SplinePosition", r2(rel * 100) / 100},
                                                                             {"OllArena", arenas},
                                                                             {"StartArenaIndex", start}}}}})}};
            };
            const int after = static_cast<int>(k) + 1;  // the stop after the fork, counted on the main road
            // Everything of the fork hangs under one object at the origin, so every place
            // below is a world place.
            Json fork{
                {"name", "Fork" + k1},
                {"id", fid},
                {"components", Json::array({Json{{"type", "ChangeRoad"},
                                                 {"fields", Json{{"Left", refTo(fid + "leftRoad")},
                                                                 {"Right", refTo(fid + "mainRoad")},
                                                                 {"LeftSign", refTo(fid + "left")},
                                                                 {"RightSign", refTo(fid + "right")},
                                                                 {"LookPoint", refTo(fid + "look")}}}}})},
                {"children", Json::array({Json{{"name", "LookPoint"},
                                               {"id", fid + "look"},
                                               {"position", at((leftSign + rightSign) * 0.5, 1.8)}},
                                          ls, rs, piggy, junction,
                                          Json{{"name", "Detour"},
                                               {"id", fid + "path"},
                                               {"components", Json::array({Json{{"type", "RoutePath"}}})},
                                               {"children", detourPoints}},
                                          roadInfo(fid + "leftRoad", fid + "path", 0,
                                                   Json::array({refTo(fid + "coins"), refTo(fid + "join")}), 0),
                                          roadInfo(fid + "mainRoad", "route", relOf(route, here), mainArenas, after),
                                          roadInfo(rejoin, "route", relOf(route, joinAt.sample), mainArenas, after)})}};
            objectives[static_cast<std::size_t>(s.plan)].push_back(refTo(fid));
            pieces.push_back(fork);
        }
    }

    // The finish target stands some metres past the last stop, where the camera shows it whole.
    Stop& last = stops.back();
    const P gate = last.pos + last.forward * 10;
    last.keepClear.push_back(gate);

    Json points = Json::array();
    Json arenaRefs = Json::array();
    for (std::size_t i = 0; i < route.points.size(); ++i) {
        Json comps = Json::array({controlPoint(route, i)});
        for (std::size_t k = 0; k < stops.size(); ++k) {
            if (stops[k].point != static_cast<int>(i)) continue;
            const std::string id = "arena" + std::to_string(k);
            const std::string wakes =
                k + 1 < stops.size() && stops[k + 1].plan >= 0 ? "crowd" + std::to_string(k + 1) : "";
            if (stops[k].plan == kStartStop) comps.push_back(arenaComponent(id, Json::array(), nullptr, ""));
            else if (stops[k].plan < 0) comps.push_back(arenaComponent(id, Json::array({refTo("win")}), nullptr, ""));
            else
                comps.push_back(arenaComponent(id, objectives[static_cast<std::size_t>(stops[k].plan)],
                                               &plan.arenas[static_cast<std::size_t>(stops[k].plan)], wakes,
                                               onClear[static_cast<std::size_t>(stops[k].plan)]));
            arenaRefs.push_back(refTo(id));
        }
        points.push_back(
            Json{{"name", "Point" + std::to_string(i)}, {"position", at(route.points[i])}, {"components", comps}});
    }

    Bounds b;
    for (const P& p : route.samples) b.add(p);
    const double margin = 45;
    Bounds ground{b.minX - margin, b.maxX + margin, b.minZ - 25, b.maxZ + margin + 15};
    const double gw = std::ceil(ground.maxX - ground.minX), gd = std::ceil(ground.maxZ - ground.minZ);
    const P gc{(ground.minX + ground.maxX) / 2, (ground.minZ + ground.maxZ) / 2};

    Json level = Json::object();
    level["name"] = "Level" + std::to_string(plan.level);
    level["comment"] = "Made by tools/levelgen from level " + std::to_string(plan.level) +
                       " of tools/levels.json; change the description and run levelgen again.";
    Json children = Json::array();
    const Json size = vec3(gw, 1, gd);
    children.push_back(
        Json{{"name", "Ground"},
             {"position", at(gc, -0.5)},
             {"components", Json::array({Json{{"type", "BoxCollider"}, {"fields", Json{{"size", size}}}},
                                         Json{{"type", "MeshRenderer"},
                                              {"fields", Json{{"mesh", Json{{"shape", "box"}, {"size", size}}},
                                                              {"material", "Ground"},
                                                              {"color", theme.ground},
                                                              {"shading", "flat"}}}}})}});
    children.push_back(road(route));
    children.push_back(Json{{"name", "Route"},
                            {"id", "route"},
                            {"components", Json::array({Json{{"type", "RoutePath"}}})},
                            {"children", points}});

    Json player = Json::object();
    player["template"] = "templates/level/Player";
    player["id"] = "player";
    player["position"] = at(route.points.front());
    player["rotation"] = yaw(yawOf(stops.front().forward));
    Json overrides = Json::object();
    overrides["PathFollower"] = Json{{"route", refTo("route")}, {"speed", plan.speed}};
    overrides["MovingController"] = Json{{"Objectives", arenaRefs}};
    if (plan.health != 200) overrides["Player"] = Json{{"CurentHealth", plan.health}};
    player["overrides"] = overrides;
    children.push_back(player);

    for (auto& c : crowds) children.push_back(c);
    if (!pieces.empty()) children.push_back(Json{{"name", "RoutePieces"}, {"children", pieces}});
    children.push_back(instance("templates/level/FinishTarget", gate, yawOf(last.forward), "win"));
    if (plan.bar == "finish")
        // The bar shows how near the player has come to the finish target, as the crow flies
        // (on a straight road the same as the ride; it runs after the ride's own driver).
        children.push_back(
            Json{{"name", "ProgressToFinish"},
                 {"position", at(gate)},
                 {"components",
                  Json::array({Json{{"type", "FinishPlace"}, {"fields", Json{{"RefTransform", refTo("player")}}}}})}});
    if (plan.bar == "distance") {
        // The bar driver is full at half the distance it started from; measured to a point as
        // far past the finish as the start is before it, it is full at the finish.
        const P start = route.points.front();
        children.push_back(Json{
            {"name", "ProgressToFinish"},
            {"components",
             Json::array({Json{{"type", "FilbarInGameHelper"}, {"fields", Json{{"FinishPoint", refTo("barPoint")}}}}})},
            {"children", Json::array({Json{
                             {"name", "BarPoint"}, {"id", "barPoint"}, {"position", at(gate + (gate - start), 0)}}})}});
    }
    if (plan.boss)
        children.push_back(Json{
            {"name", "Boss"},
            {"comment", "a boss level: the in-game panel shows the boss banner"},
            {"components", Json::array({Json{{"type", "BossLevelData"}, {"fields", Json{{"IsBossLevel", true}}}}})}});
    children.push_back(scenery(route, stops, theme, ground, rng));
    if (!plan.powerUp.empty()) {
        // The offer screen opens when the level is placed, on this level's stored number
        // (the player's level minus one): for an advertisement, or free.
        const int stored = plan.level - 1;
        const bool free = plan.powerUp == "free";
        Json offer{{"NeededToSetAtLevel", free ? Json::array() : Json::array({stored})},
                   {"FreeLevel", free ? stored : -1},
                   {"Screen", Json{{"asset", "templates/ui/PowerUpOffer"}}}};
        children.push_back(Json{{"name", "PowerUpOffer"},
                                {"components", Json::array({Json{{"type", "PowerUpUIStarted"}, {"fields", offer}}})}});
    }
    children.push_back(colourScheme(theme));
    if (plan.hints) children.push_back(tutorialHints(plan, crowds));
    level["children"] = children;
    out.text = layoutJson(level);
    return out;
}

}  // namespace levelgen
