/*
 * Turns the printed output of bot runs into win statistics and a Markdown report. parseLevelLine
 * reads level, result, seconds and coins from one run's output but leaves skill and seed at their
 * defaults, and summarise matches each run to a column by its skill. summarise folds the runs into
 * a grid of cells indexed by level, then skill; markdown prints that grid and calls spikes for the
 * closing list. spikes compares neighbouring rows, so it relies on the levels being sorted.
 */
#include "tools/balance/balance_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace balance {

std::optional<Run> parseLevelLine(const std::string& output) {
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        Run r;
        char result[8] = {};
        // %*d reads the kill count without storing it, so a full match returns 4, not 5. %7s
        // leaves the eighth byte of result for the terminating zero. A line that matches only in
        // part is skipped, and its half-filled Run goes with it.
        if (std::sscanf(line.c_str(), "level %d %7s time=%lf kills=%*d coins=%d", &r.level, result, &r.seconds,
                        &r.coins) != 4)
            continue;
        const std::string res = result;
        if (res != "won" && res != "lost") continue;
        r.won = res == "won";
        return r;
    }
    return std::nullopt;
}

Table summarise(const std::vector<Run>& runs, const std::vector<double>& skills) {
    Table t;
    t.skills = skills;
    for (const Run& r : runs)
        if (std::find(t.levels.begin(), t.levels.end(), r.level) == t.levels.end()) t.levels.push_back(r.level);
    std::sort(t.levels.begin(), t.levels.end());
    t.cells.assign(t.levels.size(), std::vector<Cell>(skills.size()));
    for (const Run& r : runs) {
        const auto li = std::find(t.levels.begin(), t.levels.end(), r.level) - t.levels.begin();
        // Skills are compared with a tolerance, as two doubles meant to be equal may differ in
        // their last bits. No match gives skills.size(), which is tested before it is used as an
        // index.
        const auto si =
            std::find_if(skills.begin(), skills.end(), [&](double s) { return std::abs(s - r.skill) < 1e-9; }) -
            skills.begin();
        if (si == static_cast<long>(skills.size())) continue;  // a skill not asked for
        Cell& c = t.cells[li][si];
        ++c.runs;
        if (!r.won) continue;
        // wins goes up before the means because it divides them: won runs of 10 s and 20 s give 0
        // + 10/1 = 10, then 10 + 10/2 = 15.
        ++c.wins;
        // Running means over the won runs.
        c.wonSeconds += (r.seconds - c.wonSeconds) / c.wins;
        c.wonCoins += (r.coins - c.wonCoins) / c.wins;
    }
    return t;
}

namespace {

double rate(const Cell& c) { return c.runs > 0 ? static_cast<double>(c.wins) / c.runs : 0; }

std::string fixed(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

std::vector<int> spikes(const Table& t, double gap) {
    std::vector<int> out;
    for (std::size_t l = 0; l + 1 < t.levels.size(); ++l)
        for (std::size_t s = 0; s < t.skills.size(); ++s) {
            if (t.skills[s] >= 1.0) continue;
            // The small allowance keeps exact hits in: rates 0.4 and 0.7 differ by slightly less
            // than 0.3 in floating point, yet count as a gap of 0.3.
            if (rate(t.cells[l + 1][s]) - rate(t.cells[l][s]) >= gap - 1e-9) {
                out.push_back(t.levels[l]);
                // One skill is enough, so a level is listed once however many skills show the gap.
                break;
            }
        }
    return out;
}

std::string skillText(double skill) {
    // Two decimals always leave a point in the text, which stops the stripping of zeros: "1.00"
    // becomes "1." and then "1", while "10.00" keeps its last zero as "10".
    std::string s = fixed(skill, 2);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string markdown(const Table& t, const std::vector<std::string>& intro) {
    std::ostringstream o;
    o << "# Balance\n\n";
    for (const std::string& line : intro) o << line << "\n";
    if (!intro.empty()) o << "\n";
    o << "Win rate is the share of runs won; time (game seconds from the level's load to the win) and coins\n"
         "(earned in the run) are means over the won runs, `-` when none was won.\n\n";
    o << "| level |";
    for (const char* what : {"win", "time", "coins"})
        for (double s : t.skills) o << " " << what << " " << skillText(s) << " |";
    o << "\n|---|";
    for (std::size_t i = 0; i < 3 * t.skills.size(); ++i) o << "---:|";
    o << "\n";
    for (std::size_t l = 0; l < t.levels.size(); ++l) {
        const auto& row = t.cells[l];
        o << "| " << t.levels[l] << " |";
        // A level played but never won shows 0% here and "-" for time and coins; "-" in this
        // column means no runs at all.
        for (const Cell& c : row) o << " " << (c.runs ? fixed(100 * rate(c), 0) + "%" : "-") << " |";
        for (const Cell& c : row) o << " " << (c.wins ? fixed(c.wonSeconds, 1) : "-") << " |";
        for (const Cell& c : row) o << " " << (c.wins ? fixed(c.wonCoins, 0) : "-") << " |";
        o << "\n";
    }
    // Uses the default gap of 0.3, which the "30 points" in both texts below spells out, so they
    // must change together.
    const std::vector<int> hard = spikes(t);
    o << "\n";
    if (hard.empty()) {
        o << "No level is much harder than the next (30 points or more of win rate at a skill below 1).\n";
    } else {
        o << "Much harder than the next level (30 points or more of win rate at a skill below 1):";
        for (std::size_t i = 0; i < hard.size(); ++i) o << (i ? ", " : " ") << hard[i];
        o << ".\n";
    }
    return o.str();
}

}  // namespace balance
