// Small pieces every prop shares: sticking a syringe in it, and the swelling display of the
// inflatables and charges.
#pragma once

class Bulet;
namespace puff {
class SceneObject;
class SkinnedMeshRenderer;
}  // namespace puff

namespace props {

// The syringe becomes a child of `into` (keeping its world placement) and loses its physics,
// so it stays stuck and moves with the prop.
void StickBullet(Bulet& bullet, puff::SceneObject& into);

// One frame of the display health of an inflatable or a charge: while it is above the real
// health it falls by `speed` per second, and blend shape 0 of `mesh` shows how much is gone
// (a prop authored without health shows fully swollen). True once the display reached zero.
bool StepDisplayHealth(float& setedHealth, float curentHealth, float maxHealth, float speed,
                       puff::SkinnedMeshRenderer* mesh);

// Shows an effect object and moves it to the scene root, so it outlives the prop.
void ReleaseEffect(puff::SceneObject* effect);

}  // namespace props
