/*
 * Edits and searches a JSON tree whose objects may hold a components array and a children array.
 * The work goes through depth-first walks that skip an inactive object together with everything
 * below it. copyColliders walks one tree and looks up each collider's object by name in the other,
 * while setParts first gathers the ids in use and then adds components in place. Both change only
 * the JSON in memory and return a Report, whose change count tells the caller whether there is
 * anything to write.
 */
#include "tools/author/author.h"

#include <functional>
#include <set>

namespace author {
namespace {

using json = nlohmann::ordered_json;

bool active(const json& o) { return !o.contains("active") || o["active"].get<bool>(); }

// Depth first over the active objects, the root first.
void walk(const json& o, const std::function<void(const json&)>& fn) {
    if (!o.is_object() || !active(o)) return;
    fn(o);
    if (o.contains("children"))
        for (const json& c : o["children"]) walk(c, fn);
}
void walkMut(json& o, const std::function<void(json&)>& fn) {
    if (!o.is_object() || !active(o)) return;
    // The callback runs before children is looked up, because it may add a key to o, and
    // ordered_json keeps its members in a vector that can move when it grows.
    fn(o);
    if (o.contains("children"))
        for (json& c : o["children"]) walkMut(c, fn);
}

const std::set<std::string>& colliderTypes() {
    static const std::set<std::string> t{"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"};
    return t;
}

// The shape fields each kind carries over; other kinds come with the default shape.
std::vector<std::string> shapeFields(const std::string& type) {
    if (type == "BoxCollider") return {"center", "size"};
    if (type == "CapsuleCollider") return {"center", "direction", "radius", "height"};
    if (type == "SphereCollider") return {"center", "radius"};
    return {};
}

// Null when no active object has the name. The walk runs on after a match, but the test on found
// keeps the first one.
json* findIdentical(json& target, const std::string& name) {
    json* found = nullptr;
    walkMut(target, [&](json& o) {
        if (!found && o.value("name", "") == name) found = &o;
    });
    return found;
}

// Enters inactive objects too, unlike the walks, so a new id cannot clash with one on an object
// that is switched off.
void collectIds(const json& o, std::set<std::string>& ids) {
    if (!o.is_object()) return;
    if (o.contains("id") && o["id"].is_string()) ids.insert(o["id"].get<std::string>());
    for (const char* key : {"components", "children"})
        if (o.contains(key))
            for (const json& c : o[key]) collectIds(c, ids);
}

}  // namespace

Report copyColliders(const json& ref, json& target) {
    Report r;
    walk(ref, [&](const json& o) {
        if (!o.contains("components")) return;
        for (const json& c : o["components"]) {
            const std::string type = c.value("type", "");
            if (!colliderTypes().count(type)) continue;
            const std::string name = o.value("name", "");
            json* to = findIdentical(target, name);
            // A collider without a counterpart is skipped with no line and no change counted.
            if (!to) continue;
            r.lines.push_back("finded " + name);
            json copy{{"type", type}};
            json fields = json::object();
            // Shape only; the new collider's own settings (trigger, id) are not copied.
            if (c.contains("fields"))
                for (const std::string& f : shapeFields(type))
                    if (c["fields"].contains(f)) fields[f] = c["fields"][f];
            // A MeshCollider carries no shape fields, so its copy has a type and no fields key.
            if (!fields.empty()) copy["fields"] = fields;
            if (!to->contains("components")) (*to)["components"] = json::array();
            (*to)["components"].push_back(copy);
            r.lines.push_back("  added " + type + " to " + name);
            ++r.changes;
        }
    });
    return r;
}

Report setParts(json& target) {
    Report r;
    std::set<std::string> ids;
    collectIds(target, ids);
    // Tries the bare name first, then numbers from 2: two colliders on "Arm" give "ArmPart" and
    // "ArmPart2" if neither is taken. Each answer joins ids at once, so the next call sees it.
    auto freshId = [&](const std::string& base) {
        std::string id = base;
        for (int n = 2; ids.count(id); ++n) id = base + std::to_string(n);
        ids.insert(id);
        return id;
    };
    walkMut(target, [&](json& o) {
        if (!o.contains("components")) return;
        // Counted in full before anything is added, since push_back may move the array a loop is
        // reading.
        int colliders = 0;
        for (const json& c : o["components"]) colliders += colliderTypes().count(c.value("type", "")) ? 1 : 0;
        const std::string name = o.value("name", "object");
        for (int i = 0; i < colliders; ++i) {
            const std::string part = freshId(name + "Part");
            // The controller names its part by this id; the pair counts as one change.
            o["components"].push_back(json{{"type", "DamagiablePart"}, {"id", part}});
            o["components"].push_back(json{{"type", "CharacterPartController"},
                                           {"fields", json{{"Parts", json::array({json{{"ref", part}}})}}}});
            r.lines.push_back("added DamagiablePart " + part + " and its CharacterPartController to " + name);
            ++r.changes;
        }
    });
    return r;
}

std::vector<const json*> findByName(const json& root, const std::string& name) {
    std::vector<const json*> out;
    walk(root, [&](const json& o) {
        if (o.value("name", "") == name) out.push_back(&o);
    });
    return out;
}

int countWithComponent(const json& root, const std::string& type) {
    int n = 0;
    walk(root, [&](const json& o) {
        if (o.contains("components"))
            for (const json& c : o["components"]) n += c.value("type", "") == type ? 1 : 0;
    });
    return n;
}

}  // namespace author
