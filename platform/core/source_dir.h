// The source tree this build came from, for tests and tools that read fixtures and for the
// last-resort asset lookup. Kept in one translation unit so that the rest of the build does
// not depend on where the checkout lives (and compiler caches work across checkouts).
#pragma once

namespace puff {
const char* sourceDir();
// The build folder the binaries were made in.
const char* binaryDir();
}  // namespace puff

#define PUFF_SOURCE_DIR (::puff::sourceDir())
#define PUFF_BINARY_DIR (::puff::binaryDir())
