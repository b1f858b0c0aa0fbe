// The game's version, as --version, replays and logs name it. Its one definition is the
// CMake project version (project(... VERSION) in CMakeLists.txt), passed in as PUFF_VERSION.
#pragma once

#ifndef PUFF_VERSION
#error "PUFF_VERSION is set by the build from the project version"
#endif

namespace puffapp {
inline constexpr const char* kGameVersion = PUFF_VERSION;
}  // namespace puffapp
