/*
 * Links an arena's finish to the character's win animation and new sprite. SetWined can also be
 * called by name, so it works without an arena.
 */
#include "game/route/SaveMeObjective.h"

#include "platform/core/value_type.h"

PUFF_DEFINE(SaveMeObjective, puff::Behaviour)

void SaveMeObjective::describe(puff::Schema<SaveMeObjective>& s) {
    s.field("RendererSprite", &SaveMeObjective::RendererSprite)
        .field("anim", &SaveMeObjective::anim)
        .field("arena", &SaveMeObjective::arena)
        .field("sprite", &SaveMeObjective::sprite)
        .op("SetWined", &SaveMeObjective::SetWined);
}

void SaveMeObjective::onStart() {
    if (arena)
        arena->WasFinished.add([self = puff::Ref<SaveMeObjective>(this)] {
            // The arena keeps this callback, so the reference is checked in case the character has
            // gone.
            if (self) self->SetWined();
        });
}

void SaveMeObjective::SetWined() {
    if (anim) anim->setTrigger("win");
    if (RendererSprite) RendererSprite->setSprite(sprite);
}
