// The game's version, as replays and logs name it. One definition: the build may set
// PUFFSHOT_VERSION (e.g. from the CMake project version); otherwise this one stands.
#pragma once

#ifndef PUFFSHOT_VERSION
#define PUFFSHOT_VERSION "0.1.0"
#endif

namespace puffapp {
inline constexpr const char* kGameVersion = PUFFSHOT_VERSION;
}  // namespace puffapp
