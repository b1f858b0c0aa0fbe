/*
 * Registers the probe types and gives EventProbe's methods the names by which clip events call
 * them.
 */
#include "anim_test_support.h"

namespace puff::test {

PUFF_DEFINE(EventProbe, Behaviour)
PUFF_DEFINE(ShapeProbe, Component)
PUFF_DEFINE(TintProbe, Component)

void EventProbe::describe(Schema<EventProbe>& s) {
    s.op("Hit", &EventProbe::hit).op("Value", &EventProbe::value).op("Toggle", &EventProbe::toggle);
}

}  // namespace puff::test
