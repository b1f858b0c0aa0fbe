// puffshot: plays the game in a window, or headless for tests, benchmarks and the bot.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/options.h"
#include "app/version.h"

// Parses the command line into one Options, then checks the combinations that a single option's
// validator cannot see, and last hands over to exactly one run function, whose result becomes the
// exit code. Usage errors caught here print one line to stderr and return 2. The combination
// checks stand before the dispatch, so they apply to subcommands too.
int main(int argc, char** argv) {
    // A write past a file-size limit fails and is reported instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    puffapp::Options o;
    o.executable = argv[0];
    CLI::App app{"Puffshot — a rail shooter with syringes"};
    app.set_help_flag("-h,--help", "Show this help");
    app.set_version_flag("--version", std::string("puffshot ") + puffapp::kGameVersion, "Print the version and exit");
    app.add_flag("--headless", o.headless, "Run without a window, as fast as the CPU allows");
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_flag("--hold-fire", o.holdFire,
                 "With --autoplay: the bot never throws, so the enemies win (loss and revive runs)");
    // Counts are ints: the range check names the bounds in a few digits.
    const auto upTo = [](int lo) {
        // lo is captured by value because the validator runs during parsing, long after this call
        // has returned. An empty result accepts the text; anything else is the error message.
        return CLI::Validator(
            [lo](std::string& v) -> std::string {
                char* end = nullptr;
                // strtoll sets errno on overflow but does not clear it on success, so a leftover
                // ERANGE would refuse a good number.
                errno = 0;
                const long long n = std::strtoll(v.c_str(), &end, 10);
                // Parsing into a long long lets a value just too big for an int be seen before it
                // is converted: 2147483648 parses fine and fails the last test. "12x" fails
                // because end stops at the x.
                if (v.empty() || *end || errno == ERANGE || n < lo || n > 2147483647)
                    return "'" + v.substr(0, 24) + "' is not a whole number from " + std::to_string(lo) +
                           " to 2147483647";
                return {};
            },
            "INT", "whole number");
    };
    // A number from 0 to 1: nan, inf and trailing text are refused, not read as something else.
    const CLI::Validator unitRange(
        [](std::string& v) -> std::string {
            char* end = nullptr;
            errno = 0;
            const double x = std::strtod(v.c_str(), &end);
            // The range is tested in negated form because nan makes both comparisons false.
            // Written as x < 0 || x > 1, the test would let nan through.
            if (v.empty() || *end || errno == ERANGE || !(x >= 0.0 && x <= 1.0))
                return "'" + v.substr(0, 24) + "' is not a number from 0 to 1";
            return {};
        },
        "0..1", "number from 0 to 1");
    app.add_option("--bot-skill", o.botSkill,
                   "With --autoplay: the bot's skill from 0 to 1 (a human's aim error and reaction time; "
                   "1, the default, plays perfectly)")
        ->check(unitRange);
    app.add_option("--levels", o.levels, "Play this many levels, then exit")->check(upTo(0));
    app.add_option("--level", o.level, "Start at this level (from 1)")->check(upTo(1));
    std::string seedText;
    // Taken as text and converted after parsing, where the whole unsigned 64-bit range can be
    // checked digit by digit.
    app.add_option("--seed", seedText, "Seed of the random generator (0 to 18446744073709551615)");
    app.add_option("--data-dir", o.dataDir, "Directory of the saved progress and the analytics log");
    app.add_option("--ads", o.ads, "Advertisement stand-in policy")->check(CLI::IsMember({"ready", "none", "fail"}));
    app.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG (with --frames)");
    app.add_option("--frames", o.frames, "Run this many frames, then exit")->check(upTo(0));
    app.add_flag("--open-shop", o.openShop, "Open the shop as soon as the start panel shows (for screenshots)");
    app.add_option("--trace", o.trace, "Append one JSON line per play event to FILE")->type_name("FILE");
    app.add_option("--record", o.record, "Write a replay of this run (every input event with its frame) to FILE")
        ->type_name("FILE");
    app.add_option("--replay", o.replay, "Play a replay back headless and print its final state hash")
        ->type_name("FILE");
    app.add_flag("--window", o.window, "With --replay: play it back in a window");
    app.add_option("--log-level", o.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "warn", "error", "off"}));

    std::vector<std::string> validatePaths;
    auto* validate = app.add_subcommand("validate", "Check level, scene and template files");
    validate->add_option("paths", validatePaths, "Files or folders (default: every file under assets/)");

    bool resetYes = false;
    auto* progress = app.add_subcommand("progress", "Show or clear the saved progress");
    // A bare "progress" is a parse error, so exactly one of show, reset and set has run when the
    // dispatch below looks at them.
    progress->require_subcommand(1);
    auto* show = progress->add_subcommand("show", "Print the progress record as JSON");
    auto* reset = progress->add_subcommand("reset", "Clear the progress record");
    reset->add_flag("--yes", resetYes, "Confirm clearing");
    std::string setKey, setValue;
    auto* set = progress->add_subcommand("set", "Write one value of the progress record");
    set->add_option("key", setKey, "level, coins, skin, powerUp, sound or vibrate")->required();
    set->add_option("value", setValue, "A whole number, or true/false for sound and vibrate")->required();
    // Each subcommand gets its own --data-dir writing to the same field, so the option can also
    // stand after the subcommand's name.
    for (auto* sub : {show, reset, set}) sub->add_option("--data-dir", o.dataDir, "Directory of the saved progress");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version
        // Success derives from ParseError, so its handler has to come first; otherwise --help
        // would be reported as a usage error with code 2. exit prints the requested text and
        // returns 0.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string msg = e.what();
        std::fprintf(stderr, "puffshot: %s (see --help)\n", msg.c_str());
        return 2;
    }
    // Without --seed the text stays empty and the default seed of 1 from Options holds.
    if (!seedText.empty()) {
        // Every digit counts: a seed out of range is refused, never wrapped or clamped.
        char* end = nullptr;
        errno = 0;
        const unsigned long long s = std::strtoull(seedText.c_str(), &end, 10);
        // The digit scan is needed besides the other tests: strtoull skips leading spaces and
        // takes a sign, and would turn "-1" into 18446744073709551615 without an error.
        // 18446744073709551616 is all digits and is caught by ERANGE.
        if (seedText.find_first_not_of("0123456789") != std::string::npos || *end || errno == ERANGE) {
            std::fprintf(stderr, "puffshot: --seed: '%s' is not a whole number from 0 to 18446744073709551615\n",
                         seedText.substr(0, 24).c_str());
            return 2;
        }
        o.seed = s;
    }
    // Asks whether the option was given, since its value cannot tell: --bot-skill 1 equals the
    // default. With --replay the check is left to the clash list below, which names the flag in
    // its own message.
    if (app.count("--bot-skill") > 0 && !o.autoplay && o.replay.empty()) {
        std::fprintf(stderr, "puffshot: --bot-skill sets the bot's skill; it goes with --autoplay\n");
        return 2;
    }
    // Zero frames means no limit, so there would be no last frame to write.
    if (!o.screenshot.empty() && o.frames <= 0) {
        std::fprintf(stderr, "puffshot: --screenshot needs --frames N\n");
        return 2;
    }
    if (!o.replay.empty()) {
        // The replay's header says how the run started; flags that would change it are refused.
        const char* clash = nullptr;
        // Only the first clash in list order is named: --level 2 --seed 5 reports --seed. Flags
        // outside the list, such as --frames or --trace, may be combined with a replay. A new
        // option that changes how a run starts belongs in this list.
        for (const char* flag : {"--record", "--autoplay", "--hold-fire", "--bot-skill", "--data-dir", "--seed",
                                 "--level", "--levels", "--ads"})
            if (!clash && app.count(flag) > 0) clash = flag;
        if (clash) {
            std::fprintf(stderr, "puffshot: --replay plays the recorded run as it was; drop %s\n", clash);
            return 2;
        }
        if (o.window && o.headless) {
            std::fprintf(stderr, "puffshot: --replay --window and --headless exclude each other\n");
            return 2;
        }
    } else if (o.window) {
        std::fprintf(stderr, "puffshot: --window goes with --replay FILE (a plain run opens a window already)\n");
        return 2;
    }
    if (*validate) return puffapp::runValidate(validatePaths, o.executable);
    if (*show) return puffapp::runProgressShow(o);
    if (*set) return puffapp::runProgressSet(o, setKey, setValue);
    if (*reset) {
        // Refused before runProgressReset is called, so without --yes the store is not even
        // opened.
        if (!resetYes) {
            std::fprintf(stderr, "puffshot: progress reset clears the saved progress; confirm with --yes\n");
            return 2;
        }
        return puffapp::runProgressReset(o);
    }
    return puffapp::runGame(o);
}
