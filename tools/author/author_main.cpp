// author: the authoring tools on level and template files. Each command prints what it
// finds and changes; files are written only with --write.
//   author copy-colliders REF.json TARGET.json [--write]   colliders of REF onto TARGET by names
//   author set-parts TARGET.json [--write]                 body parts on TARGET's colliders
//   author find-named FILE.json NAME                       "Finded" the active objects named NAME
//   author count-rigs FILE.json                            "Finded" the ragdoll rigs (Puppet)
//   author count-part-controllers FILE.json                "Finded" the CharacterPartControllers
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/author/author.h"
#include "tools/levelgen/json_layout.h"

namespace {

using json = nlohmann::ordered_json;

int usage() {
    std::fprintf(stderr,
                 "usage: author copy-colliders REF TARGET [--write] | set-parts TARGET [--write] |\n"
                 "       find-named FILE NAME | count-rigs FILE | count-part-controllers FILE\n");
    return 2;
}

bool read(const std::string& file, json& out) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "author: cannot open %s\n", file.c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = json::parse(ss.str());
    } catch (const json::parse_error& e) {
        std::fprintf(stderr, "author: %s: not valid JSON (%s)\n", file.c_str(), e.what());
        return false;
    }
    if (!out.is_object()) {
        std::fprintf(stderr, "author: %s: expected an object at the top\n", file.c_str());
        return false;
    }
    return true;
}

int finish(const author::Report& r, const json& doc, const std::string& file, bool write) {
    for (const std::string& l : r.lines) std::printf("%s\n", l.c_str());
    if (!write || r.changes == 0) {
        std::printf("%d change(s)%s\n", r.changes, r.changes && !write ? "; nothing written (add --write)" : "");
        return 0;
    }
    std::ofstream out(file, std::ios::trunc);
    out << levelgen::layoutJson(doc);
    if (!out) {
        std::fprintf(stderr, "author: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("%d change(s) written to %s\n", r.changes, file.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool write = false;
    std::erase_if(args, [&](const std::string& a) { return a == "--write" ? (write = true) : false; });
    if (args.empty()) return usage();
    const std::string& cmd = args[0];
    json a, b;
    if (cmd == "copy-colliders" && args.size() == 3) {
        if (!read(args[1], a) || !read(args[2], b)) return 1;
        return finish(author::copyColliders(a, b), b, args[2], write);
    }
    if (cmd == "set-parts" && args.size() == 2) {
        if (!read(args[1], a)) return 1;
        return finish(author::setParts(a), a, args[1], write);
    }
    if (cmd == "find-named" && args.size() == 3) {
        if (!read(args[1], a)) return 1;
        std::printf("Finded %zu\n", author::findByName(a, args[2]).size());
        return 0;
    }
    if ((cmd == "count-rigs" || cmd == "count-part-controllers") && args.size() == 2) {
        if (!read(args[1], a)) return 1;
        std::printf("Finded %d\n",
                    author::countWithComponent(a, cmd == "count-rigs" ? "Puppet" : "CharacterPartController"));
        return 0;
    }
    return usage();
}
