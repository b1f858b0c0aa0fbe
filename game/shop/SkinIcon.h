// The shop icon of a skin, drawn from its syringe: every mesh piece of the skin's projectile
// template seen from the side, laid diagonally over a disc of the skin's enemy fill colour,
// so each icon shows the syringe that skin throws. Drawn once per template on the CPU and
// registered as a UI sprite.
#pragma once
#include <string>

class SyringaSkinData;

namespace SkinIcon {
// The sprite name of the skin's icon, drawing it on first use; the skin's own `sprite`
// when its template has nothing to draw.
std::string SpriteFor(const SyringaSkinData& skin);
}  // namespace SkinIcon
