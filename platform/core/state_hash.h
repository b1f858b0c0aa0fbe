// A hash of a scene's whole state: every live object's name, layer, flags, parent and world
// matrix, and every authored field of every component read through its schema. Runs of the
// same scene, seed and input give the same hash frame for frame, which is what replays and
// reproducible bot runs check. References hash by the position of their target in the scene,
// never by address, so two runs in one process compare equal.
#pragma once
#include <cstdint>

namespace puff {

class Scene;

std::uint64_t stateHash(const Scene& scene);

}  // namespace puff
