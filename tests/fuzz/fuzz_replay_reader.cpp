// Fuzz target: any bytes as a replay file, read as `--replay FILE` reads it (the header, the
// event lines, the recorded results), then checked against this build and these assets.
// The reader takes a path, so each input goes through one scratch file, removed at exit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/replay.h"

namespace {

const std::string& scratchFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/puffshot-fuzz-replay-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            std::perror("fuzz_replay_reader: mkstemp");
            std::abort();
        }
        close(fd);
        return pattern;
    }();
    static const int removed = std::atexit([] { std::remove(scratchFile().c_str()); });
    (void)removed;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchFile();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    puffapp::Replay replay;
    std::string error;
    if (puffapp::readReplay(path, replay, error)) (void)puffapp::replayFits(path, replay, error);
    return 0;
}
