// Makes the scene rendering component types known to data files by name.
#pragma once

namespace puff {

// MeshRenderer, SkinnedMeshRenderer, ParticleEffect, DirectionalLight, SkyGradient.
void registerRenderTypes();

}  // namespace puff
