// The shop icon of a skin, drawn from its syringe: every mesh piece of the skin's projectile
// template seen from the side, laid diagonally over a disc of the skin's enemy fill colour,
// so each icon shows the syringe that skin throws. Drawn once per template on the CPU, the
// first time an image shows it, and kept as a UI sprite.
#pragma once
#include <string>

class SyringaSkinData;

namespace SkinIcon {
// The sprite name of the skin's icon, registered to be drawn at its first look-up; the
// skin's own `sprite` when its template has nothing to draw.
std::string SpriteFor(const SyringaSkinData& skin);
// How many icons were painted in this process (each at most once per sprite name).
int DrawnCount();
}  // namespace SkinIcon
