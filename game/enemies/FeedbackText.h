// The praise texts that pop up on special hits (a syringe in the head, explosions). One sits
// on the game canvas; its animator holds the text clips behind the triggers "Head" and "Boom".
// One text shows at a time: a hit while a text is still on screen adds nothing, so a burst
// of head hits does not keep the text up (the animator's states named like the triggers are
// the texts showing).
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
    // A text is on screen (the animator plays its "Head" or "Boom" state).
    bool Showing() const;

    static void describe(puff::Schema<FeedbackText>& s);

protected:
    void onCreate() override { Instance = this; }
};
