/*
 * Fires the animator triggers of the pop-up texts, each play call first asking Showing whether a
 * text is up. With no animator set the calls do nothing.
 */
#include "game/enemies/FeedbackText.h"

#include "platform/anim/animator.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(FeedbackText, puff::Behaviour)

void FeedbackText::describe(puff::Schema<FeedbackText>& s) {
    s.field("anim", &FeedbackText::anim)
        .op("PlayHead", &FeedbackText::PlayHead)
        .op("PlayBabum", &FeedbackText::PlayBabum)
        .op("PlayTntEnemy", &FeedbackText::PlayTntEnemy);
}

bool FeedbackText::Showing() const {
    const puff::Animator* a = anim.get();
    return a && (a->isInState("Head") || a->isInState("Boom"));
}

void FeedbackText::PlayHead() {
    if (anim && !Showing()) anim->setTrigger("Head");
}

void FeedbackText::PlayBabum() {
    // Showing covers both states, so a head text also holds back an explosion text.
    if (anim && !Showing()) anim->setTrigger("Boom");
}

void FeedbackText::PlayTntEnemy() { PlayBabum(); }
