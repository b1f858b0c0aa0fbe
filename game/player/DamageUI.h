// The full-screen damage overlay: flashes on every blow the player takes, fades in the death
// picture when the player dies and clears on a revive.
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace puff {
class Animator;
class Image;
}  // namespace puff

class Player;

class DamageUI final : public puff::Behaviour {
    PUFF_TYPE(DamageUI)
public:
    // Plays the hit flash on the trigger "hit".
    puff::Ref<puff::Animator> anim;
    // Fade progress gained per second of game time.
    float DeadAnimSpeed = 1;
    // Fade progress (0..1) to the death picture's opacity.
    puff::AnimCurve DeadAnimCurve;
    puff::Ref<puff::Image> DeadImg;
    puff::Ref<puff::Image> imgAnim;
    // Seconds since a blow to the opacity of `imgAnim`: the flash rises and dies away softly
    // instead of blinking. Empty: the image keeps its authored opacity.
    puff::AnimCurve FlashCurve;

    void Prepare();
    // Listens to the player (there must be one by now; without one nothing is heard).
    void Init();
    void WasDamaged();
    void Dead();
    void Revived();

    static void describe(puff::Schema<DamageUI>& s);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    puff::Routine PlayAnim(int fade);
    puff::Routine FadeFlash(int flash);
    void unsubscribe();
    puff::Ref<Player> player_;
    puff::ListenerId hited_ = 0, killed_ = 0, revived_ = 0;
    int fade_ = 0;   // bumped on every death and revive: an older fade stops writing
    int flash_ = 0;  // bumped on every blow: a newer flash takes over from an older one
};
