// The layers of the code and the one direction in which they may include each other.
//
// The table below is the order: every folder under platform/ and game/ is listed once, after
// every folder it builds on, with the folders it may include. A folder may include itself,
// what it lists, and what those list in turn. Nothing under platform/ includes game/, and
// nothing under either includes app/, tools/, tests/ or bench/. An include must also be
// backed by a link: the folder's library must link (directly or through its dependencies)
// the library of the folder it includes, or an include of a header whose functions are all
// inline would build without the dependency being written down.
//
// Where a lower layer must reach a higher one, it calls through a hook slot that the higher
// one fills (ServicesHooks, RunHooks, ShootingHooks). docs/architecture.md shows this table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    std::string folder;
    std::vector<std::string> uses;
};

// Bottom first. A new folder goes after everything it uses; a new use must point upwards in
// this list, never downwards.
const std::vector<Layer>& layerTable() {
    static const std::vector<Layer> table = {
        {"platform/core", {}},
        {"platform/data", {"platform/core"}},
        {"platform/prefs", {"platform/core"}},
        {"platform/ads", {"platform/core"}},
        {"platform/haptics", {"platform/core"}},
        {"platform/input", {"platform/core"}},
        {"platform/audio", {"platform/core"}},
        {"platform/ui", {"platform/input", "platform/audio"}},
        {"platform/physics", {"platform/core"}},
        {"platform/ragdoll", {"platform/physics"}},
        {"platform/anim", {"platform/core"}},
        {"platform/route", {"platform/core"}},
        {"platform/tween", {"platform/core"}},
        {"platform/camera", {"platform/core"}},
        {"platform/render", {"platform/data", "platform/ads", "platform/ui", "platform/anim", "platform/camera"}},
        {"game/storage", {"platform/prefs"}},
        {"game/services", {"platform/ads", "platform/ui", "game/storage"}},
        {"game/run", {"platform/data", "platform/ads", "platform/ui", "game/services"}},
        {"game/shooting",
         {"platform/physics", "platform/anim", "platform/camera", "platform/ui", "platform/render", "game/run"}},
        {"game/route", {"platform/route", "platform/anim", "platform/physics", "game/shooting"}},
        {"game/camera", {"platform/camera", "game/route"}},
        {"game/player", {"platform/anim", "game/route"}},
        {"game/ui", {"platform/haptics", "game/shooting"}},
        {"game/rewards", {"platform/tween", "game/ui"}},
        {"game/shop", {"platform/data", "platform/render", "game/shooting", "game/rewards"}},
        {"game/enemies", {"platform/ragdoll", "game/player", "game/rewards"}},
        {"game/props", {"game/enemies"}},
        {"game/powerups", {"game/props", "game/shop"}},
        {"game/look", {"platform/render", "game/enemies"}},
    };
    return table;
}

struct Include {
    std::string file;  // relative to the tree's root
    int line;
    std::string target;  // the included path, as written
};

// The folder (two path components, "game/run") a path belongs to; empty outside platform/
// and game/.
std::string folderOf(const std::string& path) {
    const auto first = path.find('/');
    if (first == std::string::npos) return {};
    const std::string top = path.substr(0, first);
    const auto second = path.find('/', first + 1);
    if (second == std::string::npos) return top;  // a file right under a top folder
    if (top != "platform" && top != "game") return top;
    return path.substr(0, second);
}

std::vector<Include> readIncludes(const fs::path& root) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> out;
    for (const char* top : {"platform", "game"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            while (std::getline(in, line)) {
                ++number;
                std::smatch m;
                if (std::regex_search(line, m, include)) out.push_back({rel, number, m[1]});
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Include& a, const Include& b) { return a.file != b.file ? a.file < b.file : a.line < b.line; });
    return out;
}

// folder -> the libraries its library links directly, and library -> folder.
struct LinkGraph {
    std::map<std::string, std::string> libraryOf;           // folder -> library
    std::map<std::string, std::vector<std::string>> links;  // library -> linked puffshot libraries
};

LinkGraph readLinkGraph(const std::string& path) {
    LinkGraph g;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string folder, library, linked;
        if (!(words >> folder >> library)) continue;
        g.libraryOf[folder] = library;
        auto& list = g.links[library];
        while (words >> linked)
            if (linked.rfind("puffshot_", 0) == 0) list.push_back(linked);
    }
    return g;
}

template <class Next>
std::set<std::string> closure(const std::string& start, Next next) {
    std::set<std::string> seen;
    std::vector<std::string> todo{start};
    while (!todo.empty()) {
        const std::string at = todo.back();
        todo.pop_back();
        for (const std::string& n : next(at))
            if (seen.insert(n).second) todo.push_back(n);
    }
    return seen;
}

// A cycle in a graph given as node -> successors, as "a -> b -> a"; empty when there is none.
std::string findCycle(const std::map<std::string, std::set<std::string>>& graph) {
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::string found;
    std::function<bool(const std::string&)> visit = [&](const std::string& n) {
        state[n] = 1;
        path.push_back(n);
        auto it = graph.find(n);
        if (it != graph.end())
            for (const std::string& m : it->second) {
                if (state[m] == 1) {
                    auto from = std::find(path.begin(), path.end(), m);
                    for (auto p = from; p != path.end(); ++p) found += *p + " -> ";
                    found += m;
                    return true;
                }
                if (state[m] == 0 && visit(m)) return true;
            }
        path.pop_back();
        state[n] = 2;
        return false;
    };
    for (const auto& [n, _] : graph)
        if (state[n] == 0 && visit(n)) return found;
    return {};
}

// Every way the includes break the order; empty when they keep it. `folders` are the folders
// that exist in the tree (each must be in the table).
std::vector<std::string> checkLayers(const std::vector<Layer>& table, const std::vector<Include>& includes,
                                     const std::set<std::string>& folders, const LinkGraph* links) {
    std::vector<std::string> problems;
    std::map<std::string, const Layer*> byFolder;
    for (const Layer& l : table) {
        for (const std::string& u : l.uses)
            if (!byFolder.count(u))
                problems.push_back("the table lists " + l.folder + " as using " + u +
                                   ", which is not listed before it (the order must have no cycle)");
        if (!byFolder.emplace(l.folder, &l).second) problems.push_back("the table lists " + l.folder + " twice");
    }
    for (const std::string& f : folders)
        if (!byFolder.count(f)) problems.push_back(f + " is not in the layer table: add it after what it uses");

    auto allowed = [&](const std::string& folder) {
        return closure(folder, [&](const std::string& f) {
            auto it = byFolder.find(f);
            return it == byFolder.end() ? std::vector<std::string>{} : it->second->uses;
        });
    };
    std::map<std::string, std::set<std::string>> allowedOf;
    std::map<std::string, std::set<std::string>> includeGraph;
    for (const Include& inc : includes) {
        const std::string from = folderOf(inc.file);
        const std::string to = folderOf(inc.target);
        if (to.empty() || to == from) continue;
        const std::string where = inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target + ": ";
        if (to == "app" || to == "tools" || to == "tests" || to == "bench") {
            problems.push_back(where + to + "/ is built on the engine and the game, never under them");
            continue;
        }
        if (to.rfind("platform/", 0) != 0 && to.rfind("game/", 0) != 0) continue;  // a system header path
        includeGraph[from].insert(to);
        if (from.rfind("platform/", 0) == 0 && to.rfind("game/", 0) == 0) {
            problems.push_back(where + "the engine never includes the game (call through a hook slot the game fills)");
            continue;
        }
        if (!allowedOf.count(from)) allowedOf[from] = allowed(from);
        if (!allowedOf[from].count(to)) {
            problems.push_back(where + from + " may not use " + to +
                               " (it is not below it in the layer table; a lower layer reaches a higher one "
                               "through a hook slot)");
            continue;
        }
        if (links) {
            auto lib = links->libraryOf.find(from);
            auto target = links->libraryOf.find(to);
            if (lib == links->libraryOf.end() || target == links->libraryOf.end()) continue;
            const auto linked = closure(lib->second, [&](const std::string& l) {
                auto it = links->links.find(l);
                return it == links->links.end() ? std::vector<std::string>{} : it->second;
            });
            if (!linked.count(target->second))
                problems.push_back(where + lib->second + " does not link " + target->second);
        }
    }
    if (const std::string cycle = findCycle(includeGraph); !cycle.empty())
        problems.push_back("the folders include each other in a cycle: " + cycle);
    if (links) {
        std::map<std::string, std::set<std::string>> linkGraph;
        for (const auto& [lib, linked] : links->links) linkGraph[lib].insert(linked.begin(), linked.end());
        if (const std::string cycle = findCycle(linkGraph); !cycle.empty())
            problems.push_back("the libraries link each other in a cycle: " + cycle);
    }
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

std::set<std::string> foldersIn(const fs::path& root) {
    std::set<std::string> out;
    for (const char* top : {"platform", "game"})
        for (const auto& entry : fs::directory_iterator(root / top))
            if (entry.is_directory()) out.insert(std::string(top) + "/" + entry.path().filename().string());
    return out;
}

TEST(Layers, TheTreeKeepsTheOrderAndIncludesOnlyWhatItLinks) {
    const fs::path root = PUFF_TREE_ROOT;
    const LinkGraph links = readLinkGraph(PUFF_LINK_GRAPH);
    ASSERT_FALSE(links.libraryOf.empty()) << "no link graph in " << PUFF_LINK_GRAPH;
    const auto includes = readIncludes(root);
    ASSERT_GT(includes.size(), 500u) << "the include reader found almost nothing under " << root;
    const auto problems = checkLayers(layerTable(), includes, foldersIn(root), &links);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(Layers, EveryLibraryFolderIsInTheTable) {
    const LinkGraph links = readLinkGraph(PUFF_LINK_GRAPH);
    std::set<std::string> listed;
    for (const Layer& l : layerTable()) listed.insert(l.folder);
    for (const auto& [folder, library] : links.libraryOf) {
        if (folder.rfind("platform/", 0) != 0 && folder.rfind("game/", 0) != 0) continue;
        EXPECT_TRUE(listed.count(folder)) << folder << " (" << library << ") is missing from the layer table";
    }
}

// The checker itself, on small made-up trees: each case must be caught, with a message that
// names the file and line.
struct BadCase {
    const char* name;
    std::vector<Include> includes;
    const char* expected;  // a piece of the problem's text
};

TEST(Layers, TheCheckCatchesEachWayOfBreakingTheOrder) {
    const std::vector<Layer> table = {
        {"platform/core", {}},
        {"game/low", {"platform/core"}},
        {"game/high", {"game/low"}},
        {"game/side", {"platform/core"}},
    };
    const std::set<std::string> folders = {"platform/core", "game/low", "game/high", "game/side"};
    LinkGraph links;
    links.libraryOf = {{"platform/core", "puffshot_platform_core"},
                       {"game/low", "puffshot_game_low"},
                       {"game/high", "puffshot_game_high"},
                       {"game/side", "puffshot_game_side"}};
    links.links = {{"puffshot_platform_core", {}},
                   {"puffshot_game_low", {"puffshot_platform_core"}},
                   {"puffshot_game_high", {"puffshot_game_low"}},
                   {"puffshot_game_side", {}}};

    const std::vector<BadCase> cases = {
        {"engine includes the game",
         {{"platform/core/object.h", 3, "game/low/Thing.h"}},
         "platform/core/object.h:3 includes game/low/Thing.h: the engine never includes the game"},
        {"upward include between game folders",
         {{"game/low/A.cpp", 7, "game/high/B.h"}},
         "game/low/A.cpp:7 includes game/high/B.h: game/low may not use game/high"},
        {"include of the app", {{"game/high/C.cpp", 2, "app/options.h"}}, "app/ is built on the engine and the game"},
        {"allowed by the table but not linked",
         {{"game/side/D.cpp", 4, "platform/core/log.h"}},
         "puffshot_game_side does not link puffshot_platform_core"},
        {"two folders that include each other",
         {{"game/high/E.cpp", 1, "game/low/F.h"}, {"game/low/F.cpp", 9, "game/high/E.h"}},
         "the folders include each other in a cycle: game/high -> game/low -> game/high"},
    };
    for (const BadCase& c : cases) {
        const auto problems = checkLayers(table, c.includes, folders, &links);
        const bool found = std::any_of(problems.begin(), problems.end(),
                                       [&](const std::string& p) { return p.find(c.expected) != std::string::npos; });
        EXPECT_TRUE(found) << c.name << ": expected \"" << c.expected << "\" among:\n" << joined(problems);
    }

    // Downward includes, the folder's own headers and system headers are fine.
    const std::vector<Include> good = {{"game/high/G.cpp", 1, "game/low/H.h"},
                                       {"game/high/G.cpp", 2, "platform/core/log.h"},
                                       {"game/high/G.cpp", 3, "game/high/G.h"},
                                       {"game/low/H.cpp", 1, "glm/vec3.hpp"}};
    EXPECT_TRUE(checkLayers(table, good, folders, &links).empty()) << joined(checkLayers(table, good, folders, &links));
}

TEST(Layers, TheTableItselfMustBeOrderedAndComplete) {
    const std::vector<Layer> table = {{"game/a", {"game/b"}}, {"game/b", {}}, {"game/b", {}}};
    const auto problems = checkLayers(table, {}, {"game/a", "game/b", "game/c"}, nullptr);
    const std::string all = joined(problems);
    EXPECT_NE(all.find("game/a as using game/b, which is not listed before it"), std::string::npos) << all;
    EXPECT_NE(all.find("lists game/b twice"), std::string::npos) << all;
    EXPECT_NE(all.find("game/c is not in the layer table"), std::string::npos) << all;
}

TEST(Layers, LibrariesThatLinkEachOtherAreACycle) {
    LinkGraph links;
    links.libraryOf = {{"game/a", "puffshot_game_a"}, {"game/b", "puffshot_game_b"}};
    links.links = {{"puffshot_game_a", {"puffshot_game_b"}}, {"puffshot_game_b", {"puffshot_game_a"}}};
    const auto problems = checkLayers({{"game/a", {}}, {"game/b", {}}}, {}, {"game/a", "game/b"}, &links);
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_NE(problems[0].find("link each other in a cycle"), std::string::npos) << problems[0];
}

}  // namespace
