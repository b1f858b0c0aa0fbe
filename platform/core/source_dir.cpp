/*
 * Returns two paths that are fixed at build time through macros.
 */
#include "platform/core/source_dir.h"

namespace puff {
const char* sourceDir() { return PUFF_SOURCE_DIR_VALUE; }
const char* binaryDir() { return PUFF_BINARY_DIR_VALUE; }
}  // namespace puff
