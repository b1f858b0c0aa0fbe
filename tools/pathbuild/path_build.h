// The path builders on a level file: every CreateSplineFromArena and CreateSplineFromRoof in
// it appends to its route path a straight crossing of each platform (PlatformHelper, in
// CurentNumber order: the builder's Platforms, or every platform of the file) with a raised
// point between two platforms, drops the path's first point when RemoveFirstPoint is set, and
// gives its route follower every arena of the file ordered by the names of their objects.
#pragma once
#include <string>
#include <vector>

namespace pathbuild {

struct Result {
    std::string text;                  // the level file after building
    std::vector<std::string> changes;  // one line per change, for the author
};

// Builds from the file's text; false with `error` naming `file`, the JSON path and the problem.
[[nodiscard]] bool build(const std::string& file, const std::string& text, Result& out, std::string& error);

}  // namespace pathbuild
