// shotcheck FILE.png: fails (exit 1) when a screenshot is blank or unreadable.
#include <cstdio>
#include <string>

#include "tools/levelgen/picture_check.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shotcheck FILE.png\n");
        return 2;
    }
    const levelgen::PictureVerdict v = levelgen::checkPicture(argv[1]);
    if (v.ok) std::printf("shotcheck: %s: %s\n", argv[1], v.reason.c_str());
    else std::fprintf(stderr, "shotcheck: %s\n", v.reason.c_str());
    return v.ok ? 0 : 1;
}
