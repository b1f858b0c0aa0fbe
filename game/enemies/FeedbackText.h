// The praise texts that pop up on special hits (a syringe in the head, explosions). One sits
// on the game canvas; its animator holds the text clips behind the triggers "Head" and "Boom".
#pragma once
#include "platform/core/object.h"

namespace puff {
class Animator;
}

class FeedbackText final : public puff::Behaviour {
    PUFF_TYPE(FeedbackText)
public:
    static inline puff::Ref<FeedbackText> Instance;

    puff::Ref<puff::Animator> anim;

    void PlayHead();
    void PlayBabum();
    // A body part of an explosive-carrying enemy burst: the same text as an explosion.
    void PlayTntEnemy();

    static void describe(puff::Schema<FeedbackText>& s);

protected:
    void onCreate() override { Instance = this; }
};
