// A picture or a plain coloured panel: a sprite the renderer resolves by name (empty for a
// plain colour), a colour it is multiplied with, and an optional fill that shows part of it
// (progress bars, radial timers). The fill amount always stays within 0 to 1.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace puff {

enum class FillMethod : int { None, Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
    PUFF_TYPE(Image)
public:
    static void describe(Schema<Image>& s);

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string name) { sprite_ = std::move(name); }
    float fillAmount() const;
    void setFillAmount(float amount);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }

    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial fills
    Vec4 uvRect{0, 0, 1, 1};    // part of the texture: u and v min, u and v max (v down)
    float cornerRadius = 0;     // canvas units; plain-colour, unrotated panels

    void emit(UiDrawEmitter& out) const override;

    // The filled part of a rectangle as a triangle list (local points, indices).
    static void fillGeometry(const UiRect& r, FillMethod method, float amount, int origin, bool clockwise,
                             std::vector<Vec2>& points, std::vector<std::uint32_t>& indices);

protected:
    void onCreate() override;

private:
    std::string sprite_;
    float fillAmount_ = 1;
    FillMethod fillMethod_ = FillMethod::None;
};

}  // namespace puff
