/*
 * Turns the JSON description of the levels into checked plans and stops at the first thing it does
 * not accept. readPlans parses the file and walks it with one Reader: the themes first, because a
 * level is accepted only when its theme is already in the map, then the levels, which read their
 * own arenas. Small typed helpers copy a key that is present and leave the struct's default for
 * one that is absent; rules that join several fields run after them. A failure travels up as
 * false, while its message waits in the Reader until readPlans hands it out.
 */
#include "tools/levelgen/level_plan.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include "platform/core/json_file.h"

namespace levelgen {

namespace {

using json = nlohmann::json;

// Carries the file name and the first error through one reading. The methods are given the JSON
// path of the value they look at, so a message can point at it, for example
// /levels/3/arenas/0/kinds/1.
struct Reader {
    std::string file;
    std::string error;

    // Keeps the first message and drops later ones, so the report names the place where reading
    // first went wrong. The result is always false, which lets a check report and leave in one
    // return statement.
    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = file + ": at " + (path.empty() ? "/" : path) + ": " + what;
        return false;
    }
    // Refusing unlisted keys turns a misspelt optional key into an error instead of a silent
    // default. A new key therefore has to be added to the caller's list as well as to the code
    // that reads it. "comment" is on the lists but is not read, so it can hold free notes.
    bool keys(const json& o, const std::string& path, const std::set<std::string>& allowed) {
        if (!o.is_object()) return fail(path, "expected an object");
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.count(it.key())) return fail(path + "/" + it.key(), "unknown key \"" + it.key() + "\"");
        return true;
    }
    // An absent key is a success that leaves out untouched: the defaults live in the plan structs.
    // The JSON type is tested before the value is taken, because the library would convert between
    // numbers by itself and make 2 of 2.5.
    template <class T>
    bool get(const json& o, const char* key, const std::string& path, T& out) {
        if (!o.contains(key)) return true;
        const json& v = o[key];
        const std::string p = path + "/" + key;
        // bool has to be tested before the integral branch, since C++ counts it among the integral
        // types.
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) return fail(p, "expected true or false");
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!v.is_string()) return fail(p, "expected a string");
        } else if constexpr (std::is_integral_v<T>) {
            // A number written with a decimal point is a float to the parser, so 3.0 is refused
            // here as well as 3.5.
            if (!v.is_number_integer()) return fail(p, "expected a whole number");
        } else {
            if (!v.is_number()) return fail(p, "expected a number");
        }
        out = v.get<T>();
        return true;
    }
    // Reads a pair such as [10, 14]. Equal ends are allowed, and lo and hi change only when the
    // whole pair is valid.
    bool range(const json& o, const char* key, const std::string& path, float& lo, float& hi) {
        if (!o.contains(key)) return true;
        const json& v = o[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
            v[0].get<float>() > v[1].get<float>())
            return fail(path + "/" + key, "expected [low, high]");
        lo = v[0].get<float>();
        hi = v[1].get<float>();
        return true;
    }
    // Appends to out in file order, so the caller passes a list that is still empty.
    bool names(const json& o, const char* key, const std::string& path, std::vector<std::string>& out) {
        if (!o.contains(key)) return true;
        const json& v = o[key];
        if (!v.is_array()) return fail(path + "/" + key, "expected a list of names");
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string()) return fail(path + "/" + key + "/" + std::to_string(i), "expected a name");
            out.push_back(v[i].get<std::string>());
        }
        return true;
    }

    // Fills everything but the theme's name, which is its key in the JSON and is set by readPlans.
    bool theme(const json& t, const std::string& path, ThemePlan& out) {
        if (!keys(t, path, {"ground", "road", "house", "sky", "near", "far", "fences", "clouds", "comment"}))
            return false;
        if (!get(t, "ground", path, out.ground) || !get(t, "road", path, out.road) ||
            !get(t, "house", path, out.house) || !names(t, "near", path, out.near) || !names(t, "far", path, out.far) ||
            !get(t, "fences", path, out.fences) || !get(t, "clouds", path, out.clouds))
            return false;
        // These have no default in ThemePlan, so an empty string here means the key was left out
        // or left blank.
        if (out.ground.empty() || out.road.empty()) return fail(path, "a theme needs \"ground\" and \"road\" colours");
        if (out.near.empty()) return fail(path + "/near", "a theme needs scenery beside the road");
        // The sky may be left out, but one that is given needs two keys or more to form a
        // gradient. They are kept in the order written.
        if (t.contains("sky")) {
            const json& s = t["sky"];
            if (!s.is_array() || s.size() < 2) return fail(path + "/sky", "expected at least two [time, colour] keys");
            for (std::size_t i = 0; i < s.size(); ++i) {
                const json& k = s[i];
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string())
                    return fail(path + "/sky/" + std::to_string(i), "expected [time, \"#rrggbb\"]");
                out.sky.emplace_back(k[0].get<float>(), k[1].get<std::string>());
            }
        }
        return true;
    }

    // Reads the fields first and then checks how they combine. The order of the checks matters:
    // the enemy count has to be final before the rules that compare it with the other pieces.
    bool arena(const json& a, const std::string& path, ArenaPlan& out) {
        if (!keys(a, path,
                  {"difficulty", "enemies", "kinds", "target", "hostage", "distance", "delay", "ad", "props", "piggy",
                   "geyser", "speed", "boat", "fork", "split", "crate", "comment"}))
            return false;
        // Both start at 0, so an arena without "enemies" has none until its named kinds are
        // counted further down.
        float lo = 0, hi = 0;
        if (!get(a, "difficulty", path, out.difficulty) || !names(a, "kinds", path, out.kinds) ||
            !get(a, "target", path, out.target) || !get(a, "hostage", path, out.hostage) ||
            !range(a, "distance", path, out.nearest, out.farthest) || !get(a, "delay", path, out.delay) ||
            !get(a, "ad", path, out.interstitial) || !range(a, "enemies", path, lo, hi) ||
            !names(a, "props", path, out.props) || !get(a, "piggy", path, out.piggy) ||
            !get(a, "geyser", path, out.geyser) || !get(a, "speed", path, out.speed) ||
            !get(a, "boat", path, out.boat) || !get(a, "fork", path, out.fork) || !get(a, "split", path, out.split) ||
            !get(a, "crate", path, out.crate))
            return false;
        static const std::set<std::string> propKinds{"balloon", "tnt", "shield"};
        for (std::size_t i = 0; i < out.props.size(); ++i)
            if (!propKinds.count(out.props[i]))
                return fail(path + "/props/" + std::to_string(i), "expected balloon, tnt or shield");
        if (out.speed < 0) return fail(path + "/speed", "expected a positive riding speed");
        // The range was read as floats, and the casts drop any fraction: [2, 4] becomes 2 to 4.
        out.minEnemies = static_cast<int>(lo);
        out.maxEnemies = static_cast<int>(hi);
        if (out.minEnemies < 0 || out.maxEnemies > 8) return fail(path + "/enemies", "between 0 and 8 enemies");
        // Without an explicit count there is one enemy for each named kind: three names give a
        // minimum and maximum of 3. This has to come before the tests below, or an arena that only
        // lists kinds would be refused as empty.
        if (!a.contains("enemies") && !out.kinds.empty())
            out.minEnemies = out.maxEnemies = static_cast<int>(out.kinds.size());
        // Inside this test at least one of boat and fork is true, so their being equal means that
        // both were asked for.
        if ((out.boat || out.fork) && (out.maxEnemies > 0 || out.target || out.piggy || out.boat == out.fork))
            return fail(path, "a boat or a fork stands alone at its stop");
        if (out.maxEnemies == 0 && !out.target && !out.piggy && !out.boat && !out.fork)
            return fail(path, "an arena needs enemies or a target (or a piggy bank, a boat or a fork)");
        if (out.geyser && out.maxEnemies == 0) return fail(path + "/geyser", "a geyser stands under an enemy");
        if (out.crate && (out.maxEnemies == 0 || out.geyser))
            return fail(path + "/crate", "a crate hangs over an enemy that no geyser stands under");
        if (out.split && out.maxEnemies < 2) return fail(path + "/split", "a splitter needs two enemies or more");
        if (out.hostage && out.maxEnemies == 0)
            return fail(path + "/hostage", "a character to spare stands among enemies");
        // Tests the near end only; range has already made sure that the far end is not below it.
        if (out.nearest < 5) return fail(path + "/distance", "enemies stand at least 5 m ahead");
        return true;
    }

    // Expects plans.themes to be complete, and out to be a fresh LevelPlan whose defaults stand in
    // for absent keys.
    bool level(const json& l, const std::string& path, const Plans& plans, LevelPlan& out) {
        if (!keys(l, path,
                  {"level", "handmade", "seed", "theme", "route", "ride", "speed", "health", "pressure", "arenas",
                   "powerUp", "hints", "boss", "bar", "comment"}))
            return false;
        if (!l.contains("level")) return fail(path, "a level needs its \"level\" number");
        if (!get(l, "level", path, out.level) || !get(l, "handmade", path, out.handmade) ||
            !get(l, "seed", path, out.seed) || !get(l, "theme", path, out.theme) || !get(l, "route", path, out.route) ||
            !get(l, "ride", path, out.ride) || !get(l, "speed", path, out.speed) ||
            !get(l, "health", path, out.health) || !get(l, "pressure", path, out.pressure) ||
            !get(l, "powerUp", path, out.powerUp) || !get(l, "hints", path, out.hints) ||
            !get(l, "boss", path, out.boss) || !get(l, "bar", path, out.bar))
            return false;
        if (!out.bar.empty() && out.bar != "distance" && out.bar != "finish")
            return fail(path + "/bar", "expected \"distance\" or \"finish\"");
        if (!out.powerUp.empty() && out.powerUp != "ads" && out.powerUp != "free")
            return fail(path + "/powerUp", "expected \"ads\" or \"free\"");
        if (out.level < 1) return fail(path + "/level", "levels count from 1");
        // A seed of 0 means none was given. Deriving it from the level number gives each level its
        // own draw that repeats from run to run: level 2 gets 15838.
        if (out.seed == 0) out.seed = 7919u * static_cast<unsigned>(out.level);
        // A hand-made level stops here, so it needs no theme or arenas; the types and limits
        // checked above still apply to it.
        if (out.handmade) return true;
        if (!plans.themes.count(out.theme)) return fail(path + "/theme", "no theme \"" + out.theme + "\"");
        static const std::set<std::string> shapes{"straight", "gentle", "curvy", "zigzag"};
        if (!shapes.count(out.route)) return fail(path + "/route", "expected straight, gentle, curvy or zigzag");
        if (out.ride < 20) return fail(path + "/ride", "at least 20 m between stops, so arenas do not overlap");
        if (out.speed <= 0) return fail(path + "/speed", "expected a positive speed");
        if (out.health <= 0) return fail(path + "/health", "expected positive health");
        // Asks whether the key is present instead of testing the value alone, because the default
        // of -1 would fail the same limits.
        if (l.contains("pressure") && (out.pressure <= 0 || out.pressure > 1))
            return fail(path + "/pressure", "expected a share of the health above 0, at most 1");
        // Still negative means not given. The share rises in a straight line and stays level after
        // 30: level 1 gets 0.05, level 15 gets 0.05 + 0.45 * 14 / 29, about 0.27, and level 30 or
        // 40 gets 0.5.
        if (out.pressure < 0) out.pressure = 0.05f + 0.45f * static_cast<float>(std::min(out.level, 30) - 1) / 29.0f;
        if (!l.contains("arenas") || !l["arenas"].is_array() || l["arenas"].empty())
            return fail(path + "/arenas", "expected a list of at least one arena");
        for (std::size_t i = 0; i < l["arenas"].size(); ++i) {
            ArenaPlan a;
            if (!arena(l["arenas"][i], path + "/arenas/" + std::to_string(i), a)) return false;
            out.arenas.push_back(a);
        }
        return true;
    }
};

}  // namespace

// Builds into a local Plans and moves it to out at the end, so a failed reading leaves the
// caller's plans as they were.
bool readPlans(const std::string& file, Plans& out, std::string& error) {
    Reader r{file, {}};
    json j;
    if (!puff::readJsonFile(file, j, error)) return false;
    Plans plans;
    bool ok = r.keys(j, "", {"themes", "levels", "comment"});
    if (ok && (!j.contains("themes") || !j["themes"].is_object()))
        ok = r.fail("/themes", "expected an object of themes");
    // The loop conditions test ok, so the first bad theme ends the loop and the later stages are
    // skipped.
    if (ok)
        for (auto it = j["themes"].begin(); ok && it != j["themes"].end(); ++it) {
            plans.themes[it.key()].name = it.key();
            ok = r.theme(it.value(), "/themes/" + it.key(), plans.themes[it.key()]);
        }
    if (ok && (!j.contains("levels") || !j["levels"].is_array())) ok = r.fail("/levels", "expected a list of levels");
    std::set<int> seen;
    for (std::size_t i = 0; ok && i < j["levels"].size(); ++i) {
        LevelPlan l;
        const std::string path = "/levels/" + std::to_string(i);
        ok = r.level(j["levels"][i], path, plans, l);
        // Hand-made levels are counted too, so a number can belong to one entry only.
        if (ok && !seen.insert(l.level).second)
            ok = r.fail(path + "/level", "level " + std::to_string(l.level) + " is described twice");
        if (ok) plans.levels.push_back(std::move(l));
    }
    if (!ok) {
        error = r.error;
        return false;
    }
    out = std::move(plans);
    return true;
}

}  // namespace levelgen
