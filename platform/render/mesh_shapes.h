// Generated meshes for props, figures and the ground, all centred on the origin, plus the
// swell blend shape that lets any mesh inflate.
#pragma once
#include "platform/render/mesh.h"

namespace puff {

Mesh makeBox(glm::vec3 size = glm::vec3(1.0f));
Mesh makeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Along Y; `height` is the full length including both caps (never less than 2 × radius).
Mesh makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
// Along Y, with flat caps.
Mesh makeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// In the XZ plane facing +Y, split into divisions × divisions quads.
Mesh makePlane(float width = 10.0f, float depth = 10.0f, int divisions = 1);

// Inserts a blend shape at index 0 that pushes every vertex `distance` out along its normal at
// weight 100. Vertices sharing a position move along their averaged normal, so hard-edged
// meshes (boxes, cylinder rims) inflate without opening cracks.
void addSwellShape(Mesh& mesh, float distance, std::string name = "swell");

}  // namespace puff
