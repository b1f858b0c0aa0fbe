// levelgen: writes assets/levels/Level<n>.json from the level description.
//   levelgen [--plans FILE] [--out DIR] [--check]
// --check writes nothing and fails when a committed level differs from what the description
// gives (run it after editing the description or the generator).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/setup.h"
#include "platform/core/source_dir.h"
#include "platform/data/assets.h"
#include "tools/levelgen/level_generate.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: levelgen [--plans tools/levels.json] [--out assets/levels] [--check]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string plansFile = std::string(PUFF_SOURCE_DIR) + "/tools/levels.json";
    std::string outDir;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plans" && i + 1 < argc) plansFile = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--check") check = true;
        else return usage();
    }
    std::string error;
    if (!puffapp::bootstrapData(argv[0], error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 1;
    }
    if (outDir.empty()) outDir = puff::data::assetRoot() + "/levels";
    levelgen::Plans plans;
    std::vector<levelgen::GeneratedLevel> levels;
    if (!levelgen::readPlans(plansFile, plans, error) || !levelgen::generateLevels(plans, levels, error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 1;
    }
    // A level a steady player cannot get through on its health is not a fair level.
    int unfair = 0;
    for (const auto& g : levels)
        if (g.expectedDamage >= g.health) {
            std::fprintf(
                stderr,
                "levelgen: level %d: a steady player would lose about %.0f of %.0f health; make its arenas lighter\n",
                g.level, g.expectedDamage, g.health);
            ++unfair;
        }
    if (!check) {
        if (!levelgen::writeLevels(levels, outDir, error)) {
            std::fprintf(stderr, "levelgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("levelgen: wrote %zu levels to %s\n", levels.size(), outDir.c_str());
        return unfair == 0 ? 0 : 1;
    }
    int stale = 0;
    for (const auto& g : levels) {
        std::ifstream in(outDir + "/" + g.fileName, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (!in || ss.str() != g.text) {
            std::fprintf(stderr, "levelgen: %s/%s differs from the description; run levelgen\n", outDir.c_str(),
                         g.fileName.c_str());
            ++stale;
        }
    }
    if (stale == 0) std::printf("levelgen: %zu levels match the description\n", levels.size());
    return stale == 0 && unfair == 0 ? 0 : 1;
}
