/*
 * Rebuilds a route in a level file so that it runs through the platforms, and gives the route's
 * controller its list of arenas. build parses the text and indexes the tree into nodes with world
 * matrices, components and id maps; run then works for a builder component, appending control
 * points in the route's own space and storing the arena list. The index holds raw pointers into
 * the JSON, so it has to be made again once the points have changed. The edited tree comes back as
 * laid-out text, with a readable list of the changes.
 */
#include "tools/pathbuild/path_build.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "game/props/PathBuilding.h"
#include "platform/core/math.h"
#include "tools/levelgen/json_layout.h"

namespace pathbuild {

namespace {

using Json = nlohmann::ordered_json;

// One object of the level. json points into Builder::root and is valid only while the arrays
// around the object do not grow or shrink; world maps the object's own space to the level's.
struct Node {
    Json* json = nullptr;
    std::string path;  // JSON pointer of the object
    puff::Mat4 world{1};
};

// One entry of an object's "components" list, with the node it sits on. Its path is a JSON
// pointer, so the entry can be found again after the tree has changed.
struct Component {
    Json* json = nullptr;
    Node* owner = nullptr;
    std::string path;
};

std::string format(const puff::Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

// Keeps four decimals in the written file, so 1.23456 is stored as 1.2346.
double round4(double v) { return std::round(v * 10000) / 10000; }

// Holds the document and everything derived from it. root owns the JSON, nodes owns the Node
// objects, and the two maps and the components only point into them.
struct Builder {
    std::string file;
    Json root;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<Component> components;
    std::map<std::string, Node*> objectIds;
    std::map<std::string, Component*> componentIds;
    std::string error;
    std::vector<std::string> changes;

    // Keeps the first message only; the false it returns is passed straight up by the callers.
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = file + ": at " + (where.empty() ? "/" : where) + ": " + what;
        return false;
    }

    // Anything but an array of three numbers gives the fallback, so a missing position reads as 0
    // and a missing scale as 1.
    static puff::Vec3 vec(const Json& j, const puff::Vec3& fallback) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            return fallback;
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }

    // Walks the tree depth first, a parent before its children, because a child's world matrix is
    // built on its parent's. When an id occurs twice, the object visited last keeps it.
    void index(Json& o, const std::string& path, const puff::Mat4& parent) {
        auto node = std::make_unique<Node>();
        node->json = &o;
        node->path = path;
        const puff::Vec3 p = vec(o.value("position", Json()), puff::Vec3(0));
        const puff::Vec3 e = vec(o.value("rotation", Json()), puff::Vec3(0));
        const puff::Vec3 s = vec(o.value("scale", Json()), puff::Vec3(1));
        // Applied to a point from right to left: scale, then rotation, then translation, then the
        // parent. With no rotation, a child at x = 3 under a parent at x = 10 with scale 2 lands
        // at x = 16.
        node->world = parent * glm::translate(puff::Mat4(1), p) * glm::mat4_cast(puff::fromEulerDeg(e)) *
                      glm::scale(puff::Mat4(1), s);
        // The Node is allocated on its own, so this pointer stays good when the vector of nodes
        // grows; components and objectIds rely on that.
        Node* n = node.get();
        nodes.push_back(std::move(node));
        if (o.contains("id") && o["id"].is_string()) objectIds[o["id"].get<std::string>()] = n;
        if (o.contains("components") && o["components"].is_array())
            for (std::size_t i = 0; i < o["components"].size(); ++i) {
                Json& c = o["components"][i];
                components.push_back({&c, n, path + "/components/" + std::to_string(i)});
            }
        if (o.contains("children") && o["children"].is_array())
            for (std::size_t i = 0; i < o["children"].size(); ++i)
                index(o["children"][i], path + "/children/" + std::to_string(i), n->world);
    }

    // A separate pass after index, because the map stores addresses of elements in components, and
    // those may move while the vector is still growing.
    void indexComponents() {
        for (Component& c : components)
            if (c.json->contains("id") && (*c.json)["id"].is_string())
                componentIds[(*c.json)["id"].get<std::string>()] = &c;
    }

    // Creates an empty object when the fields are missing or of another kind, so callers can read
    // and write through the result without testing it. This may add a key to the document.
    static Json& fields(Json& component) {
        if (!component.contains("fields") || !component["fields"].is_object()) component["fields"] = Json::object();
        return component["fields"];
    }

    // The object a {"ref": id} names (an object id, or the object of a component id).
    Node* object(const Json& ref, const std::string& where) {
        if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_string()) {
            fail(where, "expected {\"ref\": \"id\"}");
            return nullptr;
        }
        const std::string id = ref["ref"].get<std::string>();
        // Object ids are tried first, so they win over a component with the same id.
        if (auto it = objectIds.find(id); it != objectIds.end()) return it->second;
        if (auto it = componentIds.find(id); it != componentIds.end()) return it->second->owner;
        fail(where, "dangling reference \"" + id + "\": no object or component of this file has that id");
        return nullptr;
    }

    // Returns the first component of that type on the object, or null when the document lists none
    // there.
    Component* componentOf(Node& n, const std::string& type) {
        for (Component& c : components)
            if (c.owner == &n && c.json->value("type", "") == type) return &c;
        return nullptr;
    }

    // The fourth column of the matrix is its translation, which is where the object's origin lies
    // in the level.
    static puff::Vec3 worldPosition(const Node& n) { return puff::Vec3(n.world[3]); }

    // A stop on the route, read from a PlatformHelper. Both points are in world space, so
    // platforms under different parents can be joined.
    struct Platform {
        Component* helper;
        int number;
        puff::Vec3 in, out;
        std::string name;
    };

    // Fills out from the helper's fields. A missing number counts as 0, while a missing entry or
    // exit point is an error.
    bool platform(Component& c, Platform& out) {
        Json& f = fields(*c.json);
        out.helper = &c;
        out.number = f.value("CurentNumber", 0);
        out.name = c.owner->json->value("name", std::string("platform"));
        for (const char* key : {"InPoint", "OutPoint"}) {
            if (!f.contains(key)) return fail(c.path + "/fields", std::string("a platform needs its ") + key);
            Node* p = object(f[key], c.path + "/fields/" + key);
            if (!p) return false;
            (std::string(key) == "InPoint" ? out.in : out.out) = worldPosition(*p);
        }
        return true;
    }

    // Works in a fixed order: find the route, collect and sort the platforms, append the points,
    // drop the old first point if asked, then index again and list the arenas. Edits are made
    // directly in root, so a failure on the way can leave it partly changed; build then returns no
    // text.
    bool run(Component& b) {
        const bool roof = b.json->value("type", "") == "CreateSplineFromRoof";
        Json& f = fields(*b.json);
        const std::string where = b.path + "/fields";
        if (!f.contains("Spline")) return fail(where, "the builder names no route path (\"Spline\")");
        Node* route = object(f["Spline"], where + "/Spline");
        if (!route) return false;
        if (!componentOf(*route, "RoutePath")) return fail(where + "/Spline", "that object has no RoutePath");
        const float up = f.value("UpDistance", 2.0f), distance = f.value("Distance", 3.0f);
        // Without the field, CreateSplineFromArena removes the first point and
        // CreateSplineFromRoof keeps it.
        const bool removeFirst = f.value("RemoveFirstPoint", !roof);
        puff::Vec3 last = vec(f.value("LastPosition", Json()), puff::Vec3(0));

        // The platforms: the builder's own list, else every platform of the file.
        std::vector<Platform> platforms;
        // The roof builder skips this list and takes every platform of the file; so does the other
        // one when its list is missing or empty.
        if (!roof && f.contains("Platforms") && f["Platforms"].is_array() && !f["Platforms"].empty()) {
            for (std::size_t i = 0; i < f["Platforms"].size(); ++i) {
                Node* n = object(f["Platforms"][i], where + "/Platforms/" + std::to_string(i));
                if (!n) return false;
                Component* h = componentOf(*n, "PlatformHelper");
                if (!h) return fail(where + "/Platforms/" + std::to_string(i), "that object has no PlatformHelper");
                Platform p;
                if (!platform(*h, p)) return false;
                platforms.push_back(p);
            }
        } else {
            for (Component& c : components)
                if (c.json->value("type", "") == "PlatformHelper") {
                    Platform p;
                    if (!platform(c, p)) return false;
                    platforms.push_back(p);
                }
        }
        if (platforms.empty()) return fail(b.path, "no platform (PlatformHelper) to build the path through");
        // The sort is stable, so platforms with equal numbers keep the order of the list or of the
        // file.
        std::stable_sort(platforms.begin(), platforms.end(),
                         [](const Platform& a, const Platform& c) { return a.number < c.number; });

        Json& r = *route->json;
        if (!r.contains("children") || !r["children"].is_array()) r["children"] = Json::array();
        Json& points = r["children"];
        const std::string routeName = r.value("name", std::string("route"));
        // Control points are children of the route, so their stored positions are relative to it.
        // The inverse of its world matrix takes the platforms' world positions there.
        const puff::Mat4 toLocal = glm::inverse(route->world);
        // Numbering goes on from the number of existing points: with four of them, the first new
        // one is Point4.
        int made = static_cast<int>(points.size());
        const bool hadPoints = !points.empty();
        // Takes a world position, stores it in the route's space, and notes the world position in
        // the change list.
        auto append = [&](const puff::Vec3& world, const std::string& why) {
            const puff::Vec3 local = puff::Vec3(toLocal * puff::Vec4(world, 1));
            const std::string name = "Point" + std::to_string(made++);
            points.push_back(Json{{"name", name},
                                  {"position", Json::array({round4(local.x), round4(local.y), round4(local.z)})},
                                  {"components", Json::array({Json{{"type", "ControlPoint"}}})}});
            changes.push_back(routeName + ": + " + name + " at " + format(world) + " (" + why + ")");
            return name;
        };
        // The first platform adds an entry and an exit, and each later one adds a raised point
        // before them, so three platforms give eight points. last carries the exit of one platform
        // to the raised point of the next.
        for (std::size_t i = 0; i < platforms.size(); ++i) {
            const Platform& p = platforms[i];
            if (i > 0) append(RaisedPoint(last, p.in, up, distance), "raised, before " + p.name);
            append(p.in, "entry of " + p.name);
            last = p.out;
            append(p.out, "exit of " + p.name);
        }
        // Only a point that was there before can go. On a route that started empty, the first
        // point is the new entry of the first platform and has to stay.
        if (removeFirst && hadPoints) {
            changes.push_back(routeName + ": - " + points[0].value("name", std::string("its first point")) +
                              " (RemoveFirstPoint)");
            points.erase(points.begin());
        }
        // The exit of the last platform, stored in world space, unlike the points themselves.
        f["LastPosition"] = Json::array({round4(last.x), round4(last.y), round4(last.z)});
        // The route's new points moved the JSON under every pointer kept into it.
        const std::string builderPath = b.path;
        reindex();
        Json& again = fields(root.at(Json::json_pointer(builderPath)));
        return setArenas(again, where);
    }

    // Rebuilds the whole index from root. Node and Component pointers taken before the call must
    // not be used after it.
    void reindex() {
        nodes.clear();
        components.clear();
        objectIds.clear();
        componentIds.clear();
        index(root, "", puff::Mat4(1));
        indexComponents();
    }

    // Every arena of the file, ordered by the names of their objects, for the route follower.
    bool setArenas(Json& f, const std::string& where) {
        // The controller is optional; without one the path alone is the result.
        if (!f.contains("controller")) return true;
        Node* ctrl = object(f["controller"], where + "/controller");
        if (!ctrl) return false;
        std::vector<Component*> arenas;
        for (Component& c : components)
            if (c.json->value("type", "") == "MovingArena") arenas.push_back(&c);
        // Names are compared as text, so Arena10 comes before Arena2.
        std::stable_sort(arenas.begin(), arenas.end(), [](Component* a, Component* b) {
            return a->owner->json->value("name", std::string()) < b->owner->json->value("name", std::string());
        });
        Json list = Json::array();
        std::string names;
        for (Component* a : arenas) {
            if (!a->json->contains("id")) {
                // An arena needs an id to be listed; it gets one from its object's name.
                std::string id = "arena" + a->owner->json->value("name", std::string());
                while (objectIds.count(id) || componentIds.count(id)) id += "_";
                (*a->json)["id"] = id;
                componentIds[id] = a;
                changes.push_back(id + ": id given to the arena on " + a->owner->json->value("name", std::string()));
            }
            list.push_back(Json{{"ref", (*a->json)["id"]}});
            names += (names.empty() ? "" : ", ") + a->owner->json->value("name", std::string());
        }
        Json* target = nullptr;
        if (Component* mc = componentOf(*ctrl, "MovingController")) target = &fields(*mc->json);
        else if (ctrl->json->contains("template")) {
            Json& o = (*ctrl->json)["overrides"];
            if (!o.is_object()) o = Json::object();
            if (!o.contains("MovingController") || !o["MovingController"].is_object())
                o["MovingController"] = Json::object();
            target = &o["MovingController"];
        } else {
            return fail(where + "/controller", "that object has no MovingController");
        }
        (*target)["Objectives"] = list;
        const std::string who = ctrl->json->value("name", ctrl->json->value("id", std::string("controller")));
        changes.push_back(who + ": MovingController.Objectives = " + (names.empty() ? "(none)" : names));
        return true;
    }
};

}  // namespace

// Leaves out untouched unless the whole build succeeds. A file without a builder component counts
// as an error, not as an unchanged result.
bool build(const std::string& file, const std::string& text, Result& out, std::string& error) {
    Builder b;
    b.file = file;
    try {
        b.root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = file + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!b.root.is_object()) {
        error = file + ": at /: expected a level object";
        return false;
    }
    b.index(b.root, "", puff::Mat4(1));
    b.indexComponents();
    std::vector<Component*> builders;
    for (Component& c : b.components) {
        const std::string t = c.json->value("type", "");
        if (t == "CreateSplineFromArena" || t == "CreateSplineFromRoof") builders.push_back(&c);
    }
    if (builders.empty()) {
        error = file + ": no CreateSplineFromArena or CreateSplineFromRoof: nothing to build";
        return false;
    }
    // Reading a field with a default still throws when the field is there with another type, so
    // those exceptions are turned into an ordinary error here.
    try {
        for (Component* c : builders)
            if (!b.run(*c)) {
                error = b.error;
                return false;
            }
    } catch (const nlohmann::json::exception& e) {
        // A field of the wrong kind (a name that is a number, a point that is not three numbers).
        error = file + ": a field has the wrong kind (" + e.what() + ")";
        return false;
    }
    out.text = levelgen::layoutJson(b.root);
    out.changes = std::move(b.changes);
    return true;
}

}  // namespace pathbuild
