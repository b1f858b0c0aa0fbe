// Base of everything a canvas draws (images, texts): a colour, whether hit tests see it, and
// a tint that buttons use for their pressed and greyed looks (multiplied at draw time, so the
// authored colour stays what game code set). alpha()/setAlpha() let fades work on any graphic.
#pragma once
#include "platform/core/object.h"
#include "platform/ui/ui_types.h"

namespace puff {

class RectTransform;
struct UiDrawEmitter;

class Graphic : public Component {
    PUFF_TYPE(Graphic)
public:
    static void describe(Schema<Graphic>& s);

    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    // Keeps the colour's red, green and blue.
    void setAlpha(float a) { color_.a = a; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on);
    Color tint() const { return tint_; }
    void setTint(const Color& c) { tint_ = c; }
    // The colour drawn: colour times tint.
    Color drawColor() const;

    RectTransform* rectTransform() const;
    // Adds this graphic's draw commands.
    virtual void emit(UiDrawEmitter& out) const = 0;

protected:
    // Hit tests change: see RectTransform::invalidateHitTests.
    void onEnable() override;
    void onDisable() override;

    Color color_{1, 1, 1, 1};
    bool raycastTarget_ = true;
    Color tint_{1, 1, 1, 1};
};

}  // namespace puff
