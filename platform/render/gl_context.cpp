#include "platform/render/detail/gl.h"

namespace puff::gl {

namespace {
uint64_t current = 0;
uint64_t lastIssued = 0;
}  // namespace

uint64_t contextGeneration() { return current; }
void beginContextGeneration() { current = ++lastIssued; }
void endContextGeneration() { current = 0; }

}  // namespace puff::gl
