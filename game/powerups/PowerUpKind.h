// The name a power-up goes by in the play trace ("rocket", "tnt", "soska"), told by the
// power-up behaviour its projectile carries.
#pragma once

namespace puff {
class SceneObject;
}

// The kind of the projectile on this object; null when it carries no power-up.
const char* PowerUpKindOf(const puff::SceneObject& projectile);
// The kind of entry `index` of the skin catalogue's power-up list; null when there is none.
const char* PowerUpKindAt(int index);
