// pathbuild: runs the path builders of a level file and writes it back.
//   pathbuild FILE [--out FILE] [--dry-run]
// Prints one line per change: the control points added (and the one removed) and the arena
// list given to the route follower. --dry-run prints them and writes nothing.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/pathbuild/path_build.h"

int main(int argc, char** argv) {
    std::string in, out;
    bool dry = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--dry-run") dry = true;
        else if (in.empty() && !a.empty() && a[0] != '-') in = a;
        else {
            std::fprintf(stderr, "usage: pathbuild FILE [--out FILE] [--dry-run]\n");
            return 2;
        }
    }
    if (in.empty()) {
        std::fprintf(stderr, "usage: pathbuild FILE [--out FILE] [--dry-run]\n");
        return 2;
    }
    if (out.empty()) out = in;
    std::ifstream f(in, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "pathbuild: %s: cannot open file\n", in.c_str());
        return 1;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    pathbuild::Result result;
    std::string error;
    if (!pathbuild::build(in, ss.str(), result, error)) {
        std::fprintf(stderr, "pathbuild: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& c : result.changes) std::printf("%s\n", c.c_str());
    if (dry) return 0;
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << result.text;
    if (!o) {
        std::fprintf(stderr, "pathbuild: %s: cannot write file\n", out.c_str());
        return 1;
    }
    std::printf("pathbuild: wrote %s\n", out.c_str());
    return 0;
}
