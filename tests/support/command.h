// Runs a command line through the shell, for the tests that start the game's executables:
// the exit code and what it printed on standard output (the line's own redirections decide
// which streams that takes in).
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace puff::test {

struct CommandResult {
    int code = -1;  // the exit code; -1 when it did not exit normally or could not start
    std::string out;
};

inline CommandResult runCommand(const std::string& line) {
    CommandResult r;
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    char buf[1024];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

}  // namespace puff::test
