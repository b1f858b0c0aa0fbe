/*
 * Turns level plans into the text of level files, and writes them to a folder as a separate step.
 * generateLevels first loads the enemy roster and the player's hand, then passes buildLevel two
 * callbacks for each plan: one draws enemies for an arena from the roster, the other gives the
 * fighting figures of an enemy kind. The draws use the shared puff::Random, which is seeded anew
 * before each one, so a draw does not depend on those before it. Nothing reaches the disk until
 * writeLevels is called with the results.
 */
#include "tools/levelgen/level_generate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "game/enemies/CharacterDatas.h"
#include "game/enemies/CharacterPartController.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyPartController.h"
#include "game/enemies/EnemyPartControllerTnt.h"
#include "game/shooting/Bulet.h"
#include "game/shooting/ShootController.h"
#include "platform/core/random.h"
#include "platform/data/assets.h"
#include "tools/levelgen/level_builder.h"

namespace levelgen {

namespace {

// "…/assets/templates/enemies/Runner.json" -> "templates/enemies/Runner".
std::string assetPathOf(const std::string& file) {
    std::string p = file;
    const std::string& root = puff::data::assetRoot();
    // Only a path that begins with the asset root loses it; the slash left in front goes next, as
    // asset paths start without one.
    if (p.rfind(root, 0) == 0) p = p.substr(root.size());
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    if (p.size() > 5 && p.substr(p.size() - 5) == ".json") p.resize(p.size() - 5);
    return p;
}

// A kind's pace, reach and blows from its template, and the syringes that kill it: the
// fewest over the parts whose burst kills (any part of an explosive carrier, else the head or
// the body).
EnemyStats statsOf(const puff::Template& t, float syringeDamage) {
    EnemyStats s;
    const auto* e = t.root().get<Enemy>();
    // A template without an Enemy on its root keeps the default figures of EnemyStats.
    if (!e) return s;
    s.speed = e->MoveSpeed;
    s.reach = e->ShootDistance;
    s.damage = e->Damage;
    s.attackDelay = e->AtackDelay;
    std::vector<const CharacterPartController*> parts;
    const EnemyPartControllerBase* body = e->Parts.get();
    if (const auto* tnt = dynamic_cast<const EnemyPartControllerTnt*>(body)) {
        for (const auto& p : tnt->Parts)
            if (p) parts.push_back(p.get());
    } else if (const auto* humanoid = dynamic_cast<const EnemyPartController*>(body)) {
        for (const auto* p : {humanoid->Head.get(), humanoid->Body.get()})
            if (p) parts.push_back(p);
    }
    // With no killing part found, every part in the template counts, so the estimate still rests
    // on real health values.
    if (parts.empty()) {
        std::vector<CharacterPartController*> all;
        t.root().getAllInChildren(all, true);
        parts.assign(all.begin(), all.end());
    }
    int best = 0;
    for (const auto* p : parts) {
        // A part must be brought below zero, hence the floor plus one: at 50 damage, 100 health
        // takes 3 hits and 99 takes 2. The lower bound of 1 keeps a syringe without damage from
        // dividing by zero.
        const int hits = static_cast<int>(std::floor(p->MaxHp / std::max(syringeDamage, 1.0f))) + 1;
        best = best == 0 ? hits : std::min(best, hits);
    }
    // Zero means no parts at all, and the default number of hits stays.
    if (best > 0) s.hits = best;
    return s;
}

// The throw rate and the syringe of the player's rig (templates/level/Player's hand).
bool readPacing(Pacing& pacing, float& damage, std::string& error) {
    std::string err;
    puff::TemplateRef hand = puff::data::loadTemplate("templates/player/Hand", err);
    const ShootController* shooter = hand ? hand->root().get<ShootController>() : nullptr;
    if (!shooter || !shooter->Bullet) {
        error = "the player's hand (templates/player/Hand) cannot be read: " +
                (err.empty() ? "no ShootController with a syringe" : err);
        return false;
    }
    const Bulet* syringe = shooter->Bullet->root().get<Bulet>();
    damage = syringe ? syringe->Damage : 50;
    // Only the throw period comes from the template; accuracy, latency and reaction keep their
    // defaults. A DelayToNext of 1 gives 1.25 seconds between throws.
    pacing.throwPeriod = shooter->DelayToNext + 0.25f;
    return true;
}

}  // namespace

bool generateLevels(const Plans& plans, std::vector<GeneratedLevel>& out, std::string& error) {
    std::string err;
    puff::TemplateRef rosterAsset = puff::data::loadTemplate("data/roster", err);
    if (!rosterAsset) {
        error = "the enemy roster cannot be read: " + err;
        return false;
    }
    // `roster` points into the template, so `rosterAsset` has to stay in scope for as long as
    // `draw` is used.
    auto* roster = rosterAsset->root().get<CharacterDatas>();
    if (!roster || roster->EnemyList.empty()) {
        error = puff::data::assetFile("data/roster") + ": holds no CharacterDatas with enemies";
        return false;
    }
    Pacing pacing;
    float syringeDamage = 50;
    if (!readPacing(pacing, syringeDamage, error)) return false;
    // Figures by template path, shared by all levels of this run so that each kind is worked out
    // once. A template that fails to load is kept too, with default figures.
    std::map<std::string, EnemyStats> kinds;
    EnemyStatsOf stats = [&](const std::string& path) {
        auto it = kinds.find(path);
        if (it != kinds.end()) return it->second;
        std::string err;
        puff::TemplateRef t = puff::data::loadTemplate(path, err);
        EnemyStats st = t ? statsOf(*t, syringeDamage) : EnemyStats{};
        return kinds[path] = st;
    };
    // Cleared only after the roster and the hand have been read, so a failure above leaves the
    // caller's list as it was.
    out.clear();
    for (const LevelPlan& plan : plans.levels) {
        // A handmade level gets no entry in `out`, so writeLevels has nothing to write for it.
        if (plan.handmade) continue;
        int arenaDraws = 0;
        EnemyDraw draw = [&](int difficulty, int lo, int hi, int attempt) {
            // Each arena draws on its own seed, so editing one arena leaves the others alone.
            if (attempt == 0) ++arenaDraws;
            // With plan seed 2, the first arena draws on 2 * 131 + 1 = 263 and its first redraw on
            // 263 + 7919 = 8182. The arena number goes up only on attempt 0, so redraws of an
            // arena must follow its first draw before the next arena begins.
            puff::Random.seed(plan.seed * 131u + static_cast<unsigned>(arenaDraws) +
                              7919u * static_cast<unsigned>(attempt));
            std::vector<std::string> kinds;
            // Roster entries without a template are dropped, so the list can be shorter than `lo`.
            // This `kinds` is a local list that hides the map of figures outside.
            for (const EnemyData& e : roster->GetEnemyForDificulty(difficulty, lo, hi))
                if (e.EnemyTemplate) kinds.push_back(assetPathOf(e.EnemyTemplate->path()));
            return kinds;
        };
        GeneratedLevel g;
        g.level = plan.level;
        g.fileName = "Level" + std::to_string(plan.level) + ".json";
        BuiltLevel built = buildLevel(plan, plans.themes.at(plan.theme), draw, stats, pacing);
        g.text = std::move(built.text);
        g.expectedDamage = built.expectedDamage;
        g.health = plan.health;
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
        // Binary mode keeps the line ends as built on every platform, so the same plan gives the
        // same bytes.
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f << g.text;
        // One test covers both a file that did not open and a failed write. Files written before
        // it stay in the folder.
        if (!f) {
            error = file + ": cannot write the file";
            return false;
        }
    }
    return true;
}

}  // namespace levelgen
