/*
 * Adds the static type record of five scene component classes to TypeRegistry; it has to run
 * before data that names one of them is read.
 */
#include "platform/render/render_register.h"

#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sky_gradient.h"

namespace puff {

void registerRenderTypes() {
    for (const TypeInfo* t :
         {&MeshRenderer::staticType(), &SkinnedMeshRenderer::staticType(), &ParticleEffect::staticType(),
          &DirectionalLight::staticType(), &SkyGradient::staticType()})
        TypeRegistry::add(*t);
}

}  // namespace puff
