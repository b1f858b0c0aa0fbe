// Keeps the GL driver's libraries mapped until exit so sanitizer builds can tell its internal
// allocations from ours (see gl_driver_leaks.cpp). Call once a window is open.
#pragma once

namespace puff::test {

void pinLoadedLibraries();

}  // namespace puff::test
