#include "platform/core/source_dir.h"

namespace puff {
const char* sourceDir() { return PUFF_SOURCE_DIR_VALUE; }
}  // namespace puff
