// The visual reaction of a rescued character: when its arena finishes it cheers (animator
// trigger "win") and its picture changes. Not an objective itself.
#pragma once
#include <string>

#include "game/route/MovingArena.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"

class SaveMeObjective final : public puff::Behaviour {
    PUFF_TYPE(SaveMeObjective)
public:
    // The picture over the character; may be absent.
    puff::Ref<puff::Image> RendererSprite;
    // May be absent.
    puff::Ref<puff::Animator> anim;
    // The arena whose finish rescues the character.
    puff::Ref<MovingArena> arena;
    // The sprite shown after the rescue.
    std::string sprite;

    void SetWined();

    static void describe(puff::Schema<SaveMeObjective>& s);

protected:
    void onStart() override;
};
