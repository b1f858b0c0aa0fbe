// `puffshot validate`: loads every data file the way the game would and reports each problem.
#include <cstdio>
#include <filesystem>

#include "app/options.h"
#include "app/setup.h"
#include "platform/data/assets.h"
#include "tools/levelgen/level_check.h"

namespace fs = std::filesystem;

namespace puffapp {

int runValidate(const std::vector<std::string>& paths, const std::string& executable) {
    std::string err;
    if (!bootstrapData(executable, err)) {
        std::fprintf(stderr, "puffshot: %s\n", err.c_str());
        return 1;
    }
    std::vector<std::string> files;
    std::vector<std::string> roots = paths;
    if (roots.empty())
        for (const char* sub : {"scenes", "levels", "templates", "data"})
            roots.push_back(puff::data::assetRoot() + "/" + sub);
    for (auto& r : roots) {
        std::error_code ec;
        if (fs::is_directory(r, ec)) {
            // Every *.json entry is checked, whatever it is: a folder or a pipe standing where a
            // data file should be is refused (the reader says so), not skipped.
            for (auto it = fs::recursive_directory_iterator(r, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec)) {
                if (it->path().extension() != ".json") continue;
                files.push_back(it->path().string());
                if (it->is_directory()) it.disable_recursion_pending();
            }
            if (ec) {
                std::fprintf(stderr, "puffshot: %s: cannot list the folder (%s)\n", r.c_str(), ec.message().c_str());
                return 1;
            }
        } else if (fs::exists(r, ec)) {
            files.push_back(r);
        } else {
            std::fprintf(stderr, "puffshot: %s: no such file or folder\n", r.c_str());
            return 1;
        }
    }
    std::sort(files.begin(), files.end());
    // Each file is parsed once for the loader's checks, the templates it builds and the level rules.
    puff::data::keepParsedFiles(true);
    int bad = 0;
    levelgen::LevelRuleChecker rules;  // reads each template once for all the files
    for (auto& f : files) {
        std::vector<std::string> problems;
        if (!puff::data::validateFile(f, problems) || !rules.check(f, problems)) {
            ++bad;
            for (auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
        }
    }
    std::printf("validated %zu files: %zu good, %d refused\n", files.size(), files.size() - bad, bad);
    return bad == 0 ? 0 : 1;
}

}  // namespace puffapp
