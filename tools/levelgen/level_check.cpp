/*
 * Walks the JSON tree of a level or template file and notes two kinds of mistake: arenas the route
 * follower could not stop at, and followers with no arenas to run. LevelRuleChecker::check takes
 * the parsed document from its cache and hands it to a Checker, which recurses through children
 * and steps into each named template with the overrides of that instance. Arena mistakes are
 * reported during the walk, while followers are collected and judged after it, since they matter
 * only once an arena has been found somewhere in the file. The cache lives as long as the checker,
 * so later files reuse the templates parsed for earlier ones.
 */
#include "tools/levelgen/level_check.h"

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include <sstream>

#include "platform/data/assets.h"

namespace levelgen {

namespace {

using json = nlohmann::json;

// The result points into `node`, so it is good only while the parsed document is kept; the first
// component of that type wins.
const json* componentOf(const json& node, const std::string& type) {
    if (!node.is_object() || !node.contains("components") || !node["components"].is_array()) return nullptr;
    for (const json& c : node["components"])
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

}  // namespace

// Parsed template files by path; null for one that cannot be read or parsed.
struct LevelRuleChecker::Cache {
    std::map<std::string, std::shared_ptr<const json>> files;
    const json* get(const std::string& file) {
        // The entry goes in as null before the read, so a file that fails is remembered as null
        // and not tried again.
        auto [it, fresh] = files.try_emplace(file);
        if (fresh) {
            // Through the loader's kept parses: `validate` has most of these files parsed already.
            std::string error;
            // The error text is dropped here: callers see only the null and leave the report to
            // the loader.
            it->second = puff::data::parsedFile(file, error);
        }
        // Entries are never erased, so this raw pointer stays good for the life of the cache, even
        // as a deeper walk adds files.
        return it->second.get();
    }
};

namespace {

struct Checker {
    LevelRuleChecker::Cache& cache;
    std::string file;
    std::vector<std::string>& problems;
    int arenas = 0;
    struct Follower {
        std::string where;
        bool listsArenas;
    };
    // Kept until the walk ends, because an arena may come after the follower in the file.
    std::vector<Follower> followers;

    void fail(const std::string& where, const std::string& what) {
        problems.push_back(file + ": at " + where + ": " + what);
    }

    // `parent`: the node this one hangs under (null at the top). `overrides`: the level's
    // overrides of the template instance being walked, `namePath` the node's place in it.
    void walk(const json& node, const json* parent, const std::string& where, const json* overrides,
              const std::string& namePath, int depth) {
        // `depth` counts template steps, not child levels: children pass it on unchanged. This
        // ends the recursion when templates name each other in a circle.
        if (!node.is_object() || depth > 8) return;
        if (node.contains("template") && node["template"].is_string()) {
            const std::string t = node["template"].get<std::string>();
            const json* inner = cache.get(puff::data::assetFile(t));
            if (!inner) return;  // the loader reports it
            const json* ov = node.contains("overrides") && node["overrides"].is_object() ? &node["overrides"] : nullptr;
            // The template's root takes the place of the instance, so it keeps the instance's
            // parent: a control point made from a template still counts as a child of the route
            // path around it. The name path starts again at "" because override keys are relative
            // to the template's root.
            walk(*inner, parent, where + " (template " + t + ")", ov, "", depth + 1);
        } else {
            checkComponents(node, parent, where, overrides, namePath);
        }
        if (node.contains("children") && node["children"].is_array()) {
            const json& ch = node["children"];
            for (std::size_t i = 0; i < ch.size(); ++i) {
                std::string name = ch[i].is_object() && ch[i].contains("name") && ch[i]["name"].is_string()
                                       ? ch[i]["name"].get<std::string>()
                                       : "";
                // The root's own name is left out of the path: its child "A" has the path "A", and
                // the child "B" of that has "A/B". The test for a final slash keeps a walk from
                // "/" at "/children/0" instead of "//children/0".
                walk(ch[i], &node, where + (where.back() == '/' ? "" : "/") + "children/" + std::to_string(i),
                     overrides, namePath.empty() ? name : namePath + "/" + name, depth);
            }
        }
    }

    void checkComponents(const json& node, const json* parent, const std::string& where, const json* overrides,
                         const std::string& namePath) {
        if (!node.contains("components") || !node["components"].is_array()) return;
        const json& cs = node["components"];
        for (std::size_t i = 0; i < cs.size(); ++i) {
            const json& c = cs[i];
            if (!c.is_object()) continue;
            const std::string type = c.value("type", "");
            const std::string at = where + (where.back() == '/' ? "" : "/") + "components/" + std::to_string(i);
            if (type == "MovingArena") {
                ++arenas;
                if (!componentOf(node, "ControlPoint"))
                    fail(at,
                         "an arena must sit on a control point of a route path, and this object has no ControlPoint: "
                         "the route follower would never stop here");
                else if (!parent || !componentOf(*parent, "RoutePath"))
                    fail(at,
                         "the arena's control point is not a child of an object with a RoutePath: the route follower "
                         "would never stop here");
            } else if (type == "MovingController") {
                const json* fields = c.contains("fields") && c["fields"].is_object() ? &c["fields"] : nullptr;
                const json* over = nullptr;
                if (overrides) {
                    // Override keys are the node's path, a colon and the component type, as in
                    // "A/B:MovingController"; on the template's root the type stands alone.
                    const std::string key = namePath.empty() ? type : namePath + ":" + type;
                    if (overrides->contains(key) && (*overrides)[key].is_object()) over = &(*overrides)[key];
                }
                // An override that has "Objectives" replaces the template's list outright, so an
                // empty one there counts as no arenas even if the template lists some.
                const json* list = over && over->contains("Objectives")       ? &(*over)["Objectives"]
                                   : fields && fields->contains("Objectives") ? &(*fields)["Objectives"]
                                                                              : nullptr;
                followers.push_back({at, list && list->is_array() && !list->empty()});
            }
        }
    }
};

}  // namespace

bool checkLevelRules(const std::string& file, std::vector<std::string>& problems) {
    LevelRuleChecker checker;
    return checker.check(file, problems);
}

// Constructor and destructor are defined here because unique_ptr needs the full Cache type to
// delete it, and the header only declares it.
LevelRuleChecker::LevelRuleChecker() : cache_(std::make_unique<Cache>()) {}
LevelRuleChecker::~LevelRuleChecker() = default;
std::size_t LevelRuleChecker::templatesRead() const { return cache_->files.size(); }

bool LevelRuleChecker::check(const std::string& file, std::vector<std::string>& problems) {
    // Through the cache too: a template file checked here is often named by the next ones.
    const json* doc = cache_->get(file);
    if (!doc) return true;  // unreadable or not JSON: the loader says so
    const json& root = *doc;
    // The caller's list may already hold problems of other files, so the result depends on whether
    // it grew, not on whether it is empty.
    const std::size_t before = problems.size();
    Checker c{*cache_, file, problems, 0, {}};
    // A level keeps its top nodes in "objects", and they have no parent; any other document is
    // taken as a single node, as a template file is.
    if (root.is_object() && root.contains("objects") && root["objects"].is_array()) {
        for (std::size_t i = 0; i < root["objects"].size(); ++i)
            c.walk(root["objects"][i], nullptr, "/objects/" + std::to_string(i), nullptr, "", 0);
    } else {
        c.walk(root, nullptr, "/", nullptr, "", 0);
    }
    // A file without arenas may hold a follower with an empty list, such as a template whose list
    // is filled in by the level that uses it.
    if (c.arenas > 0)
        for (auto& f : c.followers)
            if (!f.listsArenas)
                c.fail(f.where, "the route follower lists no arenas (\"Objectives\"): the run could never start");
    return problems.size() == before;
}

}  // namespace levelgen
