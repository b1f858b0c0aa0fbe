#include "tools/levelgen/level_generate.h"

#include <filesystem>
#include <fstream>

#include "game/enemies/CharacterDatas.h"
#include "platform/core/random.h"
#include "platform/data/assets.h"
#include "tools/levelgen/level_builder.h"

namespace levelgen {

namespace {

// "…/assets/templates/enemies/Runner.json" -> "templates/enemies/Runner".
std::string assetPathOf(const std::string& file) {
    std::string p = file;
    const std::string& root = puff::data::assetRoot();
    if (p.rfind(root, 0) == 0) p = p.substr(root.size());
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    if (p.size() > 5 && p.substr(p.size() - 5) == ".json") p.resize(p.size() - 5);
    return p;
}

}  // namespace

bool generateLevels(const Plans& plans, std::vector<GeneratedLevel>& out, std::string& error) {
    std::string err;
    puff::TemplateRef rosterAsset = puff::data::loadTemplate("data/roster", err);
    if (!rosterAsset) {
        error = "the enemy roster cannot be read: " + err;
        return false;
    }
    auto* roster = rosterAsset->root().get<CharacterDatas>();
    if (!roster || roster->EnemyList.empty()) {
        error = puff::data::assetFile("data/roster") + ": holds no CharacterDatas with enemies";
        return false;
    }
    out.clear();
    for (const LevelPlan& plan : plans.levels) {
        if (plan.handmade) continue;
        int arenaDraws = 0;
        EnemyDraw draw = [&](int difficulty, int lo, int hi) {
            // Each arena draws on its own seed, so editing one arena leaves the others alone.
            puff::Random::seed(plan.seed * 131u + static_cast<unsigned>(++arenaDraws));
            std::vector<std::string> kinds;
            for (const EnemyData& e : roster->GetEnemyForDificulty(difficulty, lo, hi))
                if (e.EnemyTemplate) kinds.push_back(assetPathOf(e.EnemyTemplate->path()));
            return kinds;
        };
        GeneratedLevel g;
        g.level = plan.level;
        g.fileName = "Level" + std::to_string(plan.level) + ".json";
        g.text = buildLevel(plan, plans.themes.at(plan.theme), draw);
        out.push_back(std::move(g));
    }
    return true;
}

bool writeLevels(const std::vector<GeneratedLevel>& levels, const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = dir + ": cannot create the folder (" + ec.message() + ")";
        return false;
    }
    for (const GeneratedLevel& g : levels) {
        const std::string file = dir + "/" + g.fileName;
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f << g.text;
        if (!f) {
            error = file + ": cannot write the file";
            return false;
        }
    }
    return true;
}

}  // namespace levelgen
