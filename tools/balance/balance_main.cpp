// balance: plays every level over many seeds at a few bot skills, each run a headless
// `puffshot --autoplay --level N --levels 1 --bot-skill S --seed K` of its own on a fresh data
// folder, several at a time, and writes the table of win rates, time and coins per level.
//   balance [--levels 1-30] [--skills 0.3,0.6,1] [--seeds 10] [--jobs 3] [--ads none]
//           [--puffshot build/puffshot] [--out docs/balance.md]
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/source_dir.h"
#include "tools/balance/balance_table.h"

namespace fs = std::filesystem;

namespace {

// Makes one shell word of a path with spaces or quotes. Inside single quotes a quote cannot be
// escaped, so each one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; its stdout, and whether it could be started at all.
bool capture(const std::string& command, std::string& out) {
    // Null means the pipe or the shell process could not be made. A program the shell cannot find
    // still gives true here, and shows up later as output without a level line.
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return false;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);  // a lost level exits 1: the level line says how it went
    return true;
}

}  // namespace

// Checks the options, lists the jobs, lets a pool of threads work through them and writes the
// table once all have ended. Bad levels or skills exit with 2, a failed run or file with 1.
int main(int argc, char** argv) {
    std::string levelsText = "1-30", ads = "none";
    std::vector<double> skills = {0.3, 0.6, 1.0};
    int seeds = 10, jobs = 3;
    fs::path puffshot = fs::absolute(argv[0]).parent_path() / "puffshot";
    fs::path outFile = fs::path(PUFF_SOURCE_DIR) / "docs" / "balance.md";
    CLI::App app{"Plays every level over many seeds at a few bot skills and writes the balance table"};
    app.add_option("--levels", levelsText, "Levels to play: N or FIRST-LAST (from 1)");
    app.add_option("--skills", skills, "Bot skills, comma separated, each from 0 to 1")
        ->delimiter(',')
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--seeds", seeds, "Seeds per level and skill (1 to N)")->check(CLI::Range(1, 1000));
    app.add_option("--jobs", jobs, "Runs at a time")->check(CLI::Range(1, 64));
    app.add_option("--ads", ads, "Advertisement policy of the runs (none: a loss is a loss, no revive)")
        ->check(CLI::IsMember({"ready", "none", "fail"}));
    app.add_option("--puffshot", puffshot, "The game to run")->check(CLI::ExistingFile);
    app.add_option("--out", outFile, "Where the table goes");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives as a ParseError; exit prints the fitting text and gives the
        // exit code, 0 for help.
        return app.exit(e);
    }
    int first = 0, last = 0;
    char dash = 0;
    // The count of items read tells the forms apart: "7" gives 1, "3-9" gives 3 with a dash, and
    // "3-" gives 2 and is refused.
    const int got = std::sscanf(levelsText.c_str(), "%d%c%d", &first, &dash, &last);
    if (got == 1) last = first;
    if ((got != 1 && (got != 3 || dash != '-')) || first < 1 || last < first) {
        std::fprintf(stderr, "balance: --levels: '%s' is not N or FIRST-LAST with 1 <= FIRST <= LAST\n",
                     levelsText.c_str());
        return 2;
    }
    // Written as "not inside the range" so that NaN, which fails both comparisons, is refused as
    // well.
    for (double s : skills)
        if (!(s >= 0 && s <= 1)) return std::fprintf(stderr, "balance: --skills: each is from 0 to 1\n"), 2;

    struct Job {
        int level;
        double skill;
        unsigned long long seed;
    };
    // The defaults make 30 levels x 3 skills x 10 seeds = 900 jobs. A job's index here also names
    // its data folder and its slot in runs.
    std::vector<Job> todo;
    for (int l = first; l <= last; ++l)
        for (double s : skills)
            for (int k = 1; k <= seeds; ++k) todo.push_back({l, s, static_cast<unsigned long long>(k)});

    // Every run's progress goes to a folder of its own under one scratch folder, removed at the end.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/puffshot-balance-XXXXXX";
    // mkdtemp writes the real name over the X's, so it needs a writable buffer ending in a null;
    // pattern stays as it was for the error message.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        std::fprintf(stderr, "balance: %s: cannot make a scratch folder\n", pattern.c_str());
        return 1;
    }
    const std::string scratch = buf.data();
    // The destructor removes the scratch folder on each return below. It uses the error_code form
    // of remove_all, so a folder that cannot be removed does not throw out of a destructor.
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{scratch};

    std::vector<balance::Run> runs(todo.size());
    std::atomic<std::size_t> next{0}, done{0};
    std::atomic<bool> broken{false};
    std::mutex logMutex;
    const auto started = std::chrono::steady_clock::now();
    auto worker = [&] {
        // The atomic next++ hands each index to one worker only. After a failure the other workers
        // finish the run they are in and take no more.
        for (std::size_t i; !broken && (i = next++) < todo.size();) {
            const Job& j = todo[i];
            const fs::path data = fs::path(scratch) / std::to_string(i);
            // The error stream is joined to the output so that a run without a level line can be
            // reported with its own messages.
            const std::string command = quoted(puffshot.string()) + " --headless --autoplay --level " +
                                        std::to_string(j.level) + " --levels 1 --seed " + std::to_string(j.seed) +
                                        " --bot-skill " + balance::skillText(j.skill) + " --ads " + ads +
                                        " --data-dir " + quoted(data.string()) + " --log-level off 2>&1";
            std::string out;
            const bool ran = capture(command, out);
            std::error_code ec;
            // Removed straight after the run, so the scratch folder does not grow with the number
            // of jobs.
            fs::remove_all(data, ec);
            std::optional<balance::Run> r = ran ? balance::parseLevelLine(out) : std::nullopt;
            // Taken only after the game has ended, so the runs themselves overlap while messages
            // and the progress count go one at a time.
            std::lock_guard lock(logMutex);
            if (!r) {
                std::fprintf(stderr, "balance: %s printed no level line:\n%s\n", command.c_str(), out.c_str());
                broken = true;
                return;
            }
            // Skill and seed come from the job that was asked for, whatever the parsed line held.
            r->skill = j.skill;
            r->seed = j.seed;
            runs[i] = *r;
            // With 120 jobs this reports at 50, 100 and 120.
            if (++done % 50 == 0 || done == todo.size())
                std::fprintf(stderr, "balance: %zu of %zu runs\n", done.load(), todo.size());
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < jobs; ++t) pool.emplace_back(worker);
    // The joins come before broken and runs are read, so no worker is still writing. One failed
    // run ends the program here, before the output file is opened, and an earlier table stays as
    // it was.
    for (auto& t : pool) t.join();
    if (broken) return 1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::string skillList;
    for (double s : skills) skillList += (skillList.empty() ? "" : ",") + balance::skillText(s);
    // The command line is rebuilt from the values in use, defaults included, so the table tells
    // how to make it again. Adding 0.5 before the cast rounds the seconds: 12.6 becomes 13.
    const std::vector<std::string> intro = {
        "Made by `build/balance --levels " + levelsText + " --skills " + skillList + " --seeds " +
            std::to_string(seeds) + " --ads " + ads + "` (tools/balance): " + std::to_string(todo.size()) +
            " headless runs of",
        "`puffshot --headless --autoplay --level N --levels 1 --bot-skill S --seed K --ads " + ads +
            "` on fresh progress, seeds K = 1 to " + std::to_string(seeds) + ", " + std::to_string(jobs) +
            " at a time (" + std::to_string(static_cast<int>(wall + 0.5)) + " s of wall time).",
        ads == "none" ? "With no advertisement ready a lost level is lost: there is no revive."
                      : "With advertisements " + ads + ", the bot revives once per loss when it can.",
        "Skill 1 is the full-skill bot; lower skills add a human's aim error and reaction time "
        "(`--bot-skill`, app/autoplay_skill.h)."};
    const std::string doc = balance::markdown(balance::summarise(runs, skills), intro);
    std::ofstream out(outFile, std::ios::binary | std::ios::trunc);
    // Text may still sit in the stream's buffer after the first test, so the stream is closed,
    // which flushes it, and then tested again to catch a late failure such as a full disk.
    if (!(out << doc) || !(out.close(), out)) {
        std::fprintf(stderr, "balance: %s: cannot write the table\n", outFile.string().c_str());
        return 1;
    }
    std::fprintf(stderr, "balance: wrote %s (%zu runs, %.0f s)\n", outFile.string().c_str(), todo.size(), wall);
    return 0;
}
