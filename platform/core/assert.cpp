#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace puff::detail {
namespace {
// The path inside the checkout (the compiler may have been given an absolute one): from the
// first folder that is one of the tree's top folders.
std::string_view shortPath(const char* file) {
    const std::string_view f(file);
    for (std::size_t at = 0; at < f.size(); at = f.find('/', at) + 1) {
        for (std::string_view top : {"platform/", "game/", "app/", "tools/", "tests/", "bench/"})
            if (f.substr(at, top.size()) == top) return f.substr(at);
        if (f.find('/', at) == std::string_view::npos) break;
    }
    return f;
}
}  // namespace

void assertFailed(const char* file, int line, const char* condition, std::string_view message) {
    // Straight to stderr: the log may be captured or switched off, and this is the last word.
    std::fprintf(stderr, "%.*s:%d: contract broken: %.*s (%s)\n", static_cast<int>(shortPath(file).size()),
                 shortPath(file).data(), line, static_cast<int>(message.size()), message.data(), condition);
    std::fflush(stderr);
    std::abort();
}

void checkFailed(const char* file, int line, std::string_view message) {
    std::string text(shortPath(file));
    text += ':';
    text += std::to_string(line);
    text += ": ";
    text += message;
    log::error(text);
}

}  // namespace puff::detail
